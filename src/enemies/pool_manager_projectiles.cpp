// The pools of the enemies' projectiles.
#include "enemies/fireball.h"
#include "enemies/pool_manager.h"
#include "enemies/shuriken.h"

using namespace platform;

namespace {
// Take for every projectile: the oldest idle one or a new one, restarted (which activates it).
template <typename T, typename Make>
T* TakeProjectile(ObjectPool<T>& pool, Vector3 position, float rotation, Make&& make) {
    // The pool is asked only when it holds an idle instance; otherwise `make` builds one at the
    // same place and angle.
    T* t = pool.Count() > 0 ? pool.Take(position, rotation) : make(position, rotation);
    if (!t) return nullptr;
    // A star from CreateShurikenObject starts out inactive, so new instances need this line as
    // much as reused ones.
    t->gameObject->SetActive(true);
    // Must come after the placing above: a shuriken's Restart reads its flight position from the
    // transform.
    t->Restart();
    return t;
}
}  // namespace

Fireball* PoolManager::CreateFireball(Vector3 position, float rotation) {
    return CreateFireballObject(position, rotation);
}

Fireball* PoolManager::GetFireball(Vector3 position, float rotation) {
    return TakeProjectile(fbPool, position, rotation,
                          [this](Vector3 p, float r) { return CreateFireball(p, r); });
}

void PoolManager::DestroyFireball(Fireball* fireball) {
    if (fireball) fbPool.Return(fireball, &transform());
}

Shuriken* PoolManager::CreateShuriken(Vector3 position, float rotation) {
    return CreateShurikenObject(position, rotation);
}

// Restart leaves velocity and damage as the last flight had them, so the caller sets both on each
// star it takes.
Shuriken* PoolManager::GetShuriken(Vector3 position, float rotation) {
    return TakeProjectile(shurikenPool, position, rotation,
                          [this](Vector3 p, float r) { return CreateShuriken(p, r); });
}

// Called by the star itself when its fade completes.
void PoolManager::DestroyShuriken(Shuriken* shuriken) {
    if (shuriken) shurikenPool.Return(shuriken, &transform());
}
