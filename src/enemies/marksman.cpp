/*
 * Gives ranged enemies their walk, stop and shot timing. FixedUpdate advances pos, Update copies
 * it to the transform and calls StartAttack in range; the derived class must then set Attacking,
 * or the next frame starts another attack.
 */
#include "enemies/marksman.h"

#include <cmath>
#include <limits>

#include "platform/time.h"

using namespace platform;

float Marksman::LaunchSpeed(float dx, float thetaDegrees, float gravity) {
    // Dividing by 90 instead of 180 doubles the angle. For dx = 7, 45 degrees and gravity -10 the
    // sine is 1 and the speed sqrt(70), about 8.37.
    float s = std::sin(thetaDegrees * 3.14159265f / 90.0f);
    float arg = -dx * gravity / s;
    if (!(gravity < 0) || !(thetaDegrees > 0 && thetaDegrees < 90) || !(arg >= 0))
        return std::numeric_limits<float>::quiet_NaN();
    return std::sqrt(arg);
}

void Marksman::Start() {
    Enemy::Start();
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    currentState = State::Running;
    // Kept out of Restart, since adding a new offset in every life would make the distance drift.
    distanceBetweenPlayerToStop += ActionRange(-randomInterval, randomInterval);
}

void Marksman::Restart() {
    Enemy::Restart();
    CancelInvoke("StartAttack");
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    currentState = State::Running;
}

void Marksman::FixedUpdate() {
    if (currentState == State::Running && !isDead) pos += velocity * Time::FIXED_DELTA_TIME;
}

void Marksman::Update() {
    Enemy::Update();
    if (isDead) return;
    if (currentState == State::Attacking) {
        WhileAttacking();
        return;
    }
    transform().SetPosition({pos.x, pos.y, 0});
    Vector3 p = transform().position(), player = PlayerPosition();
    if (Vector2::Distance({p.x, p.y}, {player.x, player.y}) <= distanceBetweenPlayerToStop) {
        velocity = {0, 0};  // it stands from now on; whoever leads a shot at it must see that
        StartAttack();
    }
}

void Marksman::ScheduleNextShot() {
    Invoke("StartAttack", ActionRange(minCd, maxCd), [this] { StartAttack(); });
}

void Marksman::Die() {
    Enemy::Die();
    currentState = State::Running;
}
