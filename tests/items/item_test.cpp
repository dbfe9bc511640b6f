/*
 * Checks the number rules of a single item: how a stat value follows from level, rarity and
 * upgrade count, what an item costs or yields, how upgrading changes it, and which sprite and text
 * it shows. Expected values sit in tables, many written as the formula that produces them, so a
 * changed rule points to the row it breaks. LootManager::CalculateValueFromLevel supplies the
 * values, and the heirloom test calls it again to check what UpgradeHeirloom stored. The range and
 * sprite tests depend on random draws, so they seed platform::Random first and check ranges or
 * sets instead of one value.
 */
#include "items/item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "items/loot_manager.h"
#include "platform/random.h"

namespace {
constexpr double F(float v) {
    return static_cast<double>(v);
}
using S = StatType;
using R = ItemRarity;
}  // namespace

// The real level behind many rows is level + upgrades / 5 + rarity bonus, where the bonus is 1 for
// rare, 2 for epic, 4 for heirloom and 10 for legendary. Base damage grows as 1.1 to that power: a
// legendary at level 1 has real level 11, hence pow(1.1, 11) * 6.
TEST(ItemValueRule, DeterministicValues) {
    struct Case {
        StatType stat;
        int level;
        ItemRarity rarity;
        int upgrades;
        // The value the stat had before the calculation. It matters in the CritDamage rows, where
        // 0.4 becomes 0.41 for a common and an epic alike; the other rows pass 0, meaning a new
        // stat.
        double current;
        double expected;
    };
    // Rows without a random part can be worked by hand. Rare gold find at level 5 is 6 × 0.6 =
    // 3.6, and level 30 dodge with two upgrades is 30.4 × 0.0043 = 0.13072. The heirloom crit
    // chance at level 30 is 34 × 0.0035 + 0.05 + 0.2 × 0.05 = 0.179.
    const Case cases[] = {
        // the starting bow
        {S::BaseMinDamage, 1, R::COMMON, 0, 0, 6.6000000000000005},
        {S::BaseMaxDamage, 1, R::COMMON, 0, 0, 8.8},
        {S::CritChance, 1, R::COMMON, 0, 0, F(0.0035f)},
        // upgrades count a fifth of a level each; rarity adds its level bonus
        {S::BaseMinDamage, 1, R::COMMON, 5, 0, 1.1 * 1.1 * 6},
        {S::BaseMinDamage, 1, R::LEGENDARY, 0, 0, std::pow(1.1, 11) * 6},
        {S::AttackBonus, 10, R::COMMON, 5, 0, 11 * F(0.01f)},
        // health basis 300 at real level 10
        {S::FlatHp, 10, R::COMMON, 0, 0, 300.00000447034836},
        {S::HealOnKill, 10, R::COMMON, 0, 0, 5.999999910593032},
        {S::GoldFind, 5, R::RARE, 0, 0, 3.6000001430511475},
        {S::Dodge, 30, R::COMMON, 2, 0, 0.13072000443935394},
        {S::Dodge, 100, R::COMMON, 0, 0, 0.3},
        {S::StaminaRegen, 80, R::COMMON, 0, 0, 0.4},
        {S::HeadshotDamage, 10, R::COMMON, 0, 0, F(10.0f * 0.02f)},
        {S::HeadshotDamage, 25, R::LEGENDARY, 0, 0, 0.699999988079071},  // 35 × 0.02 (f), below its cap
        // AttackBonusAfter50 goes by the item level, and its rarity bonus only above 25
        {S::AttackBonusAfter50, 30, R::COMMON, 0, 0, F(5.0f * 0.02f)},  // 0.1 in single precision
        {S::AttackBonusAfter50, 25, R::EPIC, 0, 0, 0.0},
        {S::AttackBonusAfter50, 26, R::HEIRLOOM, 3, 0, F(5.0f * 0.02f)},
        {S::AttackBonusAfter50, 26, R::RARE, 0, 0, F(2.0f * 0.02f)},
        // the high-level tier: an existing value only gains a step, whatever the rarity
        {S::CritDamage, 30, R::COMMON, 1, 0.4, 0.4 + 0.01},
        {S::CritDamage, 30, R::EPIC, 3, 0.4, 0.4 + 0.01},
        // common: no tier bonus; heirloom: v + d + k × d, no draw
        {S::CritChance, 30, R::COMMON, 0, 0, F(std::min(0.25f, 30.0f * 0.0035f))},
        {S::CritChance, 30, R::HEIRLOOM, 0, 0, F(34.0f * 0.0035f + 0.05f + 0.2f * 0.05f)},
        {S::HeadshotDamage, 50, R::HEIRLOOM, 2, 0, F(2 * 0.01f) + F(1.0f + 0.25f + 0.25f)},
    };
    for (const Case& c : cases) {
        const double value = LootManager::CalculateValueFromLevel(c.stat, c.level, c.rarity, c.upgrades,
                                                                  c.current, ItemType::HAT);
        // The tolerance is relative, with 1e-15 added so that a row expecting 0.0 still has a
        // little room.
        EXPECT_NEAR(value, c.expected, std::abs(c.expected) * 1e-12 + 1e-15)
            << StatTypeName(c.stat) << " level " << c.level << " " << ItemRarityName(c.rarity);
    }
    // Both calls reach real level 10: a common directly, an heirloom through 6 + 4.
    EXPECT_EQ(LootManager::GetMaxHp(10, R::COMMON), 300.0f);
    EXPECT_EQ(LootManager::GetMaxHp(6, R::HEIRLOOM), 300.0f);
    EXPECT_EQ(
        LootManager::CalculateValueFromLevel(static_cast<StatType>(99), 10, R::EPIC, 0, 0, ItemType::BOW),
        0.0);
}

