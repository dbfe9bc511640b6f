#pragma once
#include <cstdint>

/// How a hit was dealt; decides the style of its damage number.
enum class DamageType : int32_t {
    NORMAL = 0,
    HEADSHOT = 1,
    BURN = 2,
    EXPLOSION = 3,
    CRITHEADSHOT = 4,
    CRIT = 5,
    INSTAKILL = 6,
};
