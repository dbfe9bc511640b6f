#pragma once
#include <cstdint>

/// The enemy kinds (one class each). Kept below the rooms that fight them, so that the run state can name a
/// kind in its notices.
enum class EnemyType : int32_t {
    WIZARD = 0,
    RANGER = 1,
    NINJA = 2,
    NECROMANCER = 3,
    ZOMBIE = 4,
    SPARTAN = 5,
    LEAPER = 6,
    WARRIOR = 7,
    GIANT = 8,
    DEFENDER = 9,
    BERSERKER = 10,
    AMAZON = 11,
    MONK = 12,
    WITCH = 13,
    CLERIC = 14,
    KAMIKAZE = 15,
    WARLOCK = 16,
    count = 17
};

/// Used only by the spawn table.
enum class EnemyDifficultyType : int32_t { NORMAL = 0, ELITE = 1, BOSS = 2 };
