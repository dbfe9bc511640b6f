/*
 * Runs an archer enemy's shot from draw to release. StartAttack picks drawAngle, starts the
 * drawing animation and lets code drive the bow arm; the animation's "EndDraw" event then leads to
 * Shoot, which works out the launch speed for that same angle, looses the arrow and schedules the
 * next attack. FollowAnimation gives the arm back to the animation after a shot and on restart.
 */
#include "enemies/ranger.h"

#include <cmath>

#include "combat/bow.h"
#include "combat/custom_physics_manager.h"
#include "enemies/pool_manager.h"
#include "items/item.h"
#include "platform/engine.h"

using namespace platform;

namespace {
// A bow with no item: an enemy's bow has no equipment of its own.
const Item BLANK_BOW{};
}  // namespace

void Ranger::Start() {
    Marksman::Start();
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
    // One constant blank item is shared by all rangers' bows.
    if (bow) bow->bow = &BLANK_BOW;
    if (hand) handInitialLocalPos = hand->transform.localPosition;
}

void Ranger::FollowAnimation() {
    if (skeletonAnimation && bowPivotBone >= 0) skeletonAnimation->skeleton.SetDriven(bowPivotBone, false);
    // At rest the bow hangs upright, its belly towards the archer.
    if (bow) bow->transform().localRotation = 180;
}

void Ranger::Restart() {
    FollowAnimation();
    Marksman::Restart();
    if (bow) {
        bow->Restart();
        // The arrow's damage spans about 5% either side of finalDamage: 20 gives roughly 19 to 21.
        bow->finalMinDamage = finalDamage * static_cast<double>(0.95f);
        bow->finalMaxDamage = finalDamage * static_cast<double>(1.05f);
    }
    if (hand) hand->transform.localPosition = handInitialLocalPos;
}

void Ranger::WhileAttacking() {
    // The bow arm and the bow point along the shot (the rig faces left: 180° is straight at the archer).
    if (skeletonAnimation && bowPivotBone >= 0 && skeletonAnimation->skeleton.IsDriven(bowPivotBone))
        skeletonAnimation->skeleton.SetBoneWorldRotation(bowPivotBone, 180 - drawAngle);
    if (bow) bow->transform().localRotation = 180 - drawAngle;
}

void Ranger::StartAttack() {
    if (isDead) return;
    if (bow) bow->Draw(hand);
    if (skeletonAnimation) {
        skeletonAnimation->state.SetAnimation("EnemyBowDrawing", true);
        if (bowPivotBone >= 0) skeletonAnimation->skeleton.SetDriven(bowPivotBone, true);
    }
    // The angle and the driven flag must both be set before WhileAttacking, which poses the bone
    // only while it is driven.
    drawAngle = ActionRange(10, 60);
    currentState = State::Attacking;
    WhileAttacking();
}

void Ranger::Shoot() {
    if (isDead) return;
    float dx = transform().position().x - PlayerPosition().x;
    float v = LaunchSpeed(dx, drawAngle, CustomPhysicsManager::Gravity());
    float r = ActionRange(-1, 0);
    if (bow) {
        uint32_t mask = Engine::Current().physics->Layers().GetMask({"Player", "Obstacle"});
        // A NaN speed means no usable arc, so the arrow leaves at speed 1. Otherwise r, from -1 to
        // 0, trims the speed: with dx = 10 and r = -0.5 it drops by 0.2.
        bow->Shoot(std::isnan(v) ? 1.0f : v + dx * r / 25, drawAngle + 90, mask);
        bow->ChangeState(Bow::State::Idle);
    }
    FollowAnimation();
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("BowIdle", true);
    ScheduleNextShot();
}

void Ranger::OnAnimationEvent(const EventKey& e) {
    // Both checks drop an event that arrives when no draw is under way, so one draw gives one
    // shot.
    if (e.name == "EndDraw" && currentState == State::Attacking && bow &&
        bow->currentState == Bow::State::Drawing)
        Shoot();
}

void Ranger::Die() {
    Marksman::Die();
    if (bow) bow->Die();
}

void Ranger::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyArcher(this);
}
