/*
 * Checks how worn items and talent points are combined into the global PlayerStats and a summary
 * of damage and toughness. Start supplies the save that the calculation draws on, so it has to
 * come first. The first argument is the set to weigh, with null standing for what the player
 * wears, and the second decides whether PlayerStats is written.
 */
#include "items/inventory_manager.h"

#include <gtest/gtest.h>

#include "progression/talents_manager.h"
#include "save/data_fixture.h"

class EquipmentStats : public DataTest {};

TEST_F(EquipmentStats, NewPlayerWithTheStartingBow) {
    auto save = Start();
    const ItemSummary summary = InventoryManager::CalculateEquippedStats(nullptr, true);
    EXPECT_EQ(PlayerStats::maxHp, 140.0);
    // Both parts are floats widened before adding. Plain 0.05 + 0.0035 in doubles would give a
    // slightly different sum.
    EXPECT_DOUBLE_EQ(PlayerStats::critChance, static_cast<double>(0.05f) + static_cast<double>(0.0035f));
    EXPECT_EQ(PlayerStats::critDamageMultiplier, 2.0);
    EXPECT_EQ(PlayerStats::headShotDamageMultiplier, 2.0);
    EXPECT_DOUBLE_EQ(PlayerStats::finalMinDamage, 6.6000000000000005);
    EXPECT_DOUBLE_EQ(PlayerStats::finalMaxDamage, 8.8);
    // The mean of 6.6 and 8.8 is 7.7. A 5.35% chance of double damage multiplies it by 1.0535, so
    // 7.7 × 1.3 × 1.0535 gives about 10.55.
    EXPECT_NEAR(summary.dps, 7.7 * 1.3 * (1 - 0.0535 + 0.0535 * 2), 1e-6);
    EXPECT_EQ(summary.toughness, 140.0);
    EXPECT_EQ(PlayerStats::staminaRegen, 25.0);
    EXPECT_EQ(PlayerStats::staminaCost, 25.0);
    EXPECT_EQ(PlayerStats::estimatedDps, summary.dps);
}

TEST_F(EquipmentStats, CombinationRulesTalentsAndComparisons) {
    auto save = Start();
    EquipmentSet set = save->playerItemData.equippedItems;
    auto make = [](ItemType type, std::vector<ItemStat> stats) {
        auto item = std::make_shared<Item>();
        item->itemType = type;
        item->level = 1;
        item->stats = std::move(stats);
        return item;
    };
    // Slot 0 keeps the starting bow. HealOnKill and CritChance each sit on two items so that the
    // rules can be told apart: the first takes the later value, 7, while the second adds up to
    // 0.05.
    set[1] = make(ItemType::CLOAK,
                  {{StatType::HealOnKill, 5}, {StatType::CritChance, 0.02}, {StatType::Dodge, 0.1}});
    set[2] = make(ItemType::HAT,
                  {{StatType::FlatHp, 60}, {StatType::GoldFind, 1.5}, {StatType::AttackBonusAfter50, 0.5}});
    set[3] = make(ItemType::ARMBAND,
                  {{StatType::HealOnKill, 7}, {StatType::CritChance, 0.03}, {StatType::StaminaRegen, 0.2}});
    save->playerData.talentPoints[static_cast<size_t>(Talents::GoldFind)] = 10;
    save->playerData.talentPoints[static_cast<size_t>(Talents::FlatHp)] = 4;
    save->playerData.talentPoints[static_cast<size_t>(Talents::Dodge)] = 2;

    // The comparison has to run before the applying call, while maxHp is still 0, or a stray write
    // could not be noticed.
    const ItemSummary compared = InventoryManager::CalculateEquippedStats(&set, false);
    EXPECT_EQ(PlayerStats::maxHp, 0.0);  // a comparison writes nothing
    const ItemSummary applied = InventoryManager::CalculateEquippedStats(&set, true);
    EXPECT_EQ(compared.dps, applied.dps);
    EXPECT_EQ(compared.toughness, applied.toughness);

    EXPECT_EQ(PlayerStats::healOnKill, 7.0);  // the last slot carrying it
    EXPECT_DOUBLE_EQ(PlayerStats::critChance,
                     static_cast<double>(0.05f) + static_cast<double>(0.0035f) + 0.05);
    EXPECT_DOUBLE_EQ(PlayerStats::maxHp, (140.0 + 60.0) * 1.1);
    EXPECT_DOUBLE_EQ(PlayerStats::dodgeChance, 0.1 + 0.01);
    // Health is 200 × 1.1 = 220, and the dodge chance of 0.11 raises toughness by the same share,
    // to 244.2.
    EXPECT_DOUBLE_EQ(applied.toughness, (140.0 + 60.0) * 1.1 * 1.11);
    // The hat gives 1.5 and the ten talent points the other 8.
    EXPECT_EQ(PlayerStats::goldFind, 1.5f + 8.0f);
    EXPECT_DOUBLE_EQ(PlayerStats::staminaRegen, 1.2 * 25);
    EXPECT_DOUBLE_EQ(PlayerStats::finalMinDamage, 6.6000000000000005 * 1.5);
    EXPECT_DOUBLE_EQ(PlayerStats::finalMaxDamage, 8.8 * 1.5);

    // An empty set has no bow to take damage from, which yields zero damage and exactly one logged
    // error. The counts are reset first so that earlier messages don't matter.
    EquipmentSet noBow{};
    platform::log::ResetCounts();
    EXPECT_EQ(InventoryManager::CalculateEquippedStats(&noBow, false).dps, 0.0);
    EXPECT_EQ(platform::log::GetCounts().errors, 1);
}
