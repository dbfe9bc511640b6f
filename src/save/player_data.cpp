/*
 * Changes the player's progress record: level, experience and three currencies. GainXP turns
 * experience into levels through LevelUp, which grants talent points; the currency methods change
 * a balance and then notify their subscribers. The record may be a detached one, so IsLive guards
 * the steps that reach into the save manager.
 */
#include "save/player_data.h"

#include <cmath>
#include <limits>

#include "items/player_item_data.h"
#include "platform/log.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"

void PlayerData::Initialize() {
    *this = PlayerData{};
    currentLevel = 1;
    currentStage = 1;
    currentChapter = 1;
    maxChapter = 1;
    currentHp = -1.0;
    isFirstOpen = true;
    installVersion = 3.05f;
}

double PlayerData::GetNextLevelXP(double /*currentLevel*/) {
    return XP_PER_LEVEL;
}

// Compares addresses, so a copy with equal contents is not live.
bool PlayerData::IsLive() const {
    return SaveLoadManager::instance != nullptr && &SaveLoadManager::instance->playerData == this;
}

void PlayerData::GainXP(double xp) {
    if (currentLevel >= MAX_LEVEL) return;
    // A NaN added to currentXp would stay there and make the loop's comparison false from then on,
    // which would stop levelling.
    if (!std::isfinite(xp) || xp < 0.0) {
        platform::log::Warning("Experience gain of {} ignored", xp);
        return;
    }
    currentXp += xp;
    // One gain can cover several levels: below the cap, 2.5 times the threshold from zero gives
    // two levels and leaves half a threshold.
    while (currentXp >= GetNextLevelXP(currentLevel)) {
        LevelUp();
        // LevelUp has already zeroed the experience at the cap; the break keeps the subtraction
        // below from making it negative.
        if (currentLevel >= MAX_LEVEL) {
            currentXp = 0.0;
            break;
        }
        currentXp -= GetNextLevelXP(currentLevel);
    }
}

void PlayerData::LevelUp() {
    if (currentLevel >= MAX_LEVEL) return;
    currentLevel += 1;
    // Heirlooms follow the player; a detached record (no live store) has none to level.
    if (IsLive()) SaveLoadManager::instance->playerItemData.LevelUpHeirloomItems();
    // The level is raised first, so the grant is that of the new level: reaching 6 gives 2 points.
    unSpentTalentPoints += TalentsManager::GetTalentPointsEarned(currentLevel);
    if (currentLevel == MAX_LEVEL) currentXp = 0.0;
}

void PlayerData::GainGold(double amount) {
    if (!std::isfinite(amount)) {
        platform::log::Warning("Gold gain of {} ignored", amount);
        return;
    }
    gold += amount;
    OnGoldChanged.Notify();
}

void PlayerData::GainGems(int32_t amount) {
    // Summed in 64 bits so that the addition cannot overflow before the clamp.
    const int64_t sum = static_cast<int64_t>(gems) + amount;
    gems = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    OnGemsChanged.Notify();
    if (IsLive()) SaveLoadManager::instance->SavePlayerData();
}

void PlayerData::GainShards(double amount) {
    if (!std::isfinite(amount)) {
        platform::log::Warning("Shard gain of {} ignored", amount);
        return;
    }
    shards += amount;
    OnShardsChanged.Notify();
}

bool PlayerData::TryBuyWithGold(double amount) {
    // The negated comparison also refuses a NaN amount, which a plain test for "greater than"
    // would let through; TryBuyWithShards does the same.
    if (!(amount <= gold)) return false;
    gold -= amount;
    OnGoldChanged.Notify();
    return true;
}

bool PlayerData::TryBuyWithGems(int32_t amount) {
    if (gems < amount) return false;
    gems -= amount;
    OnGemsChanged.Notify();
    return true;
}

bool PlayerData::TryBuyWithShards(double amount) {
    if (!(amount <= shards)) return false;
    shards -= amount;
    OnShardsChanged.Notify();
    return true;
}
