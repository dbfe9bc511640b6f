// The arrow, explosion and chain-lightning pools.
#include "combat/arrow.h"
#include "presentation/pool_manager.h"

using namespace platform;

Arrow* PoolManager::CreateArrow(Vector3 position, float rotation, Transform* parent) {
    return CreateArrowObject(position, rotation, parent);
}
Arrow* PoolManager::GetArrow(Character* owner, Vector3 position, float rotation, Transform* parent) {
    // The count is checked first because Take on an empty pool would call make, which has no way
    // to pass the parent on.
    Arrow* a =
        arrowPool.Count() ? arrowPool.Take(position, rotation) : CreateArrow(position, rotation, parent);
    // A reused arrow still hangs under the pool's holder, so it has to be moved to its new parent.
    a->transform().SetParent(parent);
    a->owner = owner;
    a->Restart();
    a->gameObject->SetActive(true);
    return a;
}
void PoolManager::DestroyArrow(Arrow* arrow) {
    // A second return of the same arrow is ignored; otherwise it would be queued twice and handed
    // to two owners at once.
    if (arrow->isDestroyed) return;
    arrow->isDestroyed = true;
    arrowPool.Return(arrow, &transform());
}
ParticleEffect* PoolManager::CreateExplosionEffect(Vector3 position) {
    GameObject* obj = GameObject::Create("Explosion");
    obj->transform.SetPosition(position);
    return obj->AddComponent<ParticleEffect>();
}
ParticleEffect* PoolManager::GetExplosionEffect(Vector3 position) {
    // As with arrows, an empty pool goes straight to the Create method, so this pool needs no make
    // function.
    ParticleEffect* e =
        explosionEffectPool.Count() ? explosionEffectPool.Take(position, 0) : CreateExplosionEffect(position);
    e->gameObject->SetActive(true);
    return e;
}
void PoolManager::DestroyExplosionEffect(ParticleEffect* e) {
    explosionEffectPool.Return(e, &transform());
}
LightningEffect* PoolManager::CreateChainLightning() {
    return GameObject::Create("ChainLightning")->AddComponent<LightningEffect>();
}
LightningEffect* PoolManager::ProcChainLightning(Vector3 startPos, Vector3 endPos) {
    // The place is left at the origin because Fire receives both end points. Unlike
    // ProcLightningBolt, this sets no timer for the return.
    LightningEffect* b = chainLightningPool.Count() ? chainLightningPool.Take({}, 0) : CreateChainLightning();
    b->gameObject->SetActive(true);
    b->bolt.Fire(startPos, endPos);
    return b;
}
void PoolManager::DestroyChainLightning(LightningEffect* b) {
    chainLightningPool.Return(b, &transform());
}
