#pragma once
// The relic state of a run as the player object carries it: the offer pool and the replay of the stored
// picks when a stage scene starts with a run in progress.
#include <vector>

#include "progression/relic.h"

class PlayerManager;

/// Fills the offer pool with every relic in value order, then replays the stored picks of the progress
/// record through ActivateRelic (counts, pool, grid, stored list and on-pick effects come back). Runs once
/// per player object: a player whose pool is already filled is left alone.
void StartPlayerRelics(PlayerManager& player);
/// Three different relics drawn uniformly from `pool` with the global generator (fewer when the pool is
/// smaller); the pool itself is not changed.
std::vector<Relic> DrawRelicOffer(const std::vector<Relic>& pool);
