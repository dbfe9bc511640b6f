#include "waves/spawn_pools.h"

#include <array>

#include "enemies/amazon.h"
#include "enemies/berserker.h"
#include "enemies/cleric.h"
#include "enemies/defender.h"
#include "enemies/giant.h"
#include "enemies/kamikaze.h"
#include "enemies/leaper.h"
#include "enemies/monk.h"
#include "enemies/necromancer.h"
#include "enemies/ninja.h"
#include "enemies/pool_manager.h"
#include "enemies/ranger.h"
#include "enemies/spartan.h"
#include "enemies/warlock.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/wizard.h"
#include "enemies/zombie.h"
#include "platform/log.h"

namespace {
Enemy* Take(PoolManager& pools, EnemyType type, platform::Vector3 p, bool elite) {
    switch (type) {
        case EnemyType::WARRIOR:
            return pools.GetWarrior(p, 0, elite);
        case EnemyType::BERSERKER:
            return pools.GetBerserker(p, 0, elite);
        case EnemyType::GIANT:
            return pools.GetGiant(p, 0, elite);
        case EnemyType::MONK:
            return pools.GetMonk(p, 0, elite);
        case EnemyType::SPARTAN:
            return pools.GetSpartan(p, 0, elite);
        case EnemyType::DEFENDER:
            return pools.GetDefender(p, 0, elite);
        case EnemyType::ZOMBIE:
            return pools.GetZombie(p, 0, elite);
        case EnemyType::WITCH:
            return pools.GetWitch(p, 0, elite);
        case EnemyType::WARLOCK:
            return pools.GetWarlock(p, 0, elite);
        case EnemyType::WIZARD:
            return pools.GetWizard(p, 0, elite);
        case EnemyType::RANGER:
            return pools.GetRanger(p, 0, elite);
        case EnemyType::AMAZON:
            return pools.GetAmazon(p, 0, elite);
        case EnemyType::CLERIC:
            return pools.GetCleric(p, 0, elite);
        case EnemyType::NECROMANCER:
            return pools.GetNecromancer(p, 0, elite);
        case EnemyType::NINJA:
            return pools.GetNinja(p, 0, elite);
        case EnemyType::LEAPER:
            return pools.GetLeaper(p, 0, elite);
        case EnemyType::KAMIKAZE:
            return pools.GetKamikaze(p, 0, elite);
        default:
            return nullptr;
    }
}
}  // namespace

Enemy* TakeEnemyFromPool(EnemyType type, platform::Vector3 position, bool isElite) {
    PoolManager* pools = PoolManager::instance;
    if (!pools) {
        platform::log::Error("No pool manager to take an enemy of kind {} from", static_cast<int>(type));
        return nullptr;
    }
    Enemy* enemy = Take(*pools, type, position, isElite);
    if (!enemy) {
        // Said once per kind: the spawner asks again every frame while the request stands.
        static std::array<bool, static_cast<size_t>(EnemyType::count)> told{};
        auto i = static_cast<size_t>(type);
        if (i < told.size() && !told[i]) {
            told[i] = true;
            platform::log::Error("No pool for enemy kind {}", static_cast<int>(type));
        }
    }
    return enemy;
}
