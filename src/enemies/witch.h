#pragma once
// The witch: hovers in at a random height, stops at a drawn horizontal distance and calls down lightning
// on the player every `timeBetweenAttacks` (not dodgeable). A silence cuts a cast short and postpones the
// next one. Also the hidden warm-up enemy, whose FakeEffect shows a harmless bolt. Authored values:
// damage 8, maxHp 20, velocity (-1.2, 0), stop distance 5-8, 3.5 s between strikes.
#include "enemies/enemy.h"
#include "platform/tween.h"

class Witch : public Enemy {
  public:
    enum class State { Running = 0, Attacking = 1, Idle = 2 };

    State currentState = State::Running;
    float minStopDistance = 5, maxStopDistance = 8;
    float timeBetweenAttacks = 3.5f;
    /// Game time of the last change to Idle.
    float lastAttackTime = 0;
    float stopDistance = 0;
    platform::Vector2 pos{};
    /// Where the bolt starts, and the glow of the casting hand (editor-set).
    platform::Transform* handTransform = nullptr;
    platform::Renderer* glow = nullptr;
    platform::TweenHandle glowTween;

    void Restart() override;
    void SendToPool() override;
    void Silence() override;
    void ChangeState(State newState);
    /// A fresh hover height between the player's height + 1 and 1.5 below the top of the view.
    void UpdatePosition();
    /// The bolt lands: the player's hit without a point.
    void Hit();
    /// The warm-up's harmless bolt at the player.
    void FakeEffect();

  protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
    void FireBolt();
    void HideGlow();
};
