#pragma once
// The authored spawn table: which enemy kinds a stage may bring, as ordinary enemies or as elites, and from
// which chapter and stage on. Loaded from the data asset "SpawnData".
#include <string>
#include <vector>

#include "core/enemy_type.h"

/// What the spawner needs of a kind's template before taking one from its pool.
struct EnemyTemplate {
    EnemyType type = EnemyType::WARRIOR;
    bool isFlying = false;
    bool isUnavoidable = false;
};

struct EnemySpawnData {
    /// The row's kind, for the author; the spawner reads the kind from `template_.type`.
    EnemyType type = EnemyType::WARRIOR;
    /// First chapter and stage of availability, "C.S" (for example "1.5").
    std::string firstSpawnString = "1.1";
    EnemyDifficultyType difficultyType = EnemyDifficultyType::NORMAL;
    EnemyTemplate template_;

    bool IsElite() const { return difficultyType == EnemyDifficultyType::ELITE; }
    bool IsBoss() const { return difficultyType == EnemyDifficultyType::BOSS; }
    /// 100 × C + S of `firstSpawnString`, or -1 (logged) when it is not two decimal integers around ".",
    /// or names a chapter beyond PlayerData::MAX_CHAPTER or a stage beyond 20.
    int FirstSpawnPoint() const;
};

struct SpawnData {
    std::vector<EnemySpawnData> enemySpawnData;

    /// The table at resource `path`; empty (logged) when it is missing or malformed. Bad rows are skipped
    /// with an error naming the asset and the row.
    static SpawnData Load(const std::string& path = "SpawnData");
};
