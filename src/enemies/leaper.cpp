/*
 * Takes the leaper from its run through the leap to its claws. FixedUpdate adds velocity to pos
 * and copies pos to the transform, so pos leads and whatever places the object must update both.
 * Distance to the archer starts the leap, the "LeapCompleted" animation event ends it, and from
 * then on each "Attack" event deals damage.
 */
#include "enemies/leaper.h"

#include "combat/custom_physics_manager.h"
#include "combat/player_manager.h"
#include "core/palette.h"
#include "enemies/pool_manager.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Leaper::Start() {
    Enemy::Start();
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    currentState = State::Running;
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
}

void Leaper::Restart() {
    Enemy::Restart();
    currentState = State::Running;
    // The object must already stand at its new place when this runs; otherwise the run would start
    // from a stale position.
    Vector3 p = transform().position();
    pos = {p.x, p.y};
}

void Leaper::FixedUpdate() {
    if (isDead || currentState == State::Attacking || currentState == State::Idle) return;
    float step = Time::FIXED_DELTA_TIME;
    if (currentState == State::Leaping) velocity.y += CustomPhysicsManager::Gravity() * step;
    pos += velocity * step;
    transform().SetPosition({pos.x, pos.y, 0});
    // The state stays Leaping after the landing, so gravity pulls it down again in each later step
    // and this puts it back at 0.
    if (currentState == State::Leaping && pos.y <= 0) {
        // Down: it waits on the ground for the end of the leap animation.
        velocity = {0, 0};
        pos.y = 0;
        transform().SetPosition({pos.x, 0, 0});
    }
    if (currentState == State::Running) {
        Vector3 player = PlayerPosition();
        // Height counts in this distance: with the archer's point 2.5 above pos, a limit of 4.2 is
        // reached about 3.4 units away along the ground.
        if (Vector2::Distance(pos, {player.x, player.y}) <= distanceBetweenPlayerToStop)
            ChangeState(State::Leaping);
    }
}

void Leaper::ChangeState(State newState) {
    State old = currentState;
    currentState = newState;
    if (newState == State::Leaping) {
        if (skeletonAnimation) {
            // Lifts a frost slowdown, so that the animation and its "LeapCompleted" event keep
            // pace with the jump, which takes off at full speed.
            skeletonAnimation->SetTimeScale(1);
            skeletonAnimation->state.SetAnimation("LeaperJumpAttack", false);
        }
        velocity = LEAP_VELOCITY;
        if (SoundManager::instance) SoundManager::instance->PlayLeaperLeap();
    } else if (newState == State::Attacking) {
        if (skeletonAnimation) skeletonAnimation->state.AddAnimation("LeaperAttack", true, 0);
        // The animation may end before the fall does. FixedUpdate moves nothing while Attacking,
        // so without this the leaper would claw from mid-air.
        if (old == State::Leaping) {
            pos.y = 0;
            transform().SetPosition({pos.x, 0, 0});
        }
    }
}

void Leaper::OnAnimationEvent(const EventKey& e) {
    if (isDead) return;
    if (e.name == "LeapCompleted" && currentState == State::Leaping) {
        LeapCompleted();
    } else if (e.name == "Attack" && currentState == State::Attacking) {
        PlayerManager* player = PlayerManager::instance;
        if (!player) return;
        float angle = static_cast<float>(Random::Range(180, 220));
        player->BlameNextHit(type);
        player->GotHit(finalDamage, PlayerCenter(), angle, DamageType::NORMAL, true, Color(0, 0, 0, 0));
        if (SoundManager::instance) SoundManager::instance->PlayLeaperAttack();
    }
}

void Leaper::Slow() {
    // Without this guard a second frost hit would slow the run again: -2.2 becomes -1.54, then
    // -1.08.
    if (isSlowed) return;
    isSlowed = true;
    SetColor(palette::FROST);
    ApplyTint(palette::FROST);
    if (skeletonAnimation) skeletonAnimation->SetTimeScale(PlayerManager::FROST_ARROW_SLOW_PERCENTAGE);
    if (currentState != State::Leaping) velocity = velocity * PlayerManager::FROST_ARROW_SLOW_PERCENTAGE;
}

void Leaper::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyLeaper(this);
}
