#pragma once
// The persistent service managers (ads, remote configuration, leaderboard, rating) and the wiring of their
// notices to the rooms that act on them.
#include "platform/scene.h"

/// Creates the service managers and their views in the persistent scene and subscribes the game's rooms to
/// their notices. Reads platform::ServiceSettings::Current().
void AddServiceManagers(platform::Scene& scene);

/// Grants the reward of rewarded placement `type` to the room that asked for it; a reward whose screen is
/// gone is dropped.
void GrantAdReward(int type);
