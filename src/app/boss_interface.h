#pragma once
// The boss's pieces of the stage screen: its health and shield bars, and the speech bubble that follows
// its head, wired to the run's notices.
#include "platform/scene.h"

class GameManager;

/// Builds the boss bars (hidden until stage 20 fades them in) under `hud` and hands them to `game`.
void BuildBossBars(platform::Transform* hud, GameManager& game);
/// Builds the speech bubble's canvas with its DialogManager and follower, and subscribes them to the
/// published run's dialogue notices.
void BuildBossDialog(platform::Scene& scene);
