#pragma once
// The player's archer in a run.
#include "platform/behaviour.h"

class PlayerManager : public platform::Behaviour {
public:
    enum class State { Idle = 0, Drawing = 1, Running = 2 };

    static inline PlayerManager* instance = nullptr;
    bool isReady = false;
    double currentHp = 100;
    double maxHp = 100;
    bool isDead = false;
    State currentState = State::Idle;

    /// Called by the scene switch once the stage scene is loaded: recomputes what depends on equipment.
    void OnSceneLoaded();
    void ChangeState(State newState) { currentState = newState; }

protected:
    void Awake() override { instance = this; }
    void Start() override { isReady = true; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
