/*
 * Walks the necromancer to its stop distance and then raises zombies at intervals. FixedUpdate
 * advances pos, and Update copies it to the transform and tests the distance. Standing in Idle, it
 * checks the summon timer each frame; a cast moves it to Summonning, and the animation's
 * "SpawnZombies" event raises the zombie and returns it to Idle.
 */
#include "enemies/necromancer.h"

#include "core/run_state.h"
#include "enemies/enemy_roster.h"
#include "enemies/pool_manager.h"
#include "enemies/zombie.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Necromancer::Start() {
    Enemy::Start();
    // The walk counts towards the first wait: if it takes longer than timeBetweenSummon, the first
    // cast follows as soon as the necromancer stands idle.
    lastSummonTime = Time::Now();
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    currentState = State::Running;
    stopDistance = ActionRange(minStopDistance, maxStopDistance);
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
}

void Necromancer::Restart() {
    Enemy::Restart();
    if (stopDistance == 0) stopDistance = ActionRange(minStopDistance, maxStopDistance);
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    lastSummonTime = Time::Now();
    currentState = State::Running;
}

void Necromancer::FixedUpdate() {
    if (currentState == State::Running && !isDead) pos += velocity * Time::FIXED_DELTA_TIME;
}

void Necromancer::Update() {
    Enemy::Update();
    if (isDead) return;
    if (currentState == State::Running) {
        transform().SetPosition({pos.x, pos.y, 0});
        Vector3 p = transform().position(), player = PlayerPosition();
        if (Vector2::Distance({p.x, p.y}, {player.x, player.y}) <= stopDistance) {
            velocity = {0, 0};  // it stands from now on
            ChangeState(State::Idle);
        }
    } else if (currentState == State::Idle && !RunState::Current().isFinished) {
        CheckSummonTime();
    }
}

void Necromancer::CheckSummonTime() {
    // Silence holds back the cast but not the clock, so the wait goes on running out meanwhile.
    if (Time::Now() >= lastSummonTime + timeBetweenSummon && !isSilenced) ChangeState(State::Summonning);
}

void Necromancer::ChangeState(State newState) {
    State old = currentState;
    currentState = newState;
    if (!skeletonAnimation) {
        if (newState == State::Summonning) lastSummonTime = Time::Now();
        return;
    }
    if (newState == State::Idle) {
        // After a cast "NecroIdle" is already queued; setting it here as well would cut off the
        // rest of the cast animation.
        if (old == State::Running) skeletonAnimation->state.SetAnimation("NecroIdle", true);
    } else if (newState == State::Summonning) {
        skeletonAnimation->state.SetAnimation("NecroCast", false);
        skeletonAnimation->state.AddAnimation("NecroIdle", true, 2.5f);
        // The next wait runs from the start of the cast, not from the moment the zombie appears.
        lastSummonTime = Time::Now();
    }
}

void Necromancer::OnAnimationEvent(const EventKey& e) {
    // The state test keeps a late event from raising a zombie once the necromancer has left the
    // cast.
    if (isDead || e.name != "SpawnZombies" || currentState != State::Summonning) return;
    SpawnZombie();
    if (SoundManager::instance) SoundManager::instance->PlayNecromancerSummon();
    ChangeState(State::Idle);
}

void Necromancer::SpawnZombie() {
    PoolManager* pools = PoolManager::instance;
    if (!pools) return;
    float r = ActionRange(-0.15f, 0.15f);
    Vector3 at = summonPoint ? summonPoint->position() : transform().position() + Vector3{-1, 0, 0};
    // The zombie starts 0.35 to 0.65 to the left of the point and 5 below it. Without a
    // summonPoint, a necromancer at (4, 0) gets one at x 2.35 to 2.65, y -5.
    Zombie* zombie = pools->GetZombie({at.x + r - 0.5f, at.y - 5, at.z}, zombieRotation, false);
    if (!zombie) return;
    // Straight into the live list: no cap and no pacing for the raised.
    EnemyRoster* roster = EnemyRoster::Published();
    if (roster && roster->enemies) roster->enemies->push_back(zombie);
}

void Necromancer::Silence() {
    Enemy::Silence();
    CutCastShort(*this, State::Summonning, "NecroIdle");
}

void Necromancer::SendToPool() {
    // The shared clean-up comes first; handing the object to the pool is the last thing done with
    // it here.
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyNecromancer(this);
}
