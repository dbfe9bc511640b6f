/*
 * Runs a throw from animation events. StartAttack fixes the elevation in `drawAngle` and starts
 * the animation; the "Attack" event then calls Shoot, which solves the launch speed for that
 * angle, and "Reload" brings the hand spear back. Shoot therefore relies on StartAttack having run
 * before it.
 */
#include "enemies/amazon.h"

#include <cmath>

#include "combat/arrow.h"
#include "combat/custom_physics_manager.h"
#include "enemies/pool_manager.h"
#include "platform/engine.h"

using namespace platform;

void Amazon::Start() {
    Marksman::Start();
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
}

void Amazon::Restart() {
    Marksman::Restart();
    // A fade left from the previous life would otherwise keep overwriting the alpha set below.
    spearTween.Kill();
    if (spear) {
        spear->color = Color::White();
        spear->gameObject->SetActive(true);
    }
}

void Amazon::StartAttack() {
    if (isDead) return;
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("SpearmanAttack", false);
    drawAngle = static_cast<float>(ActionInt(13, 40));
    currentState = State::Attacking;
}

void Amazon::Shoot() {
    if (isDead || !PoolManager::instance) return;
    Vector3 from = spear ? spear->transform().position() : transform().position();
    if (spear) spear->gameObject->SetActive(false);
    Arrow* arrow = PoolManager::instance->GetArrow(this, from, 0, nullptr);
    if (arrow) {
        // Horizontal distance to cover, one unit short of the archer's position: an arrow at x 9
        // and an archer at x 1 give 7.
        float dx = arrow->transform().position().x - PlayerPosition().x - 1;
        float v = LaunchSpeed(dx, drawAngle, CustomPhysicsManager::Gravity());
        ArrowStats stats(finalDamage, 0, 0, 0, 0, 0, 0, 0);
        uint32_t mask = Engine::Current().physics->Layers().GetMask({"Player", "Obstacle"});
        // A NaN speed is replaced by 1, so the arrow never starts with an undefined velocity.
        arrow->Initialize(std::isnan(v) ? 1.0f : v, -drawAngle, mask, this, stats, true);
    }
    // Reached even when the pool gave no arrow, so one failed throw does not end the attacks.
    ScheduleNextShot();
}

void Amazon::OnAnimationEvent(const EventKey& e) {
    if (e.name == "Attack") {
        Shoot();
    } else if (e.name == "Reload" && spear && !isDead) {
        Renderer* s = spear;
        s->color = Color(1, 1, 1, 0);
        spearTween.Kill();
        spearTween = TweenTo([s] { return s->color.a; }, [s](float a) { s->color.a = a; }, 1, 0.4f);
        // The spear stays transparent for 0.3 s, then fades in over 0.4 s: fully visible 0.7 s
        // after the event.
        spearTween.SetDelay(0.3f);
        s->gameObject->SetActive(true);
    }
}

void Amazon::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroySpearman(this);
}
