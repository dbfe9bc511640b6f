/*
 * Drives a stationary caster through a timed coroutine and animation events. The coroutine only
 * starts animations; the move and the throw happen when those animations report their events back,
 * so the animation data decides the exact moment. Enabling the object starts the loop, a silence
 * stops it, and the end of the silence starts it afresh. Each teleport target is remembered and
 * steers the draw of the next one.
 */
#include "enemies/wizard.h"

#include <vector>

#include "combat/player_manager.h"
#include "enemies/fireball.h"
#include "enemies/pool_manager.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Wizard::Start() {
    Enemy::Start();
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
}

void Wizard::OnEnable() {
    RestartTp(false);
}

void Wizard::RestartTp(bool dontWait) {
    // Stopping the old routine first keeps a single loop running; two would interleave their
    // teleports and throws.
    if (IsRunning(tpCoroutine)) StopCoroutine(tpCoroutine);
    tpCoroutine = StartCoroutine(Tp(dontWait));
}

Routine Wizard::Tp(bool dontWait) {
    if (!dontWait) co_await WaitForSeconds{1.5f};
    while (true) {
        StartTeleport();
        // A full round lasts 4.5 to 6.5 s: this draw plus the fixed 1.5 s that follows the start
        // of the throw.
        co_await WaitForSeconds{ActionRange(3, 5)};
        StartAttack();
        co_await WaitForSeconds{1.5f};
    }
}

void Wizard::StartTeleport() {
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("WizardTpOut", false);
    if (SoundManager::instance) SoundManager::instance->PlayWizardTeleport();
}

void Wizard::Teleport() {
    transform().SetPosition(GetRandomPoint());
    if (!skeletonAnimation) return;
    skeletonAnimation->state.ClearTrack();
    skeletonAnimation->state.SetAnimation("WizardTpIn", false);
    skeletonAnimation->state.AddAnimation("WizardIdle", true, 0.5f);
}

Vector3 Wizard::GetRandomPoint() {
    Vector3 p = PlayerPosition();
    float top = TopOfView();
    // The far end of the area is the view's right edge: the body stays inside it.
    tpRightBottomPoint = p + Vector3{10 - BODY_REACH_RIGHT, 1.5f, 0};
    tpLeftTopPoint = {p.x + 3, p.y + top - 1.5f, p.z};
    float l = tpLeftTopPoint.x, r = tpRightBottomPoint.x, b = tpRightBottomPoint.y, t = tpLeftTopPoint.y;
    Vector3 target;
    // The first target of a life is drawn from the whole area, because previousTpPos may still
    // hold a place from an earlier life.
    if (!isTpBefore) {
        isTpBefore = true;
        float x = ActionRange(l, r);
        target = {x, ActionRange(b, t), 0};
    } else {
        float px = previousTpPos.x, py = previousTpPos.y, m = minimumTpDistance;
        // Candidates in a fixed order, each drawn (every draw consumes the stream) when its side is open.
        Vector3 candidates[4];
        int count = 0;
        // x is drawn in its own statement before y, which fixes the draw order. Four entries are
        // enough: the fallback adds one only when none of the four sides did.
        auto add = [&](float x0, float x1, float y0, float y1) {
            float x = ActionRange(x0, x1);
            candidates[count++] = {x, ActionRange(y0, y1), 0};
        };
        // With l = 3, r = 9, a last x of 6 and m = 1.5, the left strip is 3 to 4.5 and the right
        // one 7.5 to 9.
        if (px - m > l) add(l, px - m, b, t);
        if (px + m < r) add(px + m, r, b, t);
        if (py + m < t) add(l, r, py, t);
        if (py - m > b) add(l, r, b, t);
        if (count == 0) {
            // A minimum distance that closes every side: stay in the area rather than pick nothing.
            add(l, r, b, t);
        }
        target = candidates[ActionInt(0, count)];
    }
    // Stored before the shift to the feet, so the next draw compares like with like: for a body 2
    // high, a target at y 4 is stored as 4 and returned as 3.
    previousTpPos = target;
    // The area holds the wizard's middle; its rig stands on its feet.
    return target - Vector3{0, BodyHeight() * 0.5f, 0};
}

void Wizard::StartAttack() {
    if (isDead || !skeletonAnimation) return;
    skeletonAnimation->state.SetAnimation("WizardAttack", false);
    skeletonAnimation->state.AddAnimation("WizardIdle", true, 1);
}

void Wizard::ThrowFb() {
    if (!PoolManager::instance || !PlayerManager::instance) return;
    Vector3 from = fireballCreatePos ? fireballCreatePos->position() : transform().position();
    Fireball* fb = PoolManager::instance->GetFireball(from, 0);
    if (!fb) return;
    Vector3 d = PlayerCenter() - from;
    float length = d.Magnitude();
    // An offset of (-3, -4) has length 5 and gives (-0.6, -0.8), so at speed 5 the velocity is
    // (-3, -4). When both points coincide there is no direction to divide out, and the ball flies
    // left.
    Vector2 dir = length > 1e-6f ? Vector2{d.x / length, d.y / length} : Vector2{-1, 0};
    fb->velocity = dir * fbSpeed;
    fb->damage = finalDamage;
    if (SoundManager::instance) SoundManager::instance->PlayFireballCast();
}

void Wizard::OnAnimationEvent(const EventKey& e) {
    if (isDead) return;
    if (e.name == "TpOutComplete")
        Teleport();
    else if (e.name == "Shoot")
        ThrowFb();
}

void Wizard::Silence() {
    Enemy::Silence();
    if (IsRunning(tpCoroutine)) StopCoroutine(tpCoroutine);
    // Stopping the routine is not enough, since the move and the throw hang on events of the
    // animation already playing; idle takes its place.
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("WizardIdle", false);
}

void Wizard::UnSilence() {
    Enemy::UnSilence();
    // A wizard that died or was switched off while silenced must not start teleporting again.
    if (!isDead && gameObject->activeInHierarchy()) RestartTp(true);
}

void Wizard::Restart() {
    Enemy::Restart();
    isTpBefore = false;
}

void Wizard::Die() {
    Enemy::Die();
}

void Wizard::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyWizard(this);
}
