// The enemy pools and the lightning bolt pool.
#include "app/game_manager.h"
#include "enemies/berserker.h"
#include "enemies/defender.h"
#include "enemies/enemy_templates.h"
#include "enemies/giant.h"
#include "enemies/monk.h"
#include "enemies/spartan.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/zombie.h"
#include "platform/log.h"
#include "presentation/pool_manager.h"

using namespace platform;

namespace {
// Take for every enemy kind: reuse the oldest idle one or make one, store the elite flag, restart, then
// activate. A kind whose template cannot be built gives null (logged by the template).
template <typename T>
T* TakeEnemy(ObjectPool<T>& pool, T* (*build)(Vector3, float), Vector3 position, float rotation,
             bool isElite) {
    T* enemy = nullptr;
    // An empty pool prefers the registered make function and falls back to the kind's build
    // function, so a kind works without registration. Take alone would call make without checking
    // that it is set.
    if (pool.Count() > 0)
        enemy = pool.Take(position, rotation);
    else
        enemy = pool.make ? pool.make(position, rotation) : build(position, rotation);
    // A failed build is passed on as null, so callers of the Get methods must check the result.
    if (!enemy) return nullptr;
    // The flag is written before Restart, so whatever Restart reads from it belongs to this spawn
    // and not to the enemy's previous life.
    enemy->isElite = isElite;
    enemy->Restart();
    enemy->gameObject->SetActive(true);
    return enemy;
}

// Builds a fresh enemy even when idle ones are waiting, and neither restarts nor activates it.
template <typename T>
T* MakeEnemy(ObjectPool<T>& pool, T* (*build)(Vector3, float), Vector3 position, float rotation) {
    return pool.make ? pool.make(position, rotation) : build(position, rotation);
}
}  // namespace

// Writes the Get, Create and Destroy methods of one enemy kind around its pool. Destroy ignores
// null but does not notice a repeated return, so each enemy taken must be given back once.
#define QUIVER_ENEMY_POOL(Kind, poolField, Make, Destroy, Build)                   \
    Kind* PoolManager::Get##Kind(Vector3 position, float rotation, bool isElite) { \
        return TakeEnemy<Kind>(poolField, &Build, position, rotation, isElite);    \
    }                                                                              \
    Kind* PoolManager::Make(Vector3 position, float rotation) {                    \
        return MakeEnemy<Kind>(poolField, &Build, position, rotation);             \
    }                                                                              \
    void PoolManager::Destroy(Kind* enemy) {                                       \
        if (enemy) poolField.Return(enemy, &transform());                          \
    }

// Get is named after the kind while the other two names are passed in, so an enemy from GetWarrior
// goes back through DestroyHammer.
QUIVER_ENEMY_POOL(Warrior, hammerPool, CreateHammer, DestroyHammer, BuildWarrior)
QUIVER_ENEMY_POOL(Berserker, berserkerPool, CreateBerserker, DestroyBerserker, BuildBerserker)
QUIVER_ENEMY_POOL(Giant, giantPool, CreateGiant, DestroyGiant, BuildGiant)
QUIVER_ENEMY_POOL(Monk, monkPool, CreateMonk, DestroyMonk, BuildMonk)
QUIVER_ENEMY_POOL(Spartan, spartanPool, CreateSpartan, DestroySpartan, BuildSpartan)
QUIVER_ENEMY_POOL(Defender, defenderPool, CreateDefender, DestroyDefender, BuildDefender)
QUIVER_ENEMY_POOL(Zombie, zombiePool, CreateZombie, DestroyZombie, BuildZombie)
QUIVER_ENEMY_POOL(Witch, witchPool, CreateWitch, DestroyWitch, BuildWitch)

#undef QUIVER_ENEMY_POOL

LightningEffect* PoolManager::CreateLightningBolt() {
    // The object is placed at the camera, or at the origin when there is no game manager or
    // camera.
    Vector3 at = GameManager::instance && GameManager::instance->camera
                     ? GameManager::instance->camera->transform().position()
                     : Vector3{};
    GameObject* obj = GameObject::Create("LightningBolt");
    obj->transform.SetPosition(at);
    auto* bolt = obj->AddComponent<LightningEffect>();
    bolt->renderer->SetSortingLayer("Effects");
    return bolt;
}

LightningEffect* PoolManager::ProcLightningBolt(Vector3 startPos, Vector3 endPos) {
    LightningEffect* bolt = nullptr;
    if (lightningBoltPool.Count() > 0) {
        // Take puts the bolt at the origin first; the camera's present position then replaces
        // that, since the camera may have moved since the bolt was last used.
        bolt = lightningBoltPool.Take({}, 0);
        if (GameManager::instance && GameManager::instance->camera)
            bolt->transform().SetPosition(GameManager::instance->camera->transform().position());
    } else {
        bolt = CreateLightningBolt();
    }
    bolt->gameObject->SetActive(true);
    // Only x and y are passed on, so the depth of the two points plays no part.
    bolt->bolt.Fire({startPos.x, startPos.y}, {endPos.x, endPos.y});
    // Each bolt goes back one second after its own firing, however many are out.
    Invoke("DestroyLightningBolt", 1, [this, bolt] { DestroyLightningBolt(bolt); });
    return bolt;
}

// The timer set in ProcLightningBolt calls this for the bolt it captured; a caller that also
// returned that bolt would queue it twice.
void PoolManager::DestroyLightningBolt(LightningEffect* bolt) {
    if (bolt) lightningBoltPool.Return(bolt, &transform());
}
