/*
 * Walks an enemy towards the player and then keeps it striking, as a small state machine fed by
 * animation events. Step events move it while Running, and FixedUpdate switches it to Attacking
 * once it is near enough. The attack event deals the hit and switches to Idle, whose delayed call
 * leads back to Attacking. Only Start and Restart return it to Running, so it does not walk again
 * within a life.
 */
#include "enemies/zombie.h"

#include "combat/player_manager.h"
#include "enemies/pool_manager.h"
#include "platform/random.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Zombie::Start() {
    Enemy::Start();
    if (skeletonAnimation) {
        skeletonAnimation->SetTimeScale(ActionRange(1.4f, 1.6f));
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
    }
    currentState = State::Running;
}

void Zombie::Restart() {
    Enemy::Restart();
    if (skeletonAnimation) skeletonAnimation->SetTimeScale(ActionRange(1.4f, 1.6f));
    currentState = State::Running;
    // A strike still scheduled from an earlier life would throw the new one out of Running. The
    // name must match the one passed to Invoke in ChangeState.
    CancelInvoke("StartAttackAnimation");
    // A summoned zombie starts below the ground and rises onto the ground line a moment later.
    Invoke("LatePlacement", 0.1f, [this] {
        // The position is read when the delay ends, so a step taken meanwhile keeps its x; only y
        // and z are forced to 0.
        Vector3 p = transform().position();
        transform().SetPosition({p.x, 0, 0});
    });
    if (skeletonAnimation) skeletonAnimation->state.AddAnimation("ZombieWalk", true, 1);
}

void Zombie::FixedUpdate() {
    if (currentState != State::Running || isDead) return;
    Vector3 p = transform().position(), player = PlayerPosition();
    // The distance counts height as well as x, so a zombie below the ground line measures as
    // farther away.
    if (Vector2::Distance({p.x, p.y}, {player.x, player.y}) <= distanceBetweenPlayerToStop)
        ChangeState(State::Attacking);
}

void Zombie::ChangeState(State newState) {
    currentState = newState;
    if (newState == State::Attacking) {
        if (skeletonAnimation) {
            skeletonAnimation->state.SetAnimation("ZombieAttack", false);
            skeletonAnimation->state.AddAnimation("ZombieIdle", true, 1.5f);
        }
        if (SoundManager::instance) SoundManager::instance->PlayZombieAttack();
    } else if (newState == State::Idle) {
        Invoke("StartAttackAnimation", timeBetweenAttacks, [this] { StartAttackAnimation(); });
    }
}

void Zombie::OnAnimationEvent(const EventKey& e) {
    if (isDead) return;
    // The state check drops a step event that arrives after the stop, which would carry the zombie
    // past its stop distance.
    if (e.name == "ZombieStepEnd" && currentState == State::Running) {
        Vector3 p = transform().position();
        transform().SetPosition({p.x - STEP_LENGTH, p.y, p.z});
    } else if (e.name == "Attack") {
        if (PlayerManager* player = PlayerManager::instance) {
            float angle = static_cast<float>(Random::Range(180, 220));
            Vector3 at =
                player->centerPoint ? player->centerPoint->position() : player->transform().position();
            player->BlameNextHit(type);
            player->GotHit(finalDamage, at, angle, DamageType::NORMAL, true, Color(0, 0, 0, 0));
        }
        // Idle schedules the next strike, so this call keeps the cycle going even when there was
        // no player to hit. The wait thus runs from the moment of the hit, not from the start of
        // the animation.
        ChangeState(State::Idle);
        if (SoundManager::instance) SoundManager::instance->PlayZombieAttackOnHit();
    }
}

void Zombie::Die() {
    Enemy::Die();
}

void Zombie::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyZombie(this);
}
