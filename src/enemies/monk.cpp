/*
 * Adapts the melee pattern to an attack animation that loops by itself, so one change to Attacking
 * is enough for all later strikes.
 */
#include "enemies/monk.h"

#include "enemies/pool_manager.h"
#include "presentation/sound_manager.h"

void Monk::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyMonk(this);
}

void Monk::ChangeState(State newState) {
    currentState = newState;
    if (newState == State::Attacking && skeletonAnimation)
        skeletonAnimation->state.SetAnimation("MonkAttack", true);
}

void Monk::OnStrike() {
    if (isDead) return;
    StrikePlayer();
    if (SoundManager::instance) SoundManager::instance->PlayMonkAttack();
    // No timer is needed here: the running loop brings the next strike event.
    ChangeState(State::Idle);
}
