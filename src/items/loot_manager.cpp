/*
 * Creates items and works out what their stats are worth. A type and rarity, given or drawn, go to
 * GetItem, which has GetItemStats choose the stat kinds and CalculateValueFromLevel price each
 * one. The same value rule also accepts an upgrade count and a present value for stats that
 * already exist. Run rewards are additionally put into the loaded save's inventory; the other
 * makers only return the item.
 */
#include "items/loot_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/run_state.h"
#include "items/player_item_data.h"
#include "platform/log.h"
#include "platform/random.h"
#include "save/save_load_manager.h"
#include "services/analytics_service.h"

using platform::Random;

LootManager::~LootManager() {
    // Only the published manager clears the pointer, so destroying an older one leaves a newer
    // instance in place.
    if (instance == this) instance = nullptr;
}

void LootManager::Awake() {
    instance = this;
}

int LootManager::GetRarityLevelBonus(ItemRarity rarity) {
    // The bonus acts as extra levels in the stat formulas: a level 10 EPIC item is valued as level
    // 12. The level 25 thresholds test the plain level instead.
    switch (rarity) {
        case ItemRarity::COMMON:
            return 0;
        case ItemRarity::RARE:
            return 1;
        case ItemRarity::EPIC:
            return 2;
        case ItemRarity::HEIRLOOM:
            return 4;
        case ItemRarity::LEGENDARY:
            return 10;
        default:
            return 0;
    }
}

double LootManager::GetDismantleFactor(ItemRarity rarity) {
    switch (rarity) {
        case ItemRarity::RARE:
            // The single-precision 1.1 widens to about 1.10000002, so a double literal here would
            // shift the products slightly.
            return static_cast<double>(1.1f);
        case ItemRarity::EPIC:
            return 1.25;
        case ItemRarity::HEIRLOOM:
            return 0.0;
        default:
            return 1.0;
    }
}

int LootManager::GetRealLevel(int level, ItemRarity rarity) {
    return level + GetRarityLevelBonus(rarity);
}

float LootManager::GetMaxHp(int level, ItemRarity rarity) {
    // A level 5 RARE item has real level 6, giving 6 × 100 × 0.2 + 100 = 220.
    const float r = static_cast<float>(GetRealLevel(level, rarity));
    return r * static_cast<float>(baseMaxHp) * hpPercentagePerPlayerLevel + static_cast<float>(baseMaxHp);
}

// Adds the rarity's share to an already capped base value v, in steps of d. COMMON and LEGENDARY
// keep v, RARE draws from v upwards, EPIC draws from one full d higher, and HEIRLOOM takes the
// fixed value v + d + k·d. Because the cap sits in v, the result may exceed it.
double LootManager::HighLevelTier(float v, float d, int level, ItemRarity rarity, int upgradeAmount,
                                  double currentValue) {
    // Up to level 25 the present value is ignored: the stat is recomputed from level, rarity and
    // upgrades without a draw.
    if (level < 26) return v;
    // An upgrade or heirloom level-up of a high-level stat only adds a step; it never redraws.
    if (currentValue != 0.0) return currentValue + 0.01;
    // k grows from 0.04 at level 26 to 1 at level 50 and stays there; level 30 gives 1 − 20/25 =
    // 0.2.
    const float k = 1.0f - static_cast<float>(std::max(0, 50 - level)) / 25.0f;
    float x = v;
    switch (rarity) {
        case ItemRarity::RARE:
            x = Random::Range(v, v + k * d + 0.005f);
            break;
        case ItemRarity::EPIC:
            x = Random::Range(v + d, v + d + k * d + 0.005f);
            break;
        case ItemRarity::HEIRLOOM:
            x = v + d + k * d;
            break;
        default:
            break;
    }
    // Reached only when currentValue is 0. Three upgrades add 0.03 here, besides the part they
    // already have in v through the caller's fractional level.
    return static_cast<double>(static_cast<float>(upgradeAmount) * 0.01f) + static_cast<double>(x);
}

