/*
 * Connects the floating damage text pool to its factory, activates texts as they are handed out
 * and keeps returned ones under this object.
 */
#include "presentation/pool_manager.h"

#include "ui/floating_damage_text.h"

using namespace platform;

void PoolManager::Awake() {
    instance = this;
    floatingDamageTextPool.make = [this](Vector3 p, float r) { return CreateFloatingDamageText(p, r); };
    isReady = true;
}

FloatingDamageText* PoolManager::CreateFloatingDamageText(Vector3 position, float rotation) {
    return CreateFloatingDamageTextObject(position, rotation);
}

FloatingDamageText* PoolManager::GetFloatingDamageText(Vector3 position, float rotation) {
    // An empty pool calls make, so Awake must have run before this.
    FloatingDamageText* t = floatingDamageTextPool.Take(position, rotation);
    t->gameObject->SetActive(true);
    return t;
}

void PoolManager::DestroyFloatingDamageText(FloatingDamageText* text) {
    floatingDamageTextPool.Return(text, &transform());
}
