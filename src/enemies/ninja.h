#pragma once
// The ninja: walks in until it enters a band 5-9.4 units in front of the archer, then hops back and forth
// inside it under the stage's gravity, throwing a shuriken at the top of every jump and waiting
// `timeBetweenAttacks` on the ground between jumps. Authored values: damage 4, maxHp 18, velocity
// (-1.6, 0), jumps of 1-2.5 units, take-off speed 8.91, shuriken speed 9, 1.2 s between jumps.
#include "enemies/enemy.h"

class Ninja : public Enemy {
  public:
    enum class State { Running = 0, Jumping = 1, Idle = 2 };
    /// The flight time the take-off speed and gravity are tuned to, seconds.
    static constexpr float JUMP_SECONDS = 1.62f;

    State currentState = State::Running;
    platform::Vector2 pos{};
    /// Seconds on the ground between jumps (editor-set).
    float timeBetweenAttacks = 1.2f;
    /// Horizontal length of a jump (editor-set).
    float minJumpDistance = 1, maxJumpDistance = 2.5f;
    /// Game time of the last take-off.
    float lastJumpAttackTime = 0;
    /// Upward speed at take-off and the shuriken's speed, world units per second (editor-set).
    float attackJumpSpeed = 8.91f;
    float shurikenSpeed = 9;
    /// The band of x it jumps in: the archer's x + 5 and + 9.4.
    float jumpFrom = 0, jumpTo = 0;
    /// The top of the current jump has passed.
    bool isMaxReached = false;
    /// Where shuriken start (editor-set).
    platform::Transform* firePos = nullptr;

    void Restart() override;
    void SendToPool() override;
    /// Jumping plays the jump; Idle plays the landing (after a jump) and queues the idle loop.
    void ChangeState(State newState);
    /// Takes off towards a landing point inside the band, preferring the side a draw picks.
    void JumpAndAttack();
    /// The horizontal speed that covers the way to `jumpPoint` in JUMP_SECONDS.
    float CalculatedSpeed(float jumpPoint) const;
    /// Plays the throw at the top of the jump; its "Shoot" event lets the star go.
    void ThrowShuriken();

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
    void SetBand();
    void Release();
};
