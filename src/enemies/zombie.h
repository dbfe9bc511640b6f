#pragma once
// The zombie: shambles in by animation steps (each "ZombieStepEnd" moves it a fixed stride left, so its
// speed follows its animation speed), stops at a fixed distance and claws the player. What the
// Necromancer raises; its deaths never count for the stage nor heal the player. Authored values: damage 6,
// maxHp 16, stop distance 1.3, 2.2 s between strikes, animation speed 1.4-1.6.
#include "enemies/enemy.h"

class Zombie : public Enemy {
  public:
    enum class State { Running = 0, Attacking = 1, Idle = 2 };
    /// How far one walk step carries it, world units.
    static constexpr float STEP_LENGTH = 0.4087748f;

    State currentState = State::Running;
    /// Fixed stop distance and the Idle wait between strikes (editor-set).
    float distanceBetweenPlayerToStop = 1.3f;
    float timeBetweenAttacks = 2.2f;

    void Restart() override;
    void Die() override;
    void SendToPool() override;
    void ChangeState(State newState);
    void StartAttackAnimation() { ChangeState(State::Attacking); }

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
};
