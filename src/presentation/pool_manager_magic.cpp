// The pools of the boss's missiles and of their bursts.
#include "enemies/magic_missile.h"
#include "platform/effects.h"
#include "platform/log.h"
#include "presentation/pool_manager.h"

using namespace platform;

MagicMissile* PoolManager::CreateMagicMissile(Vector3 position) {
    // There is no built-in fallback for this kind: until a template is registered, the request is
    // logged and yields null.
    if (!magicMissilePool.make) {
        log::Error("No template is registered for the MagicMissile pool; register the enemy templates first");
        return nullptr;
    }
    return magicMissilePool.make(position, 0);
}

MagicMissile* PoolManager::GetMagicMissile(Vector3 position) {
    MagicMissile* missile = nullptr;
    if (magicMissilePool.Count() > 0) {
        // The front item is taken by hand instead of through Take, so only the position is set
        // here and the rotation is left alone.
        missile = magicMissilePool.items.front();
        magicMissilePool.items.pop_front();
        missile->transform().SetPosition(position);
    } else {
        missile = CreateMagicMissile(position);
    }
    // Null comes from a missing template or a failed make, and the caller has to handle it.
    if (!missile) return nullptr;
    missile->Restart();
    missile->gameObject->SetActive(true);
    return missile;
}

void PoolManager::DestroyMagicMissile(MagicMissile* missile) {
    if (missile) magicMissilePool.Return(missile, &transform());
}

ParticleEffect* PoolManager::CreateMagicMissileExplosionEffect(Vector3 position) {
    if (!magicMissileExplosionPool.make) {
        log::Error(
            "No template is registered for the MagicMissileExplosion pool; register the enemy templates "
            "first");
        return nullptr;
    }
    return magicMissileExplosionPool.make(position, 0);
}

ParticleEffect* PoolManager::GetMagicMissileExplosionEffect(Vector3 position) {
    ParticleEffect* effect = nullptr;
    if (magicMissileExplosionPool.Count() > 0) {
        effect = magicMissileExplosionPool.items.front();
        magicMissileExplosionPool.items.pop_front();
        effect->transform().SetPosition(position);
    } else {
        effect = CreateMagicMissileExplosionEffect(position);
    }
    if (!effect) return nullptr;
    // A pooled effect is already inactive, but a newly made one may be active; switching it off
    // first makes the next line a real activation in both cases.
    effect->gameObject->SetActive(false);
    effect->gameObject->SetActive(true);
    // Particles left from the previous burst are dropped before playing, so they do not appear at
    // the new position.
    effect->system.Clear();
    effect->Play();
    return effect;
}

// Nothing in GetMagicMissileExplosionEffect schedules the return, so a burst stays out until this
// is called.
void PoolManager::DestroyMagicMissileExplosionEffect(ParticleEffect* effect) {
    if (effect) magicMissileExplosionPool.Return(effect, &transform());
}
