/*
 * Walks an enemy up to the player and then repeats a cycle of strike and pause. FixedUpdate moves
 * it while Running and reports arrival through OnReachedStopDistance; the attack animation's
 * Attack event leads to OnStrike, which hits and sets Idle, and Idle's timer starts the next
 * attack. Derived classes supply the animations and numbers through GetMoves.
 */
#include "enemies/melee_enemy.h"

#include "combat/player_manager.h"
#include "platform/random.h"
#include "platform/time.h"

using namespace platform;

void MeleeEnemy::DrawStopDistance() {
    stopDistance = ActionRange(minStopDistance, maxStopDistance);
}

void MeleeEnemy::Start() {
    Enemy::Start();
    currentState = State::Running;
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    DrawStopDistance();
}

void MeleeEnemy::Restart() {
    Enemy::Restart();
    if (stopDistance == 0) DrawStopDistance();
    currentState = State::Running;
    // A timer left from the last life would start an attack during the new walk in.
    CancelInvoke("StartAttackAnimation");
    Vector3 p = transform().position();
    pos = {p.x, p.y};
}

void MeleeEnemy::FixedUpdate() {
    if (currentState != State::Running || isDead) return;
    pos += velocity * Time::FIXED_DELTA_TIME;
    transform().SetPosition({pos.x, pos.y, 0});
    Vector3 player = PlayerPosition();
    if (Vector2::Distance(pos, {player.x, player.y}) <= stopDistance) OnReachedStopDistance();
    AfterWalkStep();
}

void MeleeEnemy::ChangeState(State newState) {
    currentState = newState;
    // Without a skeleton only the state changes: no timer is set, so no further strike follows.
    if (!skeletonAnimation) return;
    Moves m = GetMoves();
    if (newState == State::Attacking) {
        skeletonAnimation->state.SetAnimation(m.attack, false);
    } else if (newState == State::Idle) {
        skeletonAnimation->state.AddAnimation(m.idle, true, m.idleDelay);
        Invoke("StartAttackAnimation", timeBetweenAttacks, [this] { StartAttackAnimation(); });
    }
}

void MeleeEnemy::OnAnimationEvent(const EventKey& e) {
    if (e.name == "Attack") OnStrike();
}

void MeleeEnemy::OnStrike() {
    if (isDead) return;
    if (StrikePlayer()) PlayStrikeSound();
    // Idle follows even when the hit did not count, or the cycle would end here.
    ChangeState(State::Idle);
}

bool MeleeEnemy::StrikePlayer() {
    PlayerManager* player = PlayerManager::instance;
    if (!player) return false;
    Moves m = GetMoves();
    // The + 1 turns the giant's 180 and 219 into Range(180, 220).
    float angle = static_cast<float>(Random::Range(m.bleedMin, m.bleedMax + 1));
    Vector3 at = player->centerPoint ? player->centerPoint->position() : player->transform().position();
    player->BlameNextHit(type);
    return player->GotHit(finalDamage, at, angle, DamageType::NORMAL, true, Color(0, 0, 0, 0));
}
