#pragma once
// The axe berserker: fast and frail, strikes often. Authored values: damage 7, maxHp 22, velocity
// (-1.9, 0), stop distance 1.0-1.5, 1.0 s between strikes.
#include "enemies/melee_enemy.h"

class Berserker : public MeleeEnemy {
  public:
    void SendToPool() override;

  protected:
    Moves GetMoves() const override { return {"BerserkerAttack", "BerserkerIdle", 0.0f, 120, 180}; }
    void PlayStrikeSound() override;
};
