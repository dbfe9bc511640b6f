#pragma once
// The cleric: comes down from above the top of the view to a point of the sky in front of the archer,
// slowing as it nears it, then calls lightning down on the archer every `attackCooldown` (not dodgeable).
// A silence cuts a call short. Authored values: damage 10, maxHp 24, 4 s between calls.
#include "enemies/enemy.h"

class Cleric : public Enemy {
  public:
    enum class State { Descending = 0, Idle = 1, Attacking = 2 };

    State currentState = State::Descending;
    /// Seconds between two calls (editor-set).
    float attackCooldown = 4;
    /// Game time of the last change to Idle.
    float lastAttackTime = 0;
    platform::Vector2 pos{}, targetPos{};
    /// Corners of the area it descends into, set by SetPath.
    platform::Vector2 leftBottomPoint{}, rightTopPoint{};
    /// The halo shown while alive (editor-set).
    platform::GameObject* glow = nullptr;

    void Restart() override;
    void SendToPool() override;
    void Die() override;
    void Silence() override;
    /// Idle stamps `lastAttackTime` and queues the idle loop; Attacking plays the call once.
    void ChangeState(State newState);
    /// Puts it just above the top of the view at a random x 3-10 units in front of the archer, with a
    /// target straight below between the archer's height + 1 and 1.65 below the top.
    void SetPath();
    /// The lightning lands: the player's hit without a point.
    void Hit();

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
};
