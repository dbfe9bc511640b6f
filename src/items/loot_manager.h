#pragma once
// Makes new items (run rewards, the bonus item, crafted and heirloom items) and holds the value rule that
// turns a stat's kind, an item's level, rarity and upgrades into the stat's value. Also the one way to log
// an analytics event without parameters. Everything is class-level; the instance only marks the manager.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "items/item.h"
#include "platform/behaviour.h"

class LootManager : public platform::Behaviour {
  public:
    static inline LootManager* instance = nullptr;

    static constexpr int32_t ITEM_DROP_CHANCE_COMMON = 80;
    static constexpr int32_t ITEM_DROP_CHANCE_RARE = 15;
    static constexpr int32_t ITEM_DROP_CHANCE_EPIC = 5;  // not used by the draw: epic takes the rest

    // The value rule's constants (single precision where the game tuned them so).
    static constexpr float damageStatPerLevel = 0.01f;
    static constexpr float damageStatAfter50 = 0.02f;
    static constexpr float hpPercentageStatPerLevel = 0.1f;
    static constexpr float headshotDamageStatPerLevel = 0.02f;
    static constexpr float critChanceStatPerLevel = 0.0035f;
    static constexpr float critDamageStatPerLevel = 0.025f;
    static constexpr float dodgeChanceStatPerLevel = 0.0043f;
    static constexpr float hpOnKillPercentage = 0.01f;
    static constexpr float staminaRegenPerLevel = 0.0057f;
    static constexpr float GOLD_FIND_PER_LEVEL = 0.6f;
    static constexpr double baseDamageIncreasePercentage = 1.1;
    static constexpr double baseMinBowDamage = 6.0;
    static constexpr double baseMaxBowDamage = 8.0;
    static constexpr double rerolCostMultiplierPerLevel = 0.2;

    // The player's base values used by the equipment statistics.
    static constexpr float baseCritChance = 0.05f;
    static constexpr float hpPercentagePerPlayerLevel = 0.2f;
    static constexpr int32_t baseMaxHp = 100;
    static constexpr int32_t baseStaminaRegen = 25;
    static constexpr int32_t baseStaminaCost = 25;

    LootManager() = default;
    ~LootManager() override;
    LootManager(const LootManager&) = delete;
    LootManager& operator=(const LootManager&) = delete;
    /// Publishes the instance.
    void Awake() override;

    /// The value of a stat. upgradeAmount counts upgrades after the one being made; currentValue is the
    /// stat's present value (0 for a new stat). itemType does not change the result. RARE and EPIC items
    /// above level 25 draw their crit and headshot values from the global generator.
    static double CalculateValueFromLevel(StatType statType, int level, ItemRarity rarity, int upgradeAmount,
                                          double currentValue, ItemType itemType);
    /// level + the rarity's level bonus (0 for RANDOM and unknown values).
    static int GetRealLevel(int level, ItemRarity rarity);
    /// Health basis of FlatHp and HealOnKill: 20 × real level + 100, in single precision.
    static float GetMaxHp(int level, ItemRarity rarity);
    static int GetRarityLevelBonus(ItemRarity rarity);
    /// Shards per dismantle relative to a common item; 0 for heirlooms.
    static double GetDismantleFactor(ItemRarity rarity);

    /// The run reward: an item no higher than the chapter and stage stand for, epic when won, added to the
    /// live item store. Logs "c_max_rewarded_<TYPE>_<level>".
    static ItemPtr GetReward(int level, int chapter, int stage, bool isWon);
    /// An item of a type drawn with equal chances.
    static ItemPtr GetRandomItem(int level, ItemRarity rarity);
    /// A new item of that type; RANDOM draws the rarity. Not added to the store.
    static ItemPtr GetItem(int level, ItemType itemType, ItemRarity rarity);
    /// 79 % COMMON, 15 % RARE, 6 % EPIC.
    static ItemRarity GetRarity();
    /// The kinds a new item draws from at stat position `index` (a bow's first two positions are its base
    /// damage and have none); empty for any position without a draw.
    static std::span<const StatType> GetRollList(ItemType itemType, int index);
    /// The stat roll of a new item, in stored order.
    static std::vector<ItemStat> GetItemStats(ItemType itemType, int level, ItemRarity rarity);
    /// The rewarded advertisement's item: 1 in 5 rare, else epic, of a type drawn with equal chances.
    static ItemPtr GetBonusItemFromRewardedAd(int level);

    /// Logs a named event without parameters through AnalyticsService::LogEventSafely; a failure of the
    /// analytics service is logged as "tROAS Error : ..." and never reaches the caller.
    static void SendAnalyticsEvent(const std::string& name);

  private:
    static double HighLevelTier(float v, float d, int level, ItemRarity rarity, int upgradeAmount,
                                double currentValue);
};
