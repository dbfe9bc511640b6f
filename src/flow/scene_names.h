#pragma once
// Scene names: the literals used to load, unload and look up scenes.

inline constexpr const char* SPLASH_SCENE = "SplashScene";
inline constexpr const char* MASTER_SCENE = "MasterScene";
inline constexpr const char* UI_SCENE = "UIScene";
inline constexpr const char* GAME_SCENE = "GameScene";
