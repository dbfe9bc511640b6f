// The pools of the boss's missiles and of their bursts, both placed by position only.
#include "enemies/magic_missile.h"
#include "enemies/pool_manager.h"
#include "platform/effects.h"
#include "platform/log.h"

using namespace platform;

namespace {
// A new instance from the registered template; null, logged, when there is none.
template <typename T>
T* Make(ObjectPool<T>& pool, const char* kind, Vector3 position) {
    if (!pool.make) {
        log::Error("No template is registered for the {} pool; register the enemy templates first", kind);
        return nullptr;
    }
    return pool.make(position, 0);
}

// The oldest idle instance moved to `position` (its rotation kept), or a new one.
template <typename T>
T* TakeAt(ObjectPool<T>& pool, const char* kind, Vector3 position) {
    if (pool.Count() == 0) return Make(pool, kind, position);
    T* t = pool.items.front();
    pool.items.pop_front();
    t->transform().SetPosition(position);
    return t;
}
}  // namespace

MagicMissile* PoolManager::CreateMagicMissile(Vector3 position) {
    return Make(magicMissilePool, "MagicMissile", position);
}

MagicMissile* PoolManager::GetMagicMissile(Vector3 position) {
    MagicMissile* missile = TakeAt(magicMissilePool, "MagicMissile", position);
    if (!missile) return nullptr;
    missile->Restart();
    missile->gameObject->SetActive(true);
    return missile;
}

void PoolManager::DestroyMagicMissile(MagicMissile* missile) {
    if (missile) magicMissilePool.Return(missile, &transform());
}

ParticleEffect* PoolManager::CreateMagicMissileExplosionEffect(Vector3 position) {
    return Make(magicMissileExplosionPool, "MagicMissileExplosion", position);
}

ParticleEffect* PoolManager::GetMagicMissileExplosionEffect(Vector3 position) {
    ParticleEffect* effect = TakeAt(magicMissileExplosionPool, "MagicMissileExplosion", position);
    if (!effect) return nullptr;
    // Off and on again, so that a burst still playing starts over where it is now.
    effect->gameObject->SetActive(false);
    effect->gameObject->SetActive(true);
    effect->system.Clear();
    effect->Play();
    return effect;
}

void PoolManager::DestroyMagicMissileExplosionEffect(ParticleEffect* effect) {
    if (effect) magicMissileExplosionPool.Return(effect, &transform());
}
