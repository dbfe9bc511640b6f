#pragma once
// The player's derived fighting values, one set for the process. Only
// InventoryManager::CalculateEquippedStats writes them; the player and the bow read them. Every value is 0
// before the first derivation.

/// The summary of an equipment set: estimated damage per second and effective health.
struct ItemSummary {
    double dps = 0.0;
    double toughness = 0.0;
};

class PlayerStats {
  public:
    static inline double maxHp = 0.0;         // before the remote health multiplier
    static inline double staminaRegen = 0.0;  // stamina per second
    static inline double staminaCost = 0.0;   // stamina per shot
    static inline double dodgeChance = 0.0;   // in [0, 1]
    static inline double healOnKill = 0.0;
    static inline float goldFind = 0.0f;    // percent points
    static inline double critChance = 0.0;  // in [0, 1]
    static inline double critDamageMultiplier = 0.0;
    static inline double headShotDamageMultiplier = 0.0;
    static inline double finalMinDamage = 0.0;
    static inline double finalMaxDamage = 0.0;
    static inline double estimatedDps = 0.0;
    static inline double estimatedToughness = 0.0;

    /// Every value back to 0 (tests, and a fresh process state).
    static void Reset();
};
