/*
 * Maps relics to names and back through one table indexed by enum value, and gives the number of
 * times each can be picked.
 */
#include "progression/relic_catalogue.h"

#include <array>

namespace {
// Must follow the order of the enum, as the position is the value: MULTI_ARROW = 1 reads NAMES[1].
// A surplus name fails to compile, but a missing one only leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Relic::count)> NAMES{
    "EXPLOSION",
    "MULTI_ARROW",
    "PIERCE",
    "ADRENALINE_RUSH",
    "HEIGHTENED_SENSES",
    "SEE_RED",
    "STEADY_AIM",
    "SHARP_EYE",
    "GIANT",
    "MARATHONER",
    "ACROBAT",
    "CRITICAL_DAMAGE_BOOST",
    "HEADSHOT_DAMAGE_BOOST",
    "DAMAGE_BOOST",
    "WEAKEN",
    "BOUNCE",
    "FIRE_ARROW",
    "FROST_ARROW",
    "REDUCE_DAMAGE_TAKEN",
    "INSTANT_KILL",
    "COMBO_DAMAGE",
    "ACCURACY",
    "ANTIGRAVITY",
    "SHIELD_BREAKER",
    "SILENCER",
    "CHAIN_LIGHTNING",
    "ARTHURS_CROWN",
    "INVUL_SHIELD",
    "POWER_SHOT",
};
}  // namespace

std::string_view RelicName(Relic relic) {
    // A negative value becomes a huge one here, so a single comparison rejects both ends.
    auto i = static_cast<size_t>(relic);
    return i < NAMES.size() ? NAMES[i] : std::string_view{};
}

std::optional<Relic> RelicFromName(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == name) return static_cast<Relic>(i);
    return std::nullopt;
}

int RelicMaxPicks(Relic relic) {
    switch (relic) {
        case Relic::EXPLOSION:
        case Relic::MULTI_ARROW:
        case Relic::PIERCE:
        case Relic::COMBO_DAMAGE:
        case Relic::CHAIN_LIGHTNING:
        case Relic::ARTHURS_CROWN:
        case Relic::POWER_SHOT:
            return 2;
        default:
            // A new relic gets 1 unless it is listed above; Relic::count itself gets 0.
            return static_cast<size_t>(relic) < NAMES.size() ? 1 : 0;
    }
}
