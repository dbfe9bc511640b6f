#pragma once
// The relic catalogue: each relic's name (as in data paths and analytics) and how often a run can take it.
#include <optional>
#include <string_view>

#include "progression/relic.h"

/// The relic's name exactly as written in the enumeration ("MULTI_ARROW"); "" for values out of range.
std::string_view RelicName(Relic relic);
/// The relic named `name`, if any.
std::optional<Relic> RelicFromName(std::string_view name);
/// How often one run can take the relic: 2 for the seven stacking relics, else 1 (0 out of range).
int RelicMaxPicks(Relic relic);