// Rare and epic crit chance gets a random part in the high-level tier, so this test checks the
// limits of many draws, not one result.
TEST(ItemValueRule, DrawnHighLevelValuesStayInTheirRanges) {
    platform::Random::InitState(5);
    // epic level 30 crit chance: r = 32, v = 0.112, k = 0.2, d = 0.05 → [0.162, 0.177]
    // rare level 30 crit chance: r = 31, v = 0.1085 → [v, v + 0.015]
    double epicLow = 1, epicHigh = 0, rareLow = 1, rareHigh = 0;
    // The lows start at 1 and the highs at 0, so the first draw replaces them all, as crit chances
    // lie between those numbers.
    for (int i = 0; i < 5000; ++i) {
        const double e =
            LootManager::CalculateValueFromLevel(S::CritChance, 30, R::EPIC, 0, 0, ItemType::BOW);
        const double r =
            LootManager::CalculateValueFromLevel(S::CritChance, 30, R::RARE, 0, 0, ItemType::BOW);
        epicLow = std::min(epicLow, e);
        epicHigh = std::max(epicHigh, e);
        rareLow = std::min(rareLow, r);
        rareHigh = std::max(rareHigh, r);
    }
    EXPECT_GE(epicLow, 0.162 - 1e-6);
    EXPECT_LE(epicHigh, 0.177 + 1e-6);
    // Staying inside the range is not enough, since a constant would do that too. These two checks
    // demand draws within 0.001 of either end of the epic range.
    EXPECT_LT(epicLow, 0.163);
    EXPECT_GT(epicHigh, 0.176);
    EXPECT_GE(rareLow, 0.1085 - 1e-6);
    EXPECT_LE(rareHigh, 0.1235 + 1e-6);
}

TEST(Item, CostsAndYields) {
    struct Case {
        ItemRarity rarity;
        int level, upgrades, rerolls;
        double yield, upgradeCost, rerollCost;
    };
    // Upgrade cost is yield × (1/2 + upgrades / 15): the rare row gives 352 + 704 × 2 / 15 =
    // 445.87. Reroll cost is 100 × 1.04^level × (1 + 0.2 × rerolls), so the epic row gives 121.67
    // × 1.4 = 170.33.
    const Case cases[] = {
        {R::COMMON, 5, 0, 0, 640.0, 320.0, 121.66529024000002},
        {R::RARE, 5, 2, 0, 704.0000152587891, 445.8666763305664, 121.66529024000002},
        {R::EPIC, 5, 0, 2, 800.0, 400.0, 170.33140633600001},
        {R::HEIRLOOM, 5, 0, 0, 0.0, 0.0, 0.0},
        {R::LEGENDARY, 1, 5, 1, 40.0, 20.0 + 40.0 * 5 / 15, 104 / 3.0 * 3 * 1.2},
    };
    for (const Case& c : cases) {
        Item item;
        item.itemRarity = c.rarity;
        item.level = c.level;
        item.currentUpgradeCount = c.upgrades;
        item.currentRerollCount = c.rerolls;
        // For the heirloom row the tolerance is itself zero, so its yield and costs must be
        // exactly 0.
        EXPECT_NEAR(item.CalculateDismantleYield(), c.yield, c.yield * 1e-12) << ItemRarityName(c.rarity);
        EXPECT_NEAR(item.CalculateUpgradeCost(), c.upgradeCost, c.upgradeCost * 1e-12)
            << ItemRarityName(c.rarity);
        EXPECT_NEAR(item.CalculateRerollCost(), c.rerollCost, c.rerollCost * 1e-12)
            << ItemRarityName(c.rarity);
        // Gem prices are flat: neither rarity, level nor earlier upgrades move them, and heirlooms
        // are priced at 2 as well.
        EXPECT_EQ(item.CalculateUpgradeGemCost(), 2);
        EXPECT_EQ(item.CalculateRerollGemCost(), 2);
    }
}

