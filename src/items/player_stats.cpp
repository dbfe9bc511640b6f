/*
 * Zeroes the process-wide fighting values, so nothing from an earlier derivation stays behind.
 */
#include "items/player_stats.h"

void PlayerStats::Reset() {
    maxHp = staminaRegen = staminaCost = dodgeChance = healOnKill = 0.0;
    goldFind = 0.0f;
    critChance = critDamageMultiplier = headShotDamageMultiplier = 0.0;
    finalMinDamage = finalMaxDamage = estimatedDps = estimatedToughness = 0.0;
}
