#pragma once
// The defender: a tower shield raised on entering hitting range and kept up while it attacks with its
// spear; only arcing shots over the shield or the SHIELD_BREAKER relic get through. Authored values:
// damage 9, maxHp 40, velocity (-0.8, 0), stop distance 1.4-2.0, 2.4 s between strikes.
#include "enemies/melee_enemy.h"

class Shield;

class Defender : public MeleeEnemy {
  public:
    Shield* shield = nullptr;
    /// The shield has been raised since the last restart.
    bool isInScreen = false;

    void Restart() override;
    void Die() override;
    void SendToPool() override;

  protected:
    Moves GetMoves() const override { return {"DefenderAttack", "DefenderIdle", 1.5f, 120, 180}; }
    void PlayStrikeSound() override;
    void AfterWalkStep() override;
};
