/*
 * Holds the rules of a single item: what it costs or yields, how an upgrade changes it, and which
 * picture name and resource paths it gets. Prices are computed from level, rarity and the upgrade
 * or reroll count, without changing the item. Both kinds of upgrade end in Upgrade, which expects
 * stats already revalued for the step it is about to record.
 */
#include "items/item.h"

#include <algorithm>
#include <cmath>

#include "items/loot_manager.h"
#include "items/player_item_data.h"
#include "platform/random.h"
#include "save/save_load_manager.h"

bool Item::IsEquipped() const {
    const SaveLoadManager* save = SaveLoadManager::instance;
    if (save == nullptr) return false;
    const int slot = static_cast<int>(itemType);
    if (slot < 0 || slot >= ITEM_TYPE_COUNT) return false;
    // Compares addresses, so another item with identical contents does not count as equipped.
    return save->playerItemData.equippedItems[static_cast<size_t>(slot)].get() == this;
}

bool Item::IsUpgradable() const {
    return itemRarity != ItemRarity::HEIRLOOM && currentUpgradeCount < MAX_UPGRADE;
}

int Item::GetRealLevel() const {
    return LootManager::GetRealLevel(level, itemRarity);
}

double Item::CalculateDismantleYield() const {
    if (itemRarity == ItemRarity::HEIRLOOM) return 0.0;
    return std::pow(2.0, level) * 20.0 * LootManager::GetDismantleFactor(itemRarity);
}

double Item::CalculateUpgradeCost() const {
    const double yield = CalculateDismantleYield();
    // With a yield of 300 the first upgrade costs 150 shards and the fifth, at count 4, 150 + 80 =
    // 230.
    return yield * 0.5 + yield * currentUpgradeCount / 15.0;
}

double Item::CalculateRerollCost() const {
    if (itemRarity == ItemRarity::HEIRLOOM) return 0.0;
    return std::pow(1.04, level) * 100.0 / 3.0 * 3.0 *
           (1.0 + LootManager::rerolCostMultiplierPerLevel * currentRerollCount);
}

void Item::Upgrade(std::vector<ItemStat> upgradedStats) {
    stats = std::move(upgradedStats);
    if (itemRarity == ItemRarity::HEIRLOOM) level += 1;
    currentUpgradeCount = std::min(currentUpgradeCount + 1, MAX_UPGRADE);
}

// Meant for heirlooms only: Upgrade raises the level of no other rarity, so another item would get
// stats for level + 1 while its level stayed put.
void Item::UpgradeHeirloom() {
    std::vector<ItemStat> working;
    working.reserve(stats.size() + 1);
    // The 0.0 is replaced in the loop below. Putting the stat in front moves the others up one
    // position.
    if (level == 25 && itemType != ItemType::BOW) working.emplace_back(StatType::AttackBonusAfter50, 0.0);
    working.insert(working.end(), stats.begin(), stats.end());
    for (ItemStat& stat : working) {
        stat.value = LootManager::CalculateValueFromLevel(stat.statType, level + 1, itemRarity,
                                                          currentUpgradeCount, stat.value, itemType);
    }
    Upgrade(std::move(working));
}

void Item::SetSpriteName() {
    // Level 37 gives 40; from level 80 on it stays at 90.
    const int n = std::min(90, (level / 10) * 10 + 10);
    if (itemType != ItemType::BOW) {
        itemSpriteName = std::string(ItemTypeLowerName(itemType)) + "_" +
                         std::to_string(n + 10 * platform::Random::Range(0, 2));
        return;
    }
    std::string suffix;
    if (itemRarity == ItemRarity::COMMON) {
        suffix = "c";
    } else if (itemRarity == ItemRarity::EPIC) {
        suffix = "e" + std::to_string(platform::Random::Range(1, 3));
    } else {
        // Every rarity other than common and epic uses the r pictures.
        suffix = "r" + std::to_string(platform::Random::Range(1, 3));
    }
    itemSpriteName = "bow_" + std::to_string(n) + "_" + suffix;
}

std::string Item::GetIconPath() const {
    // GetItemSprite adds "ItemIcons/" itself, so it takes this path without that prefix.
    return "ItemIcons/" + std::string(ItemTypeLowerName(itemType)) + "s/" + itemSpriteName;
}

std::string Item::GetVisualPath() const {
    switch (itemType) {
        case ItemType::BOW:
            return "EquippableItems/Bows/" + itemSpriteName;
        case ItemType::CLOAK:
            return "EquippableItems/Cloaks/" + itemSpriteName;
        case ItemType::HAT:
            return "ItemGraphics/Hats/" + itemSpriteName;
        case ItemType::ARMBAND:
            return "ItemGraphics/Armbands/" + itemSpriteName;
    }
    return itemSpriteName;
}
