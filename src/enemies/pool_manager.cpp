/*
 * Sets up the stage's shared pool instance and hands out damage texts, which leave the pool placed
 * and switched on and return to it under this object.
 */
#include "enemies/pool_manager.h"

#include "combat/arrow.h"
#include "presentation/floating_damage_text.h"

using namespace platform;

void PoolManager::Awake() {
    instance = this;
    floatingDamageTextPool.make = [this](Vector3 p, float r) { return CreateFloatingDamageText(p, r); };
    // The arrows a stage needs at once are made up front, so the first shots cost no set-up.
    for (int i = 0; i < initialArrowCount; ++i)
        if (Arrow* arrow = CreateArrow({}, 0, &transform())) DestroyArrow(arrow);
    isReady = true;
}

FloatingDamageText* PoolManager::CreateFloatingDamageText(Vector3 position, float rotation) {
    return CreateFloatingDamageTextObject(position, rotation);
}

FloatingDamageText* PoolManager::GetFloatingDamageText(Vector3 position, float rotation) {
    FloatingDamageText* t = floatingDamageTextPool.Take(position, rotation);
    // Take leaves a reused text inactive, so it is switched on here, once it is in place.
    t->gameObject->SetActive(true);
    return t;
}

void PoolManager::DestroyFloatingDamageText(FloatingDamageText* text) {
    floatingDamageTextPool.Return(text, &transform());
}
