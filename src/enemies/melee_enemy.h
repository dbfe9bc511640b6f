#pragma once
// The pattern shared by the ground melee kinds: walk in from the right by `velocity`, stop at a distance
// drawn once per object, strike the player on the attack animation's "Attack" event, wait
// `timeBetweenAttacks` in Idle and strike again, until death. Each kind names its animations, its idle
// delay, its bleed angles and its strike sound, and may change what happens on reaching the stop distance.
#include "enemies/enemy.h"

class MeleeEnemy : public Enemy {
  public:
    enum class State { Running = 0, Attacking = 1, Idle = 2 };

    State currentState = State::Running;
    /// Bounds of the stop distance (world units from the player) and the Idle wait between strikes (s).
    float minStopDistance = 1.2f, maxStopDistance = 1.8f;
    float timeBetweenAttacks = 2.0f;
    /// This object's stop distance; 0 until drawn.
    float stopDistance = 0;
    /// The walking position, integrated each physics step.
    platform::Vector2 pos{};

    void Restart() override;
    /// Attacking plays the attack animation once; Idle queues the idle animation and schedules the next
    /// strike in `timeBetweenAttacks`. Always stores the new state.
    virtual void ChangeState(State newState);
    /// The timed call that ends an Idle wait.
    void StartAttackAnimation() { ChangeState(State::Attacking); }

  protected:
    /// What a kind changes in the pattern.
    struct Moves {
        const char* attack;  // attack animation, played once
        const char* idle;    // idle animation, queued looping
        float idleDelay;     // its start delay after the attack's start (0: when the attack ends)
        int bleedMin;        // bleed angle, whole degrees in [bleedMin, bleedMax]
        int bleedMax;
    };
    virtual Moves GetMoves() const = 0;
    /// The strike's sound when it was not dodged (kinds with other rules override OnStrike).
    virtual void PlayStrikeSound() {}

    void Start() override;
    void FixedUpdate() override;
    /// The walking step reached the stop distance (default: Attacking).
    virtual void OnReachedStopDistance() { ChangeState(State::Attacking); }
    /// Called after the walking step of every physics step while Running (shield-bearers raise shields).
    virtual void AfterWalkStep() {}
    /// Animation events; "Attack" runs OnStrike.
    virtual void OnAnimationEvent(const platform::EventKey& e);
    /// The strike frame: hit the player, sound if not dodged, then Idle.
    virtual void OnStrike();
    /// Hits the player at its centre point with `finalDamage`; false when dodged or when there is no player.
    bool StrikePlayer();
    void DrawStopDistance();
};
