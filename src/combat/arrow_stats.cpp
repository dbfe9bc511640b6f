/*
 * Derives an arrow's explosion radius and pierce budget from its relic levels, then turns its
 * stored damage into the result of each body hit. CalculateBodyHit compares the remaining budget
 * with the pierce level to tell whether the arrow has already passed through someone. Random draws
 * come in as arguments, so the same state and draws give the same hit.
 */
#include "combat/arrow_stats.h"

#include "combat/player_manager.h"

ArrowStats::ArrowStats(double damage, double critChance, double critDamageMultiplier,
                       double headShotDamageMultiplier, int32_t explosionLevel, int32_t multiArrowLevel,
                       int32_t pierceLevel, int32_t bounceCount)
    : explosionLevel(explosionLevel),
      multiArrowLevel(multiArrowLevel),
      pierceLevel(pierceLevel),
      bounceCount(bounceCount),
      critChance(critChance),
      critDamageMultiplier(critDamageMultiplier),
      headShotDamageMultiplier(headShotDamageMultiplier),
      damage(damage) {
    CalculateArrowStats();
}

// Refills the pierce budget, so calling it in mid-flight would undo the count of victims.
void ArrowStats::CalculateArrowStats() {
    if (explosionLevel > 0) explosionRadius = EXPLOSION_RADIUS;
    pierceCount = pierceLevel;
}

ArrowHit ArrowStats::CalculateBodyHit(bool playerArrow, bool isHead, bool canInstantKill, float r,
                                      float killRoll) {
    ArrowHit hit;
    hit.damage = hit.statusDamage = damage;
    if (!playerArrow) return hit;
    if (critChance >= r) {
        hit.isCrit = true;
        hit.damage *= critDamageMultiplier;
    }
    if (isHead) {
        hit.isHeadshot = true;
        hit.damage *= headShotDamageMultiplier;
    }
    // Past its first victim a piercing arrow is spent.
    if (pierceCount != pierceLevel) hit.damage *= PIERCE_DAMAGE_MULTIPLIER;
    // Taken before the instant-kill value replaces the damage, so the blast stays at half the
    // ordinary hit: 100 doubled by a critical gives 100.
    if (explosionLevel >= 1) explosionDamage = hit.damage * 0.5;
    hit.statusDamage = hit.damage;
    // The instant-kill chance is single precision, as tuned.
    if (canInstantKill && killRoll < PlayerManager::INSTANT_KILL_PERCENTAGE) {
        hit.isInstantKill = true;
        hit.type = DamageType::INSTAKILL;
        hit.damage = INSTANT_KILL_DAMAGE;
        return hit;
    }
    hit.type = hit.isCrit ? (hit.isHeadshot ? DamageType::CRITHEADSHOT : DamageType::CRIT)
                          : (hit.isHeadshot ? DamageType::HEADSHOT : DamageType::NORMAL);
    return hit;
}
