#pragma once
// What the two marksmen share: walk in by `velocity`, stop at a distance spread once per object, and aim
// each shot by the flat-ground range equation for a drawn elevation. The kinds draw and release.
#include "enemies/enemy.h"

class Marksman : public Enemy {
  public:
    enum class State { Running = 0, Attacking = 1 };

    State currentState = State::Running;
    platform::Vector2 pos{};
    /// Stop distance, offset once per object by a draw from [-randomInterval, randomInterval] (editor-set).
    float distanceBetweenPlayerToStop = 7;
    float randomInterval = 1;
    /// Bounds of the pause between shots, seconds (editor-set).
    float minCd = 2, maxCd = 3.5f;
    /// Elevation of the current shot, degrees.
    float drawAngle = 0;

    /// The launch speed that carries a shot `dx` units over flat ground at `thetaDegrees` of elevation
    /// under `gravity` (negative): sqrt(-dx * g / sin 2θ), in single precision. NaN when there is none
    /// (gravity not negative, θ outside (0°, 90°) or dx negative).
    static float LaunchSpeed(float dx, float thetaDegrees, float gravity);

    void Restart() override;
    void Die() override;
    /// Draws and aims the next shot (unless dead); the kind's animation releases it.
    virtual void StartAttack() = 0;

  protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// Each frame while Attacking (the ranger aims its bow arm).
    virtual void WhileAttacking() {}
    /// Schedules StartAttack after a pause drawn from [minCd, maxCd].
    void ScheduleNextShot();
};
