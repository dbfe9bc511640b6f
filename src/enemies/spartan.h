#pragma once
// The spartan: walks in with its shield at its side, raises it (collider and sweep) on entering hitting
// range, lowers it and turns it to the front when it starts attacking, and never raises it again in that
// life. Authored values: damage 12, maxHp 34, velocity (-1.0, 0), stop distance 1.3-1.9, 2.0 s between
// strikes.
#include "enemies/melee_enemy.h"

class Shield;

class Spartan : public MeleeEnemy {
  public:
    Shield* shield = nullptr;
    /// The shield has been raised since the last restart.
    bool isInScreen = false;
    /// The shield drawn facing front (attacking) and carried at the side (walking).
    platform::GameObject* shieldFront = nullptr;
    platform::GameObject* shieldSide = nullptr;

    void Restart() override;
    void Die() override;
    void SendToPool() override;

  protected:
    Moves GetMoves() const override { return {"SpartanAttack", "SpartanIdle", 1.0f, 120, 180}; }
    void PlayStrikeSound() override;
    void OnReachedStopDistance() override;
    void AfterWalkStep() override;
};
