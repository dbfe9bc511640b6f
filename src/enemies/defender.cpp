#include "enemies/defender.h"

#include "core/run_state.h"
#include "enemies/shield.h"
#include "presentation/pool_manager.h"

void Defender::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyDefender(this);
}

void Defender::PlayStrikeSound() {
    // The generic enemy attack sound plays here once the sound manager exists.
}

void Defender::AfterWalkStep() {
    if (isInScreen) return;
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
