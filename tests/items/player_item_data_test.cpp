/*
 * Checks the player's item store: the inventory order, the lists by type, equipping and removing,
 * and how heirlooms follow the player's level. Items move between the inventory and one equipped
 * slot per type, and whatever returns to the inventory is put back at its ordered place. The first
 * two tests use a bare PlayerItemData after Initialize, while the heirloom test needs a started
 * save, because PlayerData::LevelUp reaches the items and the shared PlayerStats through it.
 */
#include "items/player_item_data.h"

#include <gtest/gtest.h>

#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "save/data_fixture.h"

namespace {
// The sprite name serves as a label that the order checks read back. The stats are generated and
// may differ from run to run, so these tests do not compare them.
ItemPtr Named(const std::string& name, ItemType type, int level, ItemRarity rarity = ItemRarity::COMMON) {
    auto item = std::make_shared<Item>();
    item->itemSpriteName = name;
    item->itemType = type;
    item->level = level;
    item->itemRarity = rarity;
    item->stats = LootManager::GetItemStats(type, level, rarity);
    return item;
}
std::vector<std::string> Names(const std::vector<ItemPtr>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->itemSpriteName);
    return names;
}
}  // namespace

// Real level is the level plus the rarity bonus, highest first, and equal real levels keep their
// order of arrival. The type lists follow the same order.
TEST(PlayerItemData, InventoryIsOrderedByRealLevelThenByArrival) {
    PlayerItemData d;
    d.Initialize();
    d.AddItemToInventory(Named("five", ItemType::HAT, 5));
    d.AddItemToInventory(Named("three", ItemType::CLOAK, 3));
    d.AddItemToInventory(Named("four", ItemType::HAT, 4));
    d.AddItemToInventory(Named("four-b", ItemType::CLOAK, 4));
    d.AddItemToInventory(Named("rare-4", ItemType::HAT, 4, ItemRarity::RARE));  // real level 5, after "five"
    // A null item is ignored and adds no empty entry.
    d.AddItemToInventory(nullptr);
    d.AddItemToInventory(d.inventoryItems[0]);  // owned already: not duplicated
    // Equipped items count as owned too, so the starting bow does not end up in both places.
    d.AddItemToInventory(d.equippedItems[0]);
    EXPECT_EQ(Names(d.inventoryItems),
              (std::vector<std::string>{"five", "rare-4", "four", "four-b", "three"}));
    EXPECT_EQ(Names(d.GetTypeList(ItemType::HAT)), (std::vector<std::string>{"five", "rare-4", "four"}));
    EXPECT_EQ(Names(d.GetTypeList(ItemType::CLOAK)), (std::vector<std::string>{"four-b", "three"}));
    // Real level 5 again, so it goes behind "five" and "rare-4", which arrived earlier, and ahead
    // of "four".
    d.AddItemToInventory(Named("late-5", ItemType::HAT, 5));
    EXPECT_EQ(Names(d.GetTypeList(ItemType::HAT)),
              (std::vector<std::string>{"five", "rare-4", "late-5", "four"}));
}

