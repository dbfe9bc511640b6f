// Transitional: the player's set-up only. The draw, shot, hits, dodge, revive and relic rules are being
// built on the "run" branch and replace this file.
#include "combat/player_manager.h"

#include "items/player_stats.h"
#include "services/remote_config_manager.h"

void PlayerManager::Awake() {
    instance = this;
    isPlayer = true;
    maxHp = PlayerStats::maxHp * RemoteConfigManager::playerHpMultiplier;
    Character::Awake();
}

void PlayerManager::Start() {
    Character::Start();
    currentHp = maxHp;
    isReady = true;
}

void PlayerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerManager::Update() { Character::Update(); }
void PlayerManager::ChangeState(State newState) { currentState = newState; }
void PlayerManager::OnSceneLoaded() {}
bool PlayerManager::GotHit(double damage, platform::Vector3 bleedPos, float bleedRotation, DamageType damageType,
                           bool canBeDodged, platform::Color fadeColor) {
    return Character::GotHit(damage, bleedPos, bleedRotation, damageType, canBeDodged, fadeColor);
}
void PlayerManager::GotHit(double damage, DamageType damageType, bool canBeDodged, platform::Color fadeColor) {
    Character::GotHit(damage, damageType, canBeDodged, fadeColor);
}
void PlayerManager::Die() { Character::Die(); }