double LootManager::CalculateValueFromLevel(StatType statType, int level, ItemRarity rarity,
                                            int upgradeAmount, double currentValue, ItemType /*itemType*/) {
    const int r = GetRealLevel(level, rarity);
    // A level 10 RARE item with 5 upgrades has r = 11 and b = 12, so its AttackBonus is 0.12.
    const double b = r + upgradeAmount / 5.0;  // each upgrade is worth a fifth of a level
    const float bf = static_cast<float>(b);
    switch (statType) {
        case StatType::AttackBonus:
            return b * damageStatPerLevel;
        case StatType::AttackBonusAfter50:
            if (level <= 25) return 0.0;
            // Rarity counts here but upgrades do not: a level 26 EPIC item gets (28 − 25) × 0.02 =
            // 0.06.
            return static_cast<float>(r - 25) * damageStatAfter50;
        case StatType::FlatHp:
            // Level enters twice, so this grows faster than linearly: a level 10 COMMON item gives
            // 10 × 300 × 0.1 = 300.
            return b * GetMaxHp(level, rarity) * hpPercentageStatPerLevel;
        case StatType::HeadshotDamage:
            return HighLevelTier(std::min(1.0f, bf * headshotDamageStatPerLevel), 0.25f, level, rarity,
                                 upgradeAmount, currentValue);
        case StatType::CritChance:
            return HighLevelTier(std::min(0.25f, bf * critChanceStatPerLevel), 0.05f, level, rarity,
                                 upgradeAmount, currentValue);
        case StatType::CritDamage:
            return HighLevelTier(std::min(1.25f, bf * critDamageStatPerLevel), 0.3f, level, rarity,
                                 upgradeAmount, currentValue);
        case StatType::Dodge:
            // A hard cap with no rarity tier on top, reached near real level 70; StaminaRegen
            // works the same way.
            return std::min(0.3, b * dodgeChanceStatPerLevel);
        case StatType::HealOnKill:
            // For a level 10 COMMON item this is (1 + 1) × 300 × 0.01 = 6.
            return (b * hpPercentageStatPerLevel + 1.0) * GetMaxHp(level, rarity) * hpOnKillPercentage;
        case StatType::StaminaRegen:
            return std::min(0.4, b * staminaRegenPerLevel);
        case StatType::GoldFind:
            return b * GOLD_FIND_PER_LEVEL;
        case StatType::BaseMinDamage:
            // Damage compounds by 10 % per level: at b = 10 the factor is about 2.59, so 6 becomes
            // about 15.6.
            return std::pow(baseDamageIncreasePercentage, b) * baseMinBowDamage;
        case StatType::BaseMaxDamage:
            return std::pow(baseDamageIncreasePercentage, b) * baseMaxBowDamage;
    }
    return 0.0;
}

ItemPtr LootManager::GetReward(int level, int chapter, int stage, bool isWon) {
    const float expected = stage_rules::GetPlayerLevelFromStage(chapter, stage);
    // The cast drops the fraction after the lower level is chosen: 10 against 7.8 gives 7.
    const int itemLevel = static_cast<int>(std::min(static_cast<float>(level), expected));
    ItemPtr item = GetRandomItem(itemLevel, isWon ? ItemRarity::EPIC : ItemRarity::RANDOM);
    if (SaveLoadManager::instance != nullptr) {
        SaveLoadManager::instance->playerItemData.AddItemToInventory(item);
    } else {
        platform::log::Error("Run reward made with no item store loaded; the item is not kept");
    }
    // Logged even when no store was loaded to keep the item.
    SendAnalyticsEvent("c_max_rewarded_" + std::string(ItemTypeName(item->itemType)) + "_" +
                       std::to_string(itemLevel));
    return item;
}

ItemPtr LootManager::GetRandomItem(int level, ItemRarity rarity) {
    // Each type owns a band one unit wide; ARMBAND is the starting value and takes whatever is
    // left from 3 up.
    const float r = Random::Range(0.0f, 4.0f);
    ItemType type = ItemType::ARMBAND;
    if (r < 1.0f) {
        type = ItemType::BOW;
    } else if (r < 2.0f) {
        type = ItemType::CLOAK;
    } else if (r < 3.0f) {
        type = ItemType::HAT;
    }
    return GetItem(level, type, rarity);
}

