/*
 * Hands the enemy to the pool after the base class's SendToPool; without a published manager,
 * pooling or sound is skipped.
 */
#include "enemies/berserker.h"

#include "enemies/pool_manager.h"
#include "presentation/sound_manager.h"

void Berserker::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyBerserker(this);
}

void Berserker::PlayStrikeSound() {
    if (SoundManager::instance) SoundManager::instance->PlayGenericEnemyAttack();
}
