#pragma once
// The damage record an arrow carries from its release: base damage, critical and headshot factors and the
// relic levels that shape its flight. It also changes in flight (bounces sharpen it, pierces count down).
#include <cstdint>

#include "combat/damage_type.h"

/// What one body hit of an arrow deals.
struct ArrowHit {
    double damage = 0;
    /// The damage after the critical, headshot and pierce factors, never the instant-kill value: what the
    /// status effects and the chain lightning start from.
    double statusDamage = 0;
    DamageType type = DamageType::NORMAL;
    bool isCrit = false;
    bool isHeadshot = false;
    bool isInstantKill = false;
};

class ArrowStats {
  public:
    static constexpr double PIERCE_DAMAGE_MULTIPLIER = 0.25;
    static constexpr double EXPLOSION_RADIUS = 2;
    /// One thousandth of the largest double: enough to kill anything without overflowing a sum.
    static constexpr double INSTANT_KILL_DAMAGE = 1.7976931348623156e305;
    static constexpr double BOUNCE_CRIT_CHANCE_BONUS = 0.15;

    int32_t explosionLevel = 0;
    int32_t multiArrowLevel = 0;
    int32_t pierceLevel = 0;
    /// Enemies this arrow may still pass through.
    int32_t pierceCount = 0;
    int32_t bounceCount = 0;
    double critChance = 0;
    double critDamageMultiplier = 0;
    double headShotDamageMultiplier = 0;
    /// Damage an explosion of this arrow deals; set on a hit.
    double explosionDamage = 0;
    double explosionRadius = 0;
    double damage = 0;

    /// Every field 0, for the caller to fill.
    ArrowStats() = default;
    /// Stores the values and derives the rest (CalculateArrowStats).
    ArrowStats(double damage, double critChance, double critDamageMultiplier, double headShotDamageMultiplier,
               int32_t explosionLevel, int32_t multiArrowLevel, int32_t pierceLevel, int32_t bounceCount);

    /// Explosion radius from the explosion level; the pierce budget from the pierce level.
    void CalculateArrowStats();

    /// The damage of a body hit. `r` and `killRoll` are uniform draws from [0, 1]; `playerArrow` enables
    /// critical, headshot, pierce and instant-kill terms; `canInstantKill` says the target is a living
    /// non-boss enemy and the player holds the instant-kill relic. Sets `explosionDamage` when the arrow
    /// explodes.
    ArrowHit CalculateBodyHit(bool playerArrow, bool isHead, bool canInstantKill, float r, float killRoll);
};
