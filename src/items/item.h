#pragma once
// A piece of equipment for one of the four slots: level, rarity, stats, upgrade and reroll history.
// Items are shared between the inventory lists and the slots, so they are held by ItemPtr; identity
// (not equal contents) is what "this item is equipped" means.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/item_enums.h"
#include "items/item_stat.h"

class Item {
  public:
    // Stored fields, in document order.
    std::vector<ItemStat> stats;  // a bow: BaseMinDamage, BaseMaxDamage, one more
    int32_t level = 0;
    std::string itemSpriteName;
    ItemType itemType = ItemType::BOW;
    ItemRarity itemRarity = ItemRarity::COMMON;
    int32_t rerolledStatIndex = -1;  // -1: no stat rerolled yet
    int32_t currentUpgradeCount = 0;
    bool isRerolled = false;
    int32_t rerollStatIndex = 0;  // stored, never read
    int32_t currentRerollCount = 0;

    static constexpr int32_t MAX_UPGRADE = 5;

    /// True when this very item sits in its slot of the live item store.
    bool IsEquipped() const;
    int GetMaxUpgrade() const { return MAX_UPGRADE; }
    /// False for heirlooms and for items with every upgrade done.
    bool IsUpgradable() const;
    /// level + the rarity's level bonus.
    int GetRealLevel() const;
    int GetItemLevel() const { return level; }

    /// Shards gained by dismantling; 0 for heirlooms.
    double CalculateDismantleYield() const;
    /// Shards for the next upgrade.
    double CalculateUpgradeCost() const;
    int CalculateUpgradeGemCost() const { return 2; }
    /// Gold for the next reroll; 0 for heirlooms.
    double CalculateRerollCost() const;
    int CalculateRerollGemCost() const { return 2; }

    /// Installs the stats of one upgrade; an heirloom also gains a level. The count stops at 5.
    void Upgrade(std::vector<ItemStat> upgradedStats);
    /// One heirloom level-up: every stat revalued at level + 1 (a cloak, hat or armband reaching 26
    /// gains AttackBonusAfter50 in front), then Upgrade.
    void UpgradeHeirloom();
    /// Chooses itemSpriteName for a looted or crafted item (draws from the global generator).
    void SetSpriteName();

    /// "ItemIcons/<type>s/<name>": the inventory icon.
    std::string GetIconPath() const;
    /// The equipped visual: the bow or cloak template, or the hat or armband picture.
    std::string GetVisualPath() const;
};

using ItemPtr = std::shared_ptr<Item>;
/// One item (or null) per equipment slot, indexed by ItemType.
using EquipmentSet = std::array<ItemPtr, ITEM_TYPE_COUNT>;
