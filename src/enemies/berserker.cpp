#include "enemies/berserker.h"

#include "presentation/pool_manager.h"

void Berserker::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyBerserker(this);
}

void Berserker::PlayStrikeSound() {
    // The generic enemy attack sound plays here once the sound manager exists.
}
