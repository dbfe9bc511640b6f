#pragma once
// The necromancer: walks in, stops at a drawn distance and raises a zombie every `timeBetweenSummon`
// (counted from its appearance). Its zombies join the live list directly, past the on-screen cap, and the
// stage waits for them. A silence cuts a summoning short. Authored values: damage 6, maxHp 26, velocity
// (-0.9, 0), stop distance 6-8, 6 s between summons.
#include "enemies/enemy.h"

class Necromancer : public Enemy {
  public:
    enum class State { Running = 0, Idle = 1, Summonning = 2 };

    State currentState = State::Running;
    platform::Vector2 pos{};
    float minStopDistance = 6, maxStopDistance = 8;
    /// Seconds between two summons (editor-set).
    float timeBetweenSummon = 6;
    /// Game time of the last summon (or of the appearance).
    float lastSummonTime = 0;
    /// This object's stop distance; 0 until drawn.
    float stopDistance = 0;
    /// The rotation raised zombies take (the zombie template's).
    float zombieRotation = 0;
    /// Where zombies rise, below the ground (editor-set).
    platform::Transform* summonPoint = nullptr;

    void Restart() override;
    void SendToPool() override;
    void Silence() override;
    /// Idle plays the idle loop when coming from Running; Summonning plays the cast and stamps the time.
    void ChangeState(State newState);
    /// Starts a summoning when its time has come and it is not silenced.
    void CheckSummonTime();

  protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
    void SpawnZombie();
};
