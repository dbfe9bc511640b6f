#pragma once
// The player's archer in a run.
#include "platform/behaviour.h"

class PlayerManager : public platform::Behaviour {
public:
    static inline PlayerManager* instance = nullptr;
    bool isReady = false;

    /// Called by the scene switch once the stage scene is loaded: recomputes what depends on equipment.
    void OnSceneLoaded();

protected:
    void Awake() override { instance = this; }
    void Start() override { isReady = true; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
