/*
 * Answers lookups about a relic from one constant table indexed by the relic's enumeration value.
 * FindRelicDefinition is the single bounds check, and the name, pick, key and icon functions go
 * through it, with a fallback for its null. Searching by name is the exception and scans the rows.
 * The compile-time checks guard the indexing: adding or reordering a relic without matching its
 * row stops the build.
 */
#include "progression/relic_catalogue.h"

#include <iterator>

namespace {

using B = RelicBadge;
namespace g = relic_glyphs;

// One row per relic, row i for relic i.
// clang-format off
constexpr RelicDefinition CATALOGUE[] = {
    // relic                        name                     picks  badge        glyph                   autoplay
    {Relic::EXPLOSION,              "EXPLOSION",              2,    B::Offence,  g::Explosion,             8},
    {Relic::MULTI_ARROW,            "MULTI_ARROW",            2,    B::Utility,  g::MultiArrow,            9},
    {Relic::PIERCE,                 "PIERCE",                 2,    B::Utility,  g::Pierce,                8},
    {Relic::ADRENALINE_RUSH,        "ADRENALINE_RUSH",        1,    B::Defence,  g::AdrenalineRush,        1},
    {Relic::HEIGHTENED_SENSES,      "HEIGHTENED_SENSES",      1,    B::Defence,  g::HeightenedSenses,      1},
    {Relic::SEE_RED,                "SEE_RED",                1,    B::Offence,  g::SeeRed,                3},
    {Relic::STEADY_AIM,             "STEADY_AIM",             1,    B::Utility,  g::SteadyAim,             3},
    {Relic::SHARP_EYE,              "SHARP_EYE",              1,    B::Offence,  g::SharpEye,              3},
    {Relic::GIANT,                  "GIANT",                  1,    B::Defence,  g::Giant,                 6},
    {Relic::MARATHONER,             "MARATHONER",             1,    B::Defence,  g::Marathoner,            1},
    {Relic::ACROBAT,                "ACROBAT",                1,    B::Defence,  g::Acrobat,               1},
    {Relic::CRITICAL_DAMAGE_BOOST,  "CRITICAL_DAMAGE_BOOST",  1,    B::Offence,  g::CriticalDamageBoost,   6},
    {Relic::HEADSHOT_DAMAGE_BOOST,  "HEADSHOT_DAMAGE_BOOST",  1,    B::Offence,  g::HeadshotDamageBoost,   6},
    {Relic::DAMAGE_BOOST,           "DAMAGE_BOOST",           1,    B::Offence,  g::DamageBoost,           7},
    {Relic::WEAKEN,                 "WEAKEN",                 1,    B::Magic,    g::Weaken,                4},
    {Relic::BOUNCE,                 "BOUNCE",                 1,    B::Utility,  g::Bounce,                4},
    {Relic::FIRE_ARROW,             "FIRE_ARROW",             1,    B::Magic,    g::FireArrow,             5},
    {Relic::FROST_ARROW,            "FROST_ARROW",            1,    B::Magic,    g::FrostArrow,            4},
    {Relic::REDUCE_DAMAGE_TAKEN,    "REDUCE_DAMAGE_TAKEN",    1,    B::Defence,  g::ReduceDamageTaken,     5},
    {Relic::INSTANT_KILL,           "INSTANT_KILL",           1,    B::Magic,    g::InstantKill,           4},
    {Relic::COMBO_DAMAGE,           "COMBO_DAMAGE",           2,    B::Offence,  g::ComboDamage,           3},
    {Relic::ACCURACY,               "ACCURACY",               1,    B::Utility,  g::Accuracy,              1},
    {Relic::ANTIGRAVITY,            "ANTIGRAVITY",            1,    B::Utility,  g::Antigravity,           1},
    {Relic::SHIELD_BREAKER,         "SHIELD_BREAKER",         1,    B::Offence,  g::ShieldBreaker,        10},
    {Relic::SILENCER,               "SILENCER",               1,    B::Magic,    g::Silencer,              1},
    {Relic::CHAIN_LIGHTNING,        "CHAIN_LIGHTNING",        2,    B::Magic,    g::ChainLightning,        7},
    {Relic::ARTHURS_CROWN,          "ARTHURS_CROWN",          2,    B::Magic,    g::ArthursCrown,          3},
    {Relic::INVUL_SHIELD,           "INVUL_SHIELD",           1,    B::Defence,  g::InvulShield,           5},
    {Relic::POWER_SHOT,             "POWER_SHOT",             2,    B::Offence,  g::PowerShot,             3},
};
// clang-format on

constexpr bool EveryRowComplete() {
    // Walks only the rows present, so a missing last row passes here; the size check below catches
    // that one.
    for (size_t i = 0; i < std::size(CATALOGUE); ++i) {
        const RelicDefinition& row = CATALOGUE[i];
        // Position decides identity: BOUNCE is row 15 and must have the value 15, or lookups by
        // value would return another relic's row. A null glyph would be called by DrawRelicIcon,
        // and an empty name would make RelicFromName match an empty string.
        if (static_cast<size_t>(row.relic) != i || row.name.empty() || row.glyph == nullptr ||
            row.maxPicks < 1 || row.maxPicks > 2 || row.autoplayValue < 1)
            return false;
    }
    return true;
}
static_assert(std::size(CATALOGUE) == static_cast<size_t>(Relic::count),
              "every relic needs its catalogue row");
static_assert(EveryRowComplete(),
              "row i defines relic i, with a name, one or two picks, a glyph and a value");

}  // namespace

const RelicDefinition* FindRelicDefinition(Relic relic) {
    const auto i = static_cast<size_t>(relic);
    // The cast turns a negative value into a huge index, so one comparison rejects both ends;
    // Relic::count is rejected as well, being equal to the number of rows.
    return i < std::size(CATALOGUE) ? &CATALOGUE[i] : nullptr;
}

// The view points into a string literal, so it stays valid for the whole run.
std::string_view RelicName(Relic relic) {
    const RelicDefinition* row = FindRelicDefinition(relic);
    return row ? row->name : std::string_view{};
}

// Matches exact spelling and case: PIERCE is found, Pierce is not.
std::optional<Relic> RelicFromName(std::string_view name) {
    for (const RelicDefinition& row : CATALOGUE)
        if (row.name == name) return row.relic;
    return std::nullopt;
}

int RelicMaxPicks(Relic relic) {
    const RelicDefinition* row = FindRelicDefinition(relic);
    return row ? row->maxPicks : 0;
}

std::string RelicTitleKey(Relic relic) {
    // Out of range the name is empty and the bare prefix relicName_ comes back.
    return "relicName_" + std::string(RelicName(relic));
}

// Gives the plain key alone, such as relicDesc_PIERCE; the 2 for a relic already held is not added
// here.
std::string RelicDescriptionKey(Relic relic) {
    return "relicDesc_" + std::string(RelicName(relic));
}

void DrawRelicIcon(platform::Mesh& mesh, Relic relic) {
    const RelicDefinition* row = FindRelicDefinition(relic);
    // The badge goes in first, so the glyph's geometry comes after it in the mesh. Both sides of
    // the choice below are functions taking the mesh, so a value without a row still gets a
    // complete icon.
    DrawRelicBadge(mesh, row ? row->badge : RelicBadge::Offence);
    (row ? row->glyph : relic_glyphs::Plain)(mesh);
}
