#pragma once
// Takes an enemy of any kind from its pool, so the spawn director can ask by kind.
#include "core/enemy_type.h"
#include "platform/math.h"

class Enemy;

/// An enemy of `type` from PoolManager at `position` (no rotation), restarted and active; null (logged)
/// when there is no pool manager or the kind's pool can make none.
Enemy* TakeEnemyFromPool(EnemyType type, platform::Vector3 position, bool isElite);
