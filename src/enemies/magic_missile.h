#pragma once
// The Warlock's homing missile: launched sideways, it turns onto the archer at a limited rate and bursts
// on arrival (or when an arrow strikes it, harmlessly). Its burst is a pooled effect that goes back to its
// pool by itself once its particles have died out.
#include "combat/arrow.h"
#include "platform/behaviour.h"
#include "platform/effects.h"

class Warlock;

class MagicMissile : public platform::Behaviour, public ArrowStrikeable {
  public:
    /// World units per second.
    static constexpr float SPEED = 6;
    /// Radians per second the heading may turn towards the target.
    static constexpr float TURN_RATE = 2;

    /// The archer's position + (0, 0.5, 0), taken when the missile object is made.
    platform::Vector3 targetPos{};
    /// Current heading, radians; moves along the number line (no wrap-around).
    float angle = 0;
    float targetAngle = 0;
    double damage = 0;
    Warlock* owner = nullptr;
    /// The streak behind it; cleared on every take so a reused missile draws no line from its last place.
    platform::TrailEffect* trail = nullptr;

    /// Arms the missile: side +1 launches it down-left (250°), −1 up-left (150°).
    void Initialize(int side, double damage, Warlock* owner);
    /// Reached the archer: bursts, then hurts the archer unless its caster is dead.
    void OnHit();
    /// Bursts without harm: back to the pool, and a burst effect where it was.
    void Explode();
    /// Deactivates the object (taken from the pool, it is activated by its taker).
    void Restart();
    void OnStruckByArrow(Arrow& arrow) override;

  protected:
    void Awake() override;
    void Update() override;
};

/// On the missile's burst effect: returns it to its pool once its particles have stopped.
class DestroyMagicMissileExplosion : public platform::Behaviour {
  public:
    platform::ParticleEffect* effect = nullptr;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool started = false;
};
