#pragma once
// Owns every pooled object of a stage; users take and return them and never create or destroy them.
#include "platform/behaviour.h"
#include "presentation/object_pool.h"

class FloatingDamageText;

class PoolManager : public platform::Behaviour {
public:
    static inline PoolManager* instance = nullptr;
    bool isReady = false;

    ObjectPool<FloatingDamageText> floatingDamageTextPool;

    /// A damage text at `position`, active; the caller sets its number and calls Initialize.
    FloatingDamageText* GetFloatingDamageText(platform::Vector3 position, float rotation);
    FloatingDamageText* CreateFloatingDamageText(platform::Vector3 position, float rotation);
    void DestroyFloatingDamageText(FloatingDamageText* text);

protected:
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
