#include "waves/spawn_pools.h"

#include "enemies/enemy.h"
#include "platform/log.h"
#include "presentation/pool_manager.h"

Enemy* TakeEnemyFromPool(EnemyType type, platform::Vector3 position, bool isElite) {
    PoolManager* pools = PoolManager::instance;
    if (!pools) {
        platform::log::Error("No pool manager to take an enemy of kind {} from", static_cast<int>(type));
        return nullptr;
    }
    (void)position;
    (void)isElite;
    platform::log::Error("No pool for enemy kind {}", static_cast<int>(type));
    return nullptr;
}