TEST(Item, UpgradeLimitsAndHeirloomLevelUp) {
    Item common;
    common.currentUpgradeCount = 4;
    EXPECT_TRUE(common.IsUpgradable());
    common.Upgrade({{S::Dodge, 0.2}});
    EXPECT_FALSE(common.IsUpgradable());
    // Upgrade does not refuse a maxed item. It still stores the stats it is given, but the count
    // stays at 5, so callers have to ask IsUpgradable first.
    common.Upgrade({{S::Dodge, 0.3}});
    EXPECT_EQ(common.currentUpgradeCount, 5);
    EXPECT_EQ(common.level, 0);  // only heirlooms level up by upgrading
    EXPECT_EQ(common.stats, (std::vector<ItemStat>{{S::Dodge, 0.3}}));

    Item hat;
    hat.itemType = ItemType::HAT;
    hat.itemRarity = R::HEIRLOOM;
    hat.level = 25;
    hat.stats = {{S::FlatHp, 1.0}, {S::CritDamage, 0.5}};
    // Heirlooms are closed to the ordinary upgrade and grow through UpgradeHeirloom instead.
    EXPECT_FALSE(hat.IsUpgradable());
    hat.UpgradeHeirloom();
    EXPECT_EQ(hat.level, 26);
    EXPECT_EQ(hat.currentUpgradeCount, 1);
    ASSERT_EQ(hat.stats.size(), 3u);
    // Passing from level 25 to 26 inserts this stat at index 0 and shifts the others down by one,
    // so stat indexes taken earlier no longer match. Its value is (26 − 25 + 4) × 0.02 = 0.1.
    EXPECT_EQ(hat.stats[0], ItemStat(S::AttackBonusAfter50, F(5.0f * 0.02f)));
    EXPECT_EQ(hat.stats[1].statType, S::FlatHp);
    EXPECT_DOUBLE_EQ(hat.stats[1].value,
                     LootManager::CalculateValueFromLevel(S::FlatHp, 26, R::HEIRLOOM, 0, 1.0, ItemType::HAT));
    // Crit damage already has a value, so in the high-level tier it gains one step of 0.01.
    EXPECT_DOUBLE_EQ(hat.stats[2].value, 0.5 + 0.01);
    hat.UpgradeHeirloom();  // 26 → 27: no second AttackBonusAfter50; upgrades before it count
    EXPECT_EQ(hat.stats.size(), 3u);
    EXPECT_DOUBLE_EQ(hat.stats[0].value, F(6.0f * 0.02f));

    Item bow;
    bow.itemType = ItemType::BOW;
    bow.itemRarity = R::HEIRLOOM;
    bow.level = 25;
    bow.stats = {{S::BaseMinDamage, 1.0}, {S::BaseMaxDamage, 2.0}, {S::CritChance, 0.1}};
    bow.UpgradeHeirloom();
    ASSERT_EQ(bow.stats.size(), 3u);  // a bow never receives AttackBonusAfter50
    EXPECT_EQ(bow.stats[0].statType, S::BaseMinDamage);
    // The old value 1.0 plays no part: damage is computed afresh at real level 26 + 4 = 30.
    EXPECT_DOUBLE_EQ(bow.stats[0].value, std::pow(1.1, 30) * 6);
}

TEST(Item, SpriteNames) {
    struct Case {
        ItemType type;
        int level;
        ItemRarity rarity;
        std::set<std::string> names;
    };
    // The number in a name is the next ten above the level, so 19 gives 20 and 40 gives 50. The
    // other item types may also draw the ten after that, while bows vary by suffix, stop at 90,
    // and show heirlooms with the rare suffix.
    const Case cases[] = {
        {ItemType::HAT, 5, R::COMMON, {"hat_10", "hat_20"}},
        {ItemType::CLOAK, 19, R::EPIC, {"cloak_20", "cloak_30"}},
        {ItemType::ARMBAND, 85, R::RARE, {"armband_90", "armband_100"}},
        {ItemType::BOW, 1, R::COMMON, {"bow_10_c"}},
        {ItemType::BOW, 25, R::EPIC, {"bow_30_e1", "bow_30_e2"}},
        {ItemType::BOW, 40, R::RARE, {"bow_50_r1", "bow_50_r2"}},
        {ItemType::BOW, 120, R::HEIRLOOM, {"bow_90_r1", "bow_90_r2"}},
    };
    platform::Random::InitState(3);
    for (const Case& c : cases) {
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            Item item;
            item.itemType = c.type;
            item.level = c.level;
            item.itemRarity = c.rarity;
            item.SetSpriteName();
            seen.insert(item.itemSpriteName);
        }
        // Comparing whole sets checks both that no other name appears and that 200 tries produced
        // each allowed one.
        EXPECT_EQ(seen, c.names);
    }
    Item hat;
    hat.itemType = ItemType::HAT;
    hat.itemSpriteName = "hat_10";
    // The two paths spell the folder differently, "hats" for icons and "Hats" for graphics, which
    // matters where file names are case-sensitive.
    EXPECT_EQ(hat.GetIconPath(), "ItemIcons/hats/hat_10");
    EXPECT_EQ(hat.GetVisualPath(), "ItemGraphics/Hats/hat_10");
}

TEST(ItemStatText, PercentKindsShowTimesAHundredInTheCompactFormat) {
    EXPECT_EQ(ItemStat(StatType::CritChance, 0.075).GetStringValue(), "7.5");
    EXPECT_EQ(ItemStat(StatType::FlatHp, 1234.0).GetStringValue(), "1.2k");
    // The fraction is cut off, not rounded; rounding would give 13.
    EXPECT_EQ(ItemStat(StatType::BaseMinDamage, 12.7).GetStringValue(), "12");
}
