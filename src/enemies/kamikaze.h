#pragma once
// The kamikaze: flies in on a computed arc that starts 11.4 units right of the archer and ends on him
// after `travelTime`, and explodes at its blast distance, hurting every character within 2 units, itself
// and other enemies included. Killing it, or striking its bomb, sets the blast off where it is. Authored
// values: damage 14, maxHp 8, blast distance 0.8-1.2, 3.4 s of flight.
#include "enemies/enemy.h"

class Kamikaze : public Enemy {
  public:
    enum class State { Running = 0, Attacking = 1, Idle = 2 };
    /// Characters this close to the bomb (2D, world units) are caught in the blast.
    static constexpr double BLAST_RADIUS = 2;

    /// Stays Running during the flight.
    State currentState = State::Running;
    float minStopDistance = 0.8f, maxStopDistance = 1.2f;
    /// The distance to the archer at which it explodes; drawn once per object.
    float stopDistance = 0;
    /// The wait of the strike reaction (Idle to the next strike).
    float timeBetweenAttacks = 2;
    platform::Vector2 pos{};
    /// Start, start velocity, start time and vertical acceleration factor of the arc.
    platform::Vector2 initialPos{}, initialVelocity{};
    float timeCreated = 0;
    float gravityScale = 0;
    /// Seconds from the start of the arc to the archer (editor-set).
    float travelTime = 3.4f;
    /// The blast has happened in this life.
    bool exploded = false;

    void Restart() override;
    void SendToPool() override;
    /// Hides the bomb, dies as every enemy does, and explodes where it is.
    void Die() override;
    /// Once per life: the blast at the bomb, hurting every character within BLAST_RADIUS (itself too,
    /// which its health of 1 does not survive); those it kills fly apart.
    void Explode();
    /// Every living enemy of the live list, then the player, within `radius` of the bomb.
    std::vector<Character*> GetCharactersInRadius(double radius) const;
    /// Idle waits `timeBetweenAttacks` and strikes again; Attacking plays the strike.
    void ChangeState(State newState);
    /// Its arc from now, with a start height drawn from the global generator.
    void SetArc();

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
    platform::Vector3 BombPosition() const;
};
