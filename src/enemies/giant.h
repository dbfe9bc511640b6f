#pragma once
// The club giant: slow, huge and tough; waits before its first strike, shakes the camera with every
// footfall ("giantStep") and every strike. Authored values: damage 22, maxHp 110, velocity (-0.6, 0),
// stop distance 1.8-2.3, 3.0 s between strikes.
#include "enemies/melee_enemy.h"
#include "platform/tween.h"

class Giant : public MeleeEnemy {
  public:
    /// The running camera shake.
    platform::TweenHandle shakeTween;

    void SendToPool() override;
    /// Settles the camera before dying: a shake cut short would leave the view shoved aside for the rest
    /// of the stage.
    void Die() override;

  protected:
    Moves GetMoves() const override { return {"GiantAttack", "GiantIdle", 1.0f, 180, 219}; }
    void OnReachedStopDistance() override { ChangeState(State::Idle); }
    void OnAnimationEvent(const platform::EventKey& e) override;
    void OnStrike() override;
};
