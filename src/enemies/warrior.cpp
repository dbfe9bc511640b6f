#include "enemies/warrior.h"

#include "presentation/pool_manager.h"

void Warrior::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyHammer(this);
}

void Warrior::PlayStrikeSound() {
    // The generic enemy attack sound plays here once the sound manager exists.
}
