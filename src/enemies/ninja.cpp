/*
 * Drives an enemy that walks until it meets a band of x ahead of the player, then alternates
 * between ballistic hops inside that band and standing still. FixedUpdate owns the motion: it
 * integrates `velocity` into `pos` and copies that to the transform, so a position change made
 * elsewhere must also reach `pos`. Shots run on a separate path: StartFall, raised by the
 * animation during a jump, plays the throw, and the Shoot event releases the star. Without a
 * skeleton it still hops but throws nothing.
 */
#include "enemies/ninja.h"

#include <algorithm>

#include "combat/custom_physics_manager.h"
#include "enemies/pool_manager.h"
#include "enemies/shuriken.h"
#include "platform/time.h"

using namespace platform;

// Called only by Start and Restart, so the band stays put when the player moves later.
void Ninja::SetBand() {
    float x = PlayerPosition().x;
    jumpFrom = x + 5;
    jumpTo = x + 9.4f;
}

void Ninja::Start() {
    Enemy::Start();
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    currentState = State::Running;
    SetBand();
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
}

void Ninja::Restart() {
    SetBand();
    Enemy::Restart();
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    currentState = State::Running;
}

void Ninja::FixedUpdate() {
    if (isDead) return;
    float step = Time::FIXED_DELTA_TIME;
    if (currentState == State::Jumping) velocity.y += CustomPhysicsManager::Gravity() * step;
    if (currentState == State::Idle) {
        // Measured from take-off, so time in the air counts towards the wait.
        if (Time::Now() >= lastJumpAttackTime + timeBetweenAttacks) JumpAndAttack();
        return;
    }
    pos += velocity * step;
    transform().SetPosition({pos.x, pos.y, 0});
    if (currentState == State::Running) {
        if (transform().position().x <= jumpTo) JumpAndAttack();
    } else if (currentState == State::Jumping && pos.y <= 0) {
        pos.y = 0;
        // Only the vertical part is cleared. The horizontal speed stays, but Idle returns before
        // moving and the next jump overwrites it.
        velocity.y = 0;
        transform().SetPosition({pos.x, 0, 0});
        ChangeState(State::Idle);
    }
}

float Ninja::CalculatedSpeed(float jumpPoint) const {
    return (jumpPoint - transform().position().x) / JUMP_SECONDS;
}

void Ninja::JumpAndAttack() {
    ChangeState(State::Jumping);
    lastJumpAttackTime = Time::Now();
    isMaxReached = false;
    float x = transform().position().x, m = minJumpDistance, big = maxJumpDistance;
    bool preferLeft = ActionInt(0, 2) == 0;
    // With a band of 5 to 9.4 and x = 9.4, a jump right is closed (10.4 is past 9.4), so it goes
    // left even if right was drawn, landing between 6.9 and 8.4.
    bool canLeft = x - m > jumpFrom, canRight = x + m < jumpTo;
    // The preferred side when it is open, the other one otherwise (unchecked: the band is wide enough).
    bool left = preferLeft ? canLeft : !canRight;
    float landing = left ? ActionRange(std::max(x - big, jumpFrom), x - m)
                         : ActionRange(x + m, std::min(x + big, jumpTo));
    velocity = {CalculatedSpeed(landing), attackJumpSpeed};
}

void Ninja::ChangeState(State newState) {
    State old = currentState;
    currentState = newState;
    if (!skeletonAnimation) return;
    if (newState == State::Jumping) {
        skeletonAnimation->state.SetAnimation("NinjaJump", false);
    } else if (newState == State::Idle) {
        if (old == State::Jumping) skeletonAnimation->state.SetAnimation("NinjaFallGround", false);
        skeletonAnimation->state.AddAnimation("NinjaIdle", true, 0.3f);
    }
}

void Ninja::ThrowShuriken() {
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("NinjaFall", false);
}

void Ninja::OnAnimationEvent(const EventKey& e) {
    if (isDead) return;
    if (e.name == "StartFall" && currentState == State::Jumping) {
        isMaxReached = true;
        ThrowShuriken();
    } else if (e.name == "Shoot") {
        Release();
    }
}

void Ninja::Release() {
    PoolManager* pools = PoolManager::instance;
    if (!pools) return;
    Vector3 aim = PlayerCenter() + Vector3{0, ActionRange(-0.2f, 0.2f), 0};
    Vector3 from = firePos ? firePos->position() : transform().position();
    Shuriken* star = pools->GetShuriken(from, transform().rotation());
    if (!star) return;
    star->damage = finalDamage;
    Vector3 d = aim - from;
    float length = d.Magnitude();
    // A star that starts on its target has no direction, so it flies left instead of dividing by
    // zero.
    Vector2 dir = length > 1e-6f ? Vector2{d.x / length, d.y / length} : Vector2{-1, 0};
    star->velocity = dir * shurikenSpeed;
}

void Ninja::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyNinja(this);
}
