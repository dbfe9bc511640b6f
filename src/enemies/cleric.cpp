/*
 * Brings a caster in from above the view, eases it down to a point in front of the player, then
 * calls lightning again and again while it lives. FixedUpdate drives Descending to Idle to
 * Attacking; the animation's "Attack" event, not a timer, releases the bolt, schedules Hit and
 * returns the state to Idle. Restart draws a new path for a reused object.
 */
#include "enemies/cleric.h"

#include <algorithm>

#include "combat/player_manager.h"
#include "enemies/pool_manager.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Cleric::Start() {
    Enemy::Start();
    currentState = State::Descending;
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
    SetPath();
}

void Cleric::SetPath() {
    Vector3 p = PlayerPosition();
    float top = TopOfView();
    leftBottomPoint = {p.x + 3, p.y + 1};
    // The far end of the area is the view's right edge: the body stays inside it.
    rightTopPoint = {p.x + 10 - BODY_REACH_RIGHT, p.y + top - 1.65f};
    float x = ActionRange(p.x + 3, rightTopPoint.x);
    pos = {x, top + 0.2f};
    transform().SetPosition({pos.x, pos.y, 0});
    // In a low view the upper corner can lie below the lower one: with the player at y 0 and the
    // top at 2, the corners are 1 and 0.35, so they are sorted before the draw.
    float low = std::min(leftBottomPoint.y, rightTopPoint.y),
          high = std::max(leftBottomPoint.y, rightTopPoint.y);
    // The band holds the cleric's middle; its rig stands on its feet.
    targetPos = {x, ActionRange(low, high) - BodyHeight() * 0.5f};
}

void Cleric::Restart() {
    Enemy::Restart();
    if (glow) glow->SetActive(true);
    SetPath();
    currentState = State::Descending;
    // A strike scheduled in the last life must not land in this one.
    CancelInvoke("Hit");
    Vector3 p = transform().position();
    pos = {p.x, p.y};
}

void Cleric::FixedUpdate() {
    if (isDead) return;
    float step = Time::FIXED_DELTA_TIME;
    if (currentState == State::Descending) {
        // Eases in: a share of the remaining way each step, plus a small steady pull to arrive exactly.
        pos += (targetPos - pos) * std::clamp(step, 0.0f, 1.0f);
        Vector2 left = targetPos - pos;
        // With a step of 0.02 and 5 units to go, the easing covers 0.1 and the pull 0.002 more.
        // The snap within one pull ends the descent and keeps a zero d out of the division.
        float d = left.Magnitude(), pull = step / 10;
        pos = d <= pull ? targetPos : pos + left * (pull / d);
        transform().SetPosition({pos.x, pos.y, 0});
        if ((targetPos - pos).SqrMagnitude() < 1e-10f) ChangeState(State::Idle);
    } else if (currentState == State::Idle) {
        if (Time::Now() - lastAttackTime > attackCooldown && !isSilenced) ChangeState(State::Attacking);
    }
}

void Cleric::ChangeState(State newState) {
    currentState = newState;
    if (newState == State::Idle) {
        lastAttackTime = Time::Now();
        // Queued rather than set, so that the rest of the attack animation plays out after its
        // event.
        if (skeletonAnimation) skeletonAnimation->state.AddAnimation("ClericIdle", true, 0);
    } else if (newState == State::Attacking) {
        if (skeletonAnimation) skeletonAnimation->state.SetAnimation("ClericAttack", false);
    }
}

void Cleric::OnAnimationEvent(const EventKey& e) {
    if (isDead || e.name != "Attack" || currentState != State::Attacking) return;
    if (PlayerManager* player = PlayerManager::instance) {
        ReplayEffect(player->lightningImpactEffect);
        ReplayEffect(player->lightningDropEffect);
    }
    // The bolt falls from above the view onto the archer, so that the call is seen.
    if (PoolManager::instance) {
        Vector3 at = PlayerPosition();
        PoolManager::instance->ProcLightningBolt({at.x + 0.3f, TopOfView() + 0.5f, 0},
                                                 at + Vector3{0, 0.5f, 0});
    }
    Invoke("Hit", 0.1f, [this] { Hit(); });
    if (SoundManager::instance) SoundManager::instance->PlayClericLightning();
    ChangeState(State::Idle);
}

void Cleric::Hit() {
    if (PlayerManager* player = PlayerManager::instance) {
        // The damage is read as the bolt lands, so a Weaken since the release still lowers it.
        player->BlameNextHit(type);
        player->GotHit(finalDamage, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    }
}

void Cleric::Silence() {
    Enemy::Silence();
    // This cuts only a cast that has not reached its event; after that the state is already Idle
    // and the pending Hit still lands.
    CutCastShort(*this, State::Attacking, "ClericIdle");
}

void Cleric::Die() {
    Enemy::Die();
    if (glow) glow->SetActive(false);
}

void Cleric::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyCleric(this);
}
