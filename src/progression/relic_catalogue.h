#pragma once
// The relic catalogue: one row per relic with everything the game knows of it apart from its effect (which
// lives where it acts): its name as in data paths, analytics and studies, how often a run can take it, its
// icon, the keys of its texts (made from its name) and the autoplay player's value of it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/mesh.h"
#include "progression/relic.h"
#include "progression/relic_icons.h"

/// One relic's row.
struct RelicDefinition {
    Relic relic;
    /// The name exactly as written in the enumeration ("MULTI_ARROW"); its data is "RelicData/<name>".
    std::string_view name;
    /// How often one run can take the relic; it leaves the offer pool then. 1 or 2.
    int maxPicks;
    RelicBadge badge;
    RelicGlyph glyph;
    /// What the greedy autoplay policy sees in it: what it adds against crowds, shields and strong single
    /// foes (higher is better, at least 1).
    int autoplayValue;
};

/// The row of `relic`; null for values out of range.
const RelicDefinition* FindRelicDefinition(Relic relic);

/// The relic's name exactly as written in the enumeration ("MULTI_ARROW"); "" for values out of range.
std::string_view RelicName(Relic relic);
/// The relic named `name`, if any.
std::optional<Relic> RelicFromName(std::string_view name);
/// How often one run can take the relic: 2 for the seven stacking relics, else 1 (0 out of range).
int RelicMaxPicks(Relic relic);

/// The keys of the relic's title and description, "relicName_<NAME>" and "relicDesc_<NAME>"; a relic that
/// can be taken twice also has the description key with "2" appended, shown once it is held.
std::string RelicTitleKey(Relic relic);
std::string RelicDescriptionKey(Relic relic);

/// Draws the relic's icon (its badge, then its glyph) into `mesh`, in the unit box [0, 1]². A value out of
/// range gets an offence badge with a plain glyph.
void DrawRelicIcon(platform::Mesh& mesh, Relic relic);