ItemPtr LootManager::GetItem(int level, ItemType itemType, ItemRarity rarity) {
    auto item = std::make_shared<Item>();
    // RANDOM must be resolved before the fields and stats are filled, since both use the final
    // rarity.
    if (rarity == ItemRarity::RANDOM) rarity = GetRarity();
    item->itemType = itemType;
    item->itemRarity = rarity;
    item->level = level;
    item->stats = GetItemStats(itemType, level, rarity);
    item->SetSpriteName();
    return item;
}

ItemRarity LootManager::GetRarity() {
    // The comparisons are strict, so 1–79 is COMMON, 80–94 RARE and 95–100 EPIC.
    const int n = Random::Range(1, 101);
    if (n < ITEM_DROP_CHANCE_COMMON) return ItemRarity::COMMON;
    if (n < ITEM_DROP_CHANCE_COMMON + ITEM_DROP_CHANCE_RARE) return ItemRarity::RARE;
    return ItemRarity::EPIC;
}

// The spans point into static tables, so they stay valid after the return.
std::span<const StatType> LootManager::GetRollList(ItemType itemType, int index) {
    using S = StatType;
    static constexpr StatType BOW_EXTRA[] = {S::CritChance, S::CritDamage, S::HeadshotDamage};
    static constexpr StatType CLOAK_FIRST[] = {S::CritChance, S::CritDamage, S::HeadshotDamage,
                                               S::FlatHp,     S::Dodge,      S::HealOnKill};
    static constexpr StatType UTILITY[] = {S::StaminaRegen, S::GoldFind};
    static constexpr StatType ARMBAND_FIRST[] = {S::CritChance, S::CritDamage,   S::HeadshotDamage, S::FlatHp,
                                                 S::HealOnKill, S::StaminaRegen, S::GoldFind};
    switch (itemType) {
        case ItemType::BOW:
            if (index == 2) return BOW_EXTRA;
            break;
        case ItemType::CLOAK:
            if (index == 0) return CLOAK_FIRST;
            if (index == 1) return UTILITY;
            break;
        case ItemType::HAT:
            if (index == 1) return UTILITY;
            break;
        case ItemType::ARMBAND:
            if (index == 0) return ARMBAND_FIRST;
            break;
    }
    return {};
}

std::vector<ItemStat> LootManager::GetItemStats(ItemType itemType, int level, ItemRarity rarity) {
    std::vector<ItemStat> stats;
    stats.reserve(3);
    auto add = [&](StatType type) {
        stats.emplace_back(type, CalculateValueFromLevel(type, level, rarity, 0, 0.0, itemType));
    };
    // Call this only for positions where GetRollList has choices; an empty list would leave
    // nothing to index.
    auto pick = [&](int index) {
        const std::span<const StatType> choices = GetRollList(itemType, index);
        return choices[static_cast<size_t>(Random::Range(0, static_cast<int>(choices.size())))];
    };
    using S = StatType;
    switch (itemType) {
        case ItemType::BOW:
            add(S::BaseMinDamage);
            add(S::BaseMaxDamage);
            // The argument is the stat's position in the item: base damage fills 0 and 1, so the
            // drawn stat is 2. Keep these calls in step with GetRollList.
            add(pick(2));
            return stats;  // a bow never carries AttackBonusAfter50
        case ItemType::CLOAK:
            add(pick(0));
            add(pick(1));
            break;
        case ItemType::HAT:
            add(S::FlatHp);
            add(pick(1));
            break;
        case ItemType::ARMBAND:
            add(pick(0));
            break;
    }
    // Uses the same limit as CalculateValueFromLevel, which would return 0 for this kind at level
    // 25 or below.
    if (level > 25) add(S::AttackBonusAfter50);
    return stats;
}

ItemPtr LootManager::GetBonusItemFromRewardedAd(int level) {
    // Five equally likely outcomes, 0 to 4, of which only 0 gives RARE.
    const ItemRarity rarity = Random::Range(0, 5) == 0 ? ItemRarity::RARE : ItemRarity::EPIC;
    static constexpr ItemType types[] = {ItemType::ARMBAND, ItemType::BOW, ItemType::CLOAK, ItemType::HAT};
    const ItemType type = types[Random::Range(0, 4)];
    return GetItem(level, type, rarity);
}

void LootManager::SendAnalyticsEvent(const std::string& name) {
    AnalyticsService::LogEventSafely(name);
}
