#include "services/remote_config_manager.h"

void RemoteConfigManager::SetInitialValues() {
    adInterval = 60;
    playerReviveCount = 2;
    rateUsInterval = 5;
    relicRefreshCount = 2;
    enemyDamageMultiplier = 1;
    enemyHpMultiplier = 1;
    enemyMoveSpeedMultiplier = 1;
    playerHpMultiplier = 1;
    playerStaminaMultiplier = 1;
    is10Stage = true;
    isTutorialOn = true;
}

void RemoteConfigManager::Awake() {
    instance = this;
}

void RemoteConfigManager::Start() {
    SetInitialValues();
}

void RemoteConfigManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
