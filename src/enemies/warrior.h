#pragma once
// The hammer warrior: the plain melee pattern. Authored values (see the template): damage 10, maxHp 30,
// velocity (-1.1, 0), stop distance 1.2-1.8, 2.0 s between strikes.
#include "enemies/melee_enemy.h"

class Warrior : public MeleeEnemy {
  public:
    void SendToPool() override;

  protected:
    Moves GetMoves() const override { return {"HammerAttack", "HammerIdle", 1.4f, 180, 219}; }
    void PlayStrikeSound() override;
};
