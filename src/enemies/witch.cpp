/*
 * Drives a ranged caster through three states. FixedUpdate walks it until it is near enough to the
 * player, Update starts a cast once the wait in Idle is over, and the animation's own events carry
 * the cast out: "Reload" raises the glow, "Shoot" fires the bolt and returns to Idle. The damage
 * follows the bolt through a delayed Hit.
 */
#include "enemies/witch.h"

#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Witch::Start() {
    Enemy::Start();
    currentState = State::Running;
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    lastAttackTime = Time::Now();
    UpdatePosition();
    stopDistance = ActionRange(minStopDistance, maxStopDistance);
}

// Keeps the current x and picks a new height between 1 above the player and 1.5 below the top of
// the view. With the player at 0, the top at 5 and a body 2 tall, the middle lands in 1 to 3.5 and
// the feet in 0 to 2.5. If the view is too low for the band, it shrinks to its lower edge.
void Witch::UpdatePosition() {
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    float low = PlayerPosition().y + 1, high = TopOfView() - 1.5f;
    // The band holds the witch's middle; its rig stands on its feet.
    pos.y = ActionRange(low, std::max(low, high)) - BodyHeight() * 0.5f;
    transform().SetPosition({pos.x, pos.y, 0});
}

void Witch::HideGlow() {
    // Killed first, or a fade still running would raise the alpha again after it is zeroed.
    glowTween.Kill();
    if (!glow) return;
    glow->gameObject->SetActive(false);
    glow->color.a = 0;
}

void Witch::Restart() {
    HideGlow();
    UpdatePosition();
    Enemy::Restart();
    if (stopDistance == 0) stopDistance = ActionRange(minStopDistance, maxStopDistance);
    currentState = State::Running;
    // Drops a hit still pending from the previous life, which would otherwise strike the player
    // after the reuse.
    CancelInvoke("Hit");
    if (skeletonAnimation) skeletonAnimation->state.AddAnimation("WitchIdle", true, 1);
}

void Witch::FixedUpdate() {
    if (currentState != State::Running || isDead) return;
    // `pos` is the master copy while running: it overwrites the transform each step, so moving the
    // witch from elsewhere means updating `pos` too.
    pos += velocity * Time::FIXED_DELTA_TIME;
    transform().SetPosition({pos.x, pos.y, 0});
    // Compares x alone, so height plays no part: with the player at -5 and a stop distance of 8,
    // it halts at x = 3 or less.
    if (transform().position().x - PlayerPosition().x <= stopDistance) ChangeState(State::Idle);
}

void Witch::Update() {
    Enemy::Update();
    if (RunState::Current().isFinished) return;
    if (currentState == State::Idle && !isSilenced && Time::Now() >= lastAttackTime + timeBetweenAttacks)
        ChangeState(State::Attacking);
}

void Witch::ChangeState(State newState) {
    currentState = newState;
    if (!skeletonAnimation) return;
    if (newState == State::Idle) {
        skeletonAnimation->state.AddAnimation("WitchIdle", true, 0);
        // The wait counts from entering Idle, not from the last shot, so arriving at the stop
        // distance also starts a full wait.
        lastAttackTime = Time::Now();
    } else if (newState == State::Attacking) {
        skeletonAnimation->state.SetAnimation("WitchAttack", false);
    }
}

void Witch::OnAnimationEvent(const EventKey& e) {
    if (isDead) return;
    if (e.name == "Reload") {
        if (!glow) return;
        glow->gameObject->SetActive(true);
        glowTween.Kill();
        Renderer* g = glow;
        glowTween = TweenTo([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, 1, 0.5f);
    } else if (e.name == "Shoot") {
        HideGlow();
        FireBolt();
        // The bolt and the impact effect show at once and the damage lands 0.1 seconds later; the
        // name is what Restart cancels by.
        Invoke("Hit", 0.1f, [this] { Hit(); });
        if (PlayerManager::instance) ReplayEffect(PlayerManager::instance->lightningImpactEffect);
        ChangeState(State::Idle);
        if (SoundManager::instance) SoundManager::instance->PlayWitchLightning();
    }
}

void Witch::FireBolt() {
    if (!PoolManager::instance) return;
    Vector3 from = handTransform ? handTransform->position() : transform().position();
    PoolManager::instance->ProcLightningBolt(from, PlayerPosition() + Vector3{0, 0.5f, 0});
}

void Witch::Hit() {
    if (PlayerManager* player = PlayerManager::instance) {
        // Must come before GotHit, so that the hit is put down to this enemy type.
        player->BlameNextHit(type);
        player->GotHit(finalDamage, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    }
}

// Shows the bolt and its impact without calling Hit or changing state, so no damage is dealt.
void Witch::FakeEffect() {
    if (PlayerManager::instance) ReplayEffect(PlayerManager::instance->lightningImpactEffect);
    HideGlow();
    FireBolt();
}

void Witch::Silence() {
    Enemy::Silence();
    CutCastShort(*this, State::Attacking, "WitchIdle");
}

void Witch::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyWitch(this);
}
