#pragma once
// The stage's one gravity value: arrow arcs, enemy aim and jumps all use it (ragdoll limbs fall with it).
#include "platform/behaviour.h"
#include "platform/physics.h"

class CustomPhysicsManager : public platform::Behaviour {
  public:
    static inline CustomPhysicsManager* instance = nullptr;
    /// World units per second², downwards.
    float gravity = -11.0f;

    /// Names the stage's physics layers and which of them collide.
    static void ConfigureLayers(platform::PhysicsLayers& layers);
    /// The gravity arrows use: the stage's when a stage runs, else the default.
    static float Gravity() { return instance ? instance->gravity : -11.0f; }

  protected:
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
