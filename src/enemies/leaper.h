#pragma once
// The leaper: runs in, and at `distanceBetweenPlayerToStop` leaps onto the archer with a fixed velocity
// under the stage's gravity, then claws without pause for the rest of its life. Frost slows its run and
// its animation but never its leap. Authored values: damage 7, maxHp 20, velocity (-2.2, 0), leap at 4.2.
#include "enemies/enemy.h"

class Leaper : public Enemy {
  public:
    enum class State { Running = 0, Attacking = 1, Leaping = 2, Idle = 3 };
    /// The leap's take-off velocity, world units per second.
    static constexpr platform::Vector2 LEAP_VELOCITY{-5.3f, 4};

    State currentState = State::Running;
    platform::Vector2 pos{};
    /// The distance to the archer at which it leaps (editor-set).
    float distanceBetweenPlayerToStop = 4.2f;

    void Restart() override;
    void SendToPool() override;
    /// Frost: cyan, 70 % animation speed, and 70 % run speed unless it is in the air.
    void Slow() override;
    /// Leaping takes off with LEAP_VELOCITY at full animation speed; Attacking loops the claws (and puts it
    /// on the ground when it comes from the leap).
    void ChangeState(State newState);
    /// The leap animation has ended: Attacking.
    void LeapCompleted() { ChangeState(State::Attacking); }
    void StartAttackAnimation() { ChangeState(State::Attacking); }
    /// Kept for the animation's own event; the leap's motion is the physics step's.
    void Leap() {}

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
};
