#pragma once
// The relics a run can collect; stored progress records list them as integers. Below every room that
// gives them meaning, so that the run state can carry a relic in its notices.
#include <cstdint>

enum class Relic : int32_t {
    EXPLOSION = 0,
    MULTI_ARROW = 1,
    PIERCE = 2,
    ADRENALINE_RUSH = 3,
    HEIGHTENED_SENSES = 4,
    SEE_RED = 5,
    STEADY_AIM = 6,
    SHARP_EYE = 7,
    GIANT = 8,
    MARATHONER = 9,
    ACROBAT = 10,
    CRITICAL_DAMAGE_BOOST = 11,
    HEADSHOT_DAMAGE_BOOST = 12,
    DAMAGE_BOOST = 13,
    WEAKEN = 14,
    BOUNCE = 15,
    FIRE_ARROW = 16,
    FROST_ARROW = 17,
    REDUCE_DAMAGE_TAKEN = 18,
    INSTANT_KILL = 19,
    COMBO_DAMAGE = 20,
    ACCURACY = 21,
    ANTIGRAVITY = 22,
    SHIELD_BREAKER = 23,
    SILENCER = 24,
    CHAIN_LIGHTNING = 25,
    ARTHURS_CROWN = 26,
    INVUL_SHIELD = 27,
    POWER_SHOT = 28,
    count = 29,  // the number of relics, not a relic
};