TEST(PlayerItemData, EquipSwapsIntoOrderedPlaceAndDestroyOnlyFindsInventoryItems) {
    PlayerItemData d;
    d.Initialize();
    auto first = Named("cloak-a", ItemType::CLOAK, 6);
    auto second = Named("cloak-b", ItemType::CLOAK, 2);
    auto high = Named("cloak-c", ItemType::CLOAK, 9);
    auto low = Named("cloak-d", ItemType::CLOAK, 1);
    // By level the order is cloak-c (9), cloak-a (6), cloak-b (2), cloak-d (1), whatever the order
    // of adding.
    for (auto& item : {first, second, high, low}) d.AddItemToInventory(item);

    d.EquipItem(first);  // empty slot: nothing returns to the inventory
    EXPECT_EQ(d.equippedItems[1], first);
    EXPECT_EQ(Names(d.inventoryItems), (std::vector<std::string>{"cloak-c", "cloak-b", "cloak-d"}));
    d.EquipItem(second);  // the first goes back at its ordered place
    EXPECT_EQ(d.equippedItems[1], second);
    EXPECT_EQ(Names(d.inventoryItems), (std::vector<std::string>{"cloak-c", "cloak-a", "cloak-d"}));
    // With cloaks alone in the inventory, the type list must equal the full list, which shows that
    // both were updated by the swap.
    EXPECT_EQ(Names(d.GetTypeList(ItemType::CLOAK)), Names(d.inventoryItems));
    const auto before = Names(d.inventoryItems);
    // Equipping what is already worn must change nothing; a careless swap would put the same item
    // into the inventory as well.
    d.EquipItem(second);  // already equipped
    EXPECT_EQ(Names(d.inventoryItems), before);
    EXPECT_EQ(d.equippedItems[1], second);

    EXPECT_FALSE(d.TryDestroyItemFromInventory(second));  // equipped, not in the inventory
    // Same type and level as cloak-a but a different object: items are found by identity, not by
    // likeness.
    EXPECT_FALSE(d.TryDestroyItemFromInventory(Named("stranger", ItemType::CLOAK, 6)));
    EXPECT_TRUE(d.TryDestroyItemFromInventory(first));
    EXPECT_EQ(Names(d.GetTypeList(ItemType::CLOAK)), (std::vector<std::string>{"cloak-c", "cloak-d"}));
    EXPECT_TRUE(d.equippedItems[0]);  // the bow slot is never emptied
}

class HeirloomTest : public DataTest {};

TEST_F(HeirloomTest, PlayerLevelUpLevelsHeirloomsAndRederivesForEquippedOnes) {
    auto save = Start();
    PlayerItemData& d = save->playerItemData;
    // One level below the border, so that the first level-up also brings the AttackBonusAfter50
    // stat.
    save->playerData.currentLevel = 25;
    d.AddHeirloomItems("spartan");
    // An unknown set name adds nothing: the count below is still the three items of the first set.
    d.AddHeirloomItems("no-such-set");
    ASSERT_EQ(d.inventoryItems.size(), 3u);
    for (const auto& item : d.inventoryItems) {
        EXPECT_EQ(item->itemSpriteName, "spartan");
        EXPECT_EQ(item->itemRarity, ItemRarity::HEIRLOOM);
        // Heirlooms start at the player's current level.
        EXPECT_EQ(item->level, 25);
    }
    EXPECT_EQ(Names(d.GetTypeList(ItemType::HAT)).size(), 1u);
    auto hat = d.GetTypeList(ItemType::HAT)[0];
    auto cloak = d.GetTypeList(ItemType::CLOAK)[0];

    // An equipped heirloom: levelled, and the statistics are derived again at once.
    d.EquipItem(hat);
    save->playerData.LevelUp();
    EXPECT_EQ(hat->level, 26);
    ASSERT_EQ(hat->stats.size(), 3u);
    EXPECT_EQ(hat->stats[0], ItemStat(StatType::AttackBonusAfter50, static_cast<double>(5.0f * 0.02f)));
    EXPECT_EQ(hat->stats[1].statType, StatType::FlatHp);
    EXPECT_EQ(cloak->level, 26);  // the inventory heirloom too
    EXPECT_GT(PlayerStats::maxHp, 0.0);
    // The stored toughness must equal a fresh calculation, so the statistics were derived after
    // the hat had reached level 26, not before.
    EXPECT_EQ(PlayerStats::estimatedToughness,
              InventoryManager::CalculateEquippedStats(nullptr, false).toughness);

    // Only inventory heirlooms: they level, the statistics are not derived again.
    d.EquipItem(Named("plain-hat", ItemType::HAT, 3));
    // Cleared after the swap, so a maxHp other than zero further down could come only from
    // LevelUp.
    PlayerStats::Reset();
    save->playerData.LevelUp();
    EXPECT_EQ(hat->level, 27);
    EXPECT_EQ(cloak->level, 27);
    EXPECT_EQ(PlayerStats::maxHp, 0.0);
    EXPECT_EQ(save->playerData.currentLevel, 27);
}
