#pragma once
// Builds the player's archer in the stage scene: the rigged character, its bow with string and preview,
// the drawing hand, the equipment looks, the touch input and the health and stamina bars.
#include "platform/scene.h"

class PlayerManager;

/// Where the archer stands: the left of the view, facing right, feet on the ground (y = 0).
inline constexpr float PLAYER_START_X = -4.5f;

/// The player object with everything it needs, or null (logged) when the archer rig cannot be loaded.
PlayerManager* BuildPlayer(platform::Scene& scene);
