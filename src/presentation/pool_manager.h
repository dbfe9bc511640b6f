#pragma once
// Owns every pooled object of a stage; users take and return them and never create or destroy them.
#include "platform/behaviour.h"

class PoolManager : public platform::Behaviour {
public:
    static inline PoolManager* instance = nullptr;
    bool isReady = false;

protected:
    void Awake() override { instance = this; }
    void Start() override { isReady = true; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
