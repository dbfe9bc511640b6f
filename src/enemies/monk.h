#pragma once
// The staff monk: reaching its stop distance it starts a looping flurry and strikes once per loop for the
// rest of its life (timeBetweenAttacks is not used). Authored values: damage 4, maxHp 28, velocity
// (-1.3, 0), stop distance 1.1-1.6.
#include "enemies/melee_enemy.h"

class Monk : public MeleeEnemy {
  public:
    void SendToPool() override;
    /// Attacking plays the flurry looping; Idle only stores the state (the loop goes on).
    void ChangeState(State newState) override;

  protected:
    Moves GetMoves() const override { return {"MonkAttack", "", 0.0f, 180, 219}; }
    void OnStrike() override;
};
