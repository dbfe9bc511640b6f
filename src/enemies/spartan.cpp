/*
 * Ties the shield to the stages of one life: AfterWalkStep raises it once the spartan is near
 * enough to the archer, and reaching the stop distance or dying lowers it. isInScreen is the latch
 * that makes the raising happen once, and Restart clears it for the next life.
 */
#include "enemies/spartan.h"

#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "enemies/shield.h"
#include "presentation/sound_manager.h"

void Spartan::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroySpartan(this);
}

void Spartan::PlayStrikeSound() {
    if (SoundManager::instance) SoundManager::instance->PlayGenericEnemyAttack();
}

// isInScreen is left set here, so a later walk step cannot raise the shield again.
void Spartan::OnReachedStopDistance() {
    if (shield) shield->Deactivate();
    if (shieldFront) shieldFront->SetActive(true);
    if (shieldSide) shieldSide->SetActive(false);
    ChangeState(State::Attacking);
}

void Spartan::AfterWalkStep() {
    if (isInScreen) return;
    if (transform().position().x < PlayerPosition().x + stage_rules::ARROW_HIT_MIN_DISTANCE) {
        if (shield) shield->Activate();
        isInScreen = true;
    }
}

void Spartan::Die() {
    Enemy::Die();
    if (shield) shield->Deactivate();
    isInScreen = false;
}

void Spartan::Restart() {
    MeleeEnemy::Restart();
    isInScreen = false;
    if (shieldFront) shieldFront->SetActive(false);
    if (shieldSide) shieldSide->SetActive(true);
    if (skeletonAnimation) skeletonAnimation->state.AddAnimation("SpartanRun", true, 1);
}
