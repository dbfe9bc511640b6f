#pragma once
// The relic offer between stages: three different relics drawn from the player's offer pool.
#include <vector>

#include "progression/relic.h"

/// Three different relics drawn uniformly from `pool` with the global generator (fewer when the pool is
/// smaller); the pool itself is not changed.
std::vector<Relic> DrawRelicOffer(const std::vector<Relic>& pool);
