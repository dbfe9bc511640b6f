// The enemy pools and the lightning bolt pool.
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "platform/log.h"

using namespace platform;

namespace {
bool IsKind(EnemyType type) {
    return static_cast<int>(type) >= 0 && type < EnemyType::count;
}
}  // namespace

Enemy* PoolManager::MakeEnemy(EnemyType type, Vector3 position, float rotation) {
    if (!IsKind(type)) {
        log::Error("No enemy kind {} to make", static_cast<int>(type));
        return nullptr;
    }
    ObjectPool<Enemy>& pool = EnemyPool(type);
    if (!pool.make) {
        log::Error(
            "No template is registered for the pool of enemy kind {}; register the enemy templates first",
            static_cast<int>(type));
        return nullptr;
    }
    return pool.make(position, rotation);
}

// Reuse the oldest idle one or make one, store the elite flag, restart, then activate. A kind whose
// template cannot be built gives null (logged by the template).
Enemy* PoolManager::TakeEnemy(EnemyType type, Vector3 position, float rotation, bool isElite) {
    if (!IsKind(type)) {
        log::Error("No enemy kind {} to take", static_cast<int>(type));
        return nullptr;
    }
    ObjectPool<Enemy>& pool = EnemyPool(type);
    Enemy* enemy = pool.Count() > 0 ? pool.Take(position, rotation) : MakeEnemy(type, position, rotation);
    if (!enemy) return nullptr;
    enemy->isElite = isElite;
    enemy->Restart();
    enemy->gameObject->SetActive(true);
    return enemy;
}

void PoolManager::ReturnEnemy(EnemyType type, Enemy* enemy) {
    if (enemy && IsKind(type)) EnemyPool(type).Return(enemy, &transform());
}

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
