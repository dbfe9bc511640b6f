/*
 * Forwards a request for an enemy to the pool manager and turns a missing manager or an empty
 * answer into null plus a log entry.
 */
#include "waves/spawn_pools.h"

#include <array>

#include "enemies/pool_manager.h"
#include "platform/log.h"

Enemy* TakeEnemyFromPool(EnemyType type, platform::Vector3 position, bool isElite) {
    PoolManager* pools = PoolManager::instance;
    if (!pools) {
        platform::log::Error("No pool manager to take an enemy of kind {} from", static_cast<int>(type));
        return nullptr;
    }
    Enemy* enemy = pools->TakeEnemy(type, position, 0, isElite);
    if (!enemy) {
        // Said once per kind: the spawner asks again every frame while the request stands.
        static std::array<bool, static_cast<size_t>(EnemyType::count)> told{};
        auto i = static_cast<size_t>(type);
        // The bounds check keeps a kind outside the enum's range from indexing past `told`; such a
        // kind returns null without a log entry.
        if (i < told.size() && !told[i]) {
            told[i] = true;
            platform::log::Error("No pool for enemy kind {}", static_cast<int>(type));
        }
    }
    return enemy;
}
