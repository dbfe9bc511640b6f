/*
 * Ties the shield to the defender's life: raised once when the walk brings it within hitting
 * range, lowered on death, and ready to be raised again after a restart.
 */
#include "enemies/defender.h"

#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "enemies/shield.h"
#include "presentation/sound_manager.h"

void Defender::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyDefender(this);
}

void Defender::PlayStrikeSound() {
    if (SoundManager::instance) SoundManager::instance->PlayGenericEnemyAttack();
}

void Defender::AfterWalkStep() {
    if (isInScreen) return;
    // This is the limit IsBeyondHitRange uses, so the shield goes up just as hits start to count.
    if (transform().position().x < PlayerPosition().x + stage_rules::ARROW_HIT_MIN_DISTANCE) {
        if (shield) shield->Activate();
        isInScreen = true;
    }
}

void Defender::Die() {
    Enemy::Die();
    if (shield) shield->Deactivate();
    isInScreen = false;
}

void Defender::Restart() {
    isInScreen = false;
    MeleeEnemy::Restart();
}
