/*
 * Runs the shared enemy clean-up before the pool takes the warrior back, and voices its strikes.
 */
#include "enemies/warrior.h"

#include "enemies/pool_manager.h"
#include "presentation/sound_manager.h"

void Warrior::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyHammer(this);
}

void Warrior::PlayStrikeSound() {
    if (SoundManager::instance) SoundManager::instance->PlayGenericEnemyAttack();
}
