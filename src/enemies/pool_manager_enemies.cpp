// The enemy pools and the lightning bolt pool.
#include "core/run_state.h"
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

using namespace platform;

namespace {
// A new instance from the template the scene builder registered; null, logged, when there is none.
template <typename T>
T* MakeEnemy(ObjectPool<T>& pool, const char* kind, Vector3 position, float rotation) {
    if (!pool.make) {
        log::Error("No template is registered for the {} pool; register the enemy templates first", kind);
        return nullptr;
    }
    return pool.make(position, rotation);
}

// Take for every enemy kind: reuse the oldest idle one or make one, store the elite flag, restart, then
// activate. A kind whose template cannot be built gives null (logged by the template).
template <typename T>
T* TakeEnemy(ObjectPool<T>& pool, const char* kind, Vector3 position, float rotation, bool isElite) {
    T* enemy = pool.Count() > 0 ? pool.Take(position, rotation) : MakeEnemy(pool, kind, position, rotation);
    if (!enemy) return nullptr;
    enemy->isElite = isElite;
    enemy->Restart();
    enemy->gameObject->SetActive(true);
    return enemy;
}
}  // namespace

#define QUIVER_ENEMY_POOL(Kind, poolField, Make, Destroy)                          \
    Kind* PoolManager::Get##Kind(Vector3 position, float rotation, bool isElite) { \
        return TakeEnemy<Kind>(poolField, #Kind, position, rotation, isElite);     \
    }                                                                              \
    Kind* PoolManager::Make(Vector3 position, float rotation) {                    \
        return MakeEnemy<Kind>(poolField, #Kind, position, rotation);              \
    }                                                                              \
    void PoolManager::Destroy(Kind* enemy) {                                       \
        if (enemy) poolField.Return(enemy, &transform());                          \
    }

QUIVER_ENEMY_POOL(Warrior, hammerPool, CreateHammer, DestroyHammer)
QUIVER_ENEMY_POOL(Berserker, berserkerPool, CreateBerserker, DestroyBerserker)
QUIVER_ENEMY_POOL(Giant, giantPool, CreateGiant, DestroyGiant)
QUIVER_ENEMY_POOL(Monk, monkPool, CreateMonk, DestroyMonk)
QUIVER_ENEMY_POOL(Spartan, spartanPool, CreateSpartan, DestroySpartan)
QUIVER_ENEMY_POOL(Defender, defenderPool, CreateDefender, DestroyDefender)
QUIVER_ENEMY_POOL(Zombie, zombiePool, CreateZombie, DestroyZombie)
QUIVER_ENEMY_POOL(Witch, witchPool, CreateWitch, DestroyWitch)
QUIVER_ENEMY_POOL(Warlock, warlockPool, CreateWarlock, DestroyWarlock)
QUIVER_ENEMY_POOL(Wizard, wizardPool, CreateWizard, DestroyWizard)
QUIVER_ENEMY_POOL(Ranger, rangerPool, CreateRanger, DestroyRanger)
QUIVER_ENEMY_POOL(Amazon, amazonPool, CreateAmazon, DestroyAmazon)
QUIVER_ENEMY_POOL(Cleric, clericPool, CreateCleric, DestroyCleric)
QUIVER_ENEMY_POOL(Necromancer, necromancerPool, CreateNecromancer, DestroyNecromancer)
QUIVER_ENEMY_POOL(Ninja, ninjaPool, CreateNinja, DestroyNinja)
QUIVER_ENEMY_POOL(Leaper, leaperPool, CreateLeaper, DestroyLeaper)
QUIVER_ENEMY_POOL(Kamikaze, kamikazePool, CreateKamikaze, DestroyKamikaze)

#undef QUIVER_ENEMY_POOL

LightningEffect* PoolManager::CreateLightningBolt() {
    Vector3 at = RunState::Current().camera ? RunState::Current().camera->transform().position() : Vector3{};
    GameObject* obj = GameObject::Create("LightningBolt");
    obj->transform.SetPosition(at);
    auto* bolt = obj->AddComponent<LightningEffect>();
    bolt->renderer->SetSortingLayer("Effects");
    return bolt;
}

LightningEffect* PoolManager::ProcLightningBolt(Vector3 startPos, Vector3 endPos) {
    LightningEffect* bolt = nullptr;
    if (lightningBoltPool.Count() > 0) {
        bolt = lightningBoltPool.Take({}, 0);
        if (RunState::Current().camera)
            bolt->transform().SetPosition(RunState::Current().camera->transform().position());
    } else {
        bolt = CreateLightningBolt();
    }
    bolt->gameObject->SetActive(true);
    bolt->bolt.Fire({startPos.x, startPos.y}, {endPos.x, endPos.y});
    // Each bolt goes back one second after its own firing, however many are out.
    Invoke("DestroyLightningBolt", 1, [this, bolt] { DestroyLightningBolt(bolt); });
    return bolt;
}

void PoolManager::DestroyLightningBolt(LightningEffect* bolt) {
    if (bolt) lightningBoltPool.Return(bolt, &transform());
}
