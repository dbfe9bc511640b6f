/*
 * Checks how items are handed out: the run reward with its level, store entry and analytics event,
 * the rarity odds, the rewarded-ad bonus, and the stat kinds each item type may carry. GetReward
 * is tested from end to end, since one call creates the item, puts it into the save's inventory
 * and writes an event line that the test reads back as JSON. Random results are judged by
 * frequency or by the set of kinds seen over many draws. The last test points the analytics
 * service at a folder that cannot be written and checks that the failure ends in the log.
 */
#include "items/loot_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "items/player_item_data.h"
#include "save/data_fixture.h"

class Loot : public DataTest {};

TEST_F(Loot, RunRewardLevelRarityStoreAndEvent) {
    struct Case {
        int level, chapter, stage;
        bool won;
        int expectedLevel;
    };
    // The levels fit 1 + 5 × (chapter − 1) + completed stages / 4, truncated and then limited by
    // the player's level. Chapter 3 lost after 8 stages gives 11 + 2 = 13, and chapter 2 won gives
    // 6 + 5 = 11.
    const Case cases[] = {
        {9, 1, 20, true, 6},  // capped by what chapter 1 stands for
        {4, 1, 20, true, 4},  // capped by the player's level
        {3, 1, 1, false, 1},  // lost in stage 2: one stage completed, 1.25 truncated
        {20, 3, 8, false, 13}, {12, 2, 20, true, 11},
    };
    // Has to come before GetReward, which puts its items into the inventory of this save.
    auto save = Start();
    const size_t before = AnalyticsLines().size();
    for (const Case& c : cases) {
        ItemPtr item = LootManager::GetReward(c.level, c.chapter, c.stage, c.won);
        EXPECT_EQ(item->level, c.expectedLevel);
        // A win guarantees an epic. After a loss the rarity is left unchecked.
        if (c.won) {
            EXPECT_EQ(item->itemRarity, ItemRarity::EPIC);
        }
        // The search compares pointers, so the inventory must hold the very object that was
        // returned, not an equal copy.
        EXPECT_NE(std::find(save->playerItemData.inventoryItems.begin(),
                            save->playerItemData.inventoryItems.end(), item),
                  save->playerItemData.inventoryItems.end());
        const auto lines = AnalyticsLines();
        const auto event = nlohmann::json::parse(lines.back());
        EXPECT_EQ(event["name"], "c_max_rewarded_" + std::string(ItemTypeName(item->itemType)) + "_" +
                                     std::to_string(c.expectedLevel));
        EXPECT_TRUE(event["parameters"].empty());
        EXPECT_TRUE(event["timestamp"].is_string());
    }
    // One line per reward: a second event would go unnoticed by the checks on the last line but
    // shows up in this count.
    EXPECT_EQ(AnalyticsLines().size(), before + std::size(cases));
}

TEST_F(Loot, RarityOddsAndBonusItem) {
    std::map<ItemRarity, int> rarities;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) rarities[LootManager::GetRarity()]++;
    // With 100000 draws the standard deviation for 0.79 is about 0.0013, so a margin of 0.01
    // leaves chance failures very unlikely.
    EXPECT_NEAR(rarities[ItemRarity::COMMON] / double(draws), 0.79, 0.01);
    EXPECT_NEAR(rarities[ItemRarity::RARE] / double(draws), 0.15, 0.01);
    EXPECT_NEAR(rarities[ItemRarity::EPIC] / double(draws), 0.06, 0.01);
    // The reads above would create missing keys, so what this size proves is that no fourth rarity
    // was drawn.
    EXPECT_EQ(rarities.size(), 3u);

    std::map<ItemType, int> types;
    std::map<ItemRarity, int> bonusRarities;
    for (int i = 0; i < 8000; ++i) {
        ItemPtr item = LootManager::GetBonusItemFromRewardedAd(7);
        types[item->itemType]++;
        bonusRarities[item->itemRarity]++;
        EXPECT_EQ(item->level, 7);
    }
    for (auto& [type, count] : types) EXPECT_NEAR(count / 8000.0, 0.25, 0.03) << ItemTypeName(type);
    // The loop above visits just the types that were drawn, so a type that is absent is caught
    // here.
    EXPECT_EQ(types.size(), 4u);
    // Uses count, because operator[] would insert the key it is asked about.
    EXPECT_EQ(bonusRarities.count(ItemRarity::COMMON), 0u);
    EXPECT_NEAR(bonusRarities[ItemRarity::RARE] / 8000.0, 0.2, 0.03);
}

TEST_F(Loot, StatListsByTypeAndLevel) {
    using S = StatType;
    struct Case {
        ItemType type;
        int level;
        size_t count;
        std::set<StatType> first, second;  // kinds allowed at positions 0 and 1 (later positions: fixed)
    };
    // Third stat of a bow: one of these crit kinds, whichever is drawn.
    const std::set<S> crits{S::CritChance, S::CritDamage, S::HeadshotDamage};
    const std::set<S> regenGold{S::StaminaRegen, S::GoldFind};
    // Levels 25 and 26 sit on both sides of the border where AttackBonusAfter50 joins the list.
    // The bow row at level 40 shows that bows stay at three stats without it.
    const Case cases[] = {
        {ItemType::BOW, 40, 3, {S::BaseMinDamage}, {S::BaseMaxDamage}},
        {ItemType::CLOAK,
         25,
         2,
         {S::CritChance, S::CritDamage, S::HeadshotDamage, S::FlatHp, S::Dodge, S::HealOnKill},
         regenGold},
        {ItemType::CLOAK,
         26,
         3,
         {S::CritChance, S::CritDamage, S::HeadshotDamage, S::FlatHp, S::Dodge, S::HealOnKill},
         regenGold},
        {ItemType::HAT, 25, 2, {S::FlatHp}, regenGold},
        {ItemType::HAT, 26, 3, {S::FlatHp}, regenGold},
        {ItemType::ARMBAND,
         25,
         1,
         {S::CritChance, S::CritDamage, S::HeadshotDamage, S::FlatHp, S::HealOnKill, S::StaminaRegen,
          S::GoldFind},
         {}},
        {ItemType::ARMBAND,
         26,
         2,
         {S::CritChance, S::CritDamage, S::HeadshotDamage, S::FlatHp, S::HealOnKill, S::StaminaRegen,
          S::GoldFind},
         {S::AttackBonusAfter50}},
    };
    for (const Case& c : cases) {
        std::set<S> seenFirst, seenSecond;
        // Enough rounds for each allowed kind to turn up: with seven kinds drawn evenly, the
        // chance of missing one in 400 rounds is negligible.
        for (int i = 0; i < 400; ++i) {
            const auto stats = LootManager::GetItemStats(c.type, c.level, ItemRarity::RARE);
            // An ASSERT, so that a short list ends the test before the indexes below reach past
            // its end.
            ASSERT_EQ(stats.size(), c.count) << ItemTypeName(c.type) << " " << c.level;
            seenFirst.insert(stats[0].statType);
            // An armband at level 25 has a single stat, so its second set stays empty and matches
            // the empty set in its row.
            if (stats.size() > 1) seenSecond.insert(stats[1].statType);
            if (c.type == ItemType::BOW) {
                EXPECT_TRUE(crits.contains(stats[2].statType));
            }
            if (c.count == 3 && c.type != ItemType::BOW) {
                // A newly generated list carries the bonus last, whereas UpgradeHeirloom inserts
                // it at index 0. Code looking for it should go by kind, not by position.
                EXPECT_EQ(stats[2].statType, S::AttackBonusAfter50);
            }
        }
        EXPECT_EQ(seenFirst, c.first) << ItemTypeName(c.type) << " " << c.level;
        EXPECT_EQ(seenSecond, c.second) << ItemTypeName(c.type) << " " << c.level;
    }
}

TEST_F(Loot, AnalyticsFailureIsLoggedAndNeverReachesTheCaller) {
    AnalyticsService::SetDirectory(dir.path + "/missing/folder");
    EXPECT_NO_THROW(LootManager::SendAnalyticsEvent("c_show_rate_us"));
    // Exactly one error, which also requires the counter to stand at zero when the test begins.
    EXPECT_EQ(platform::log::GetCounts().errors, 1);
    EXPECT_TRUE(platform::log::LastMessage().starts_with("tROAS Error : ")) << platform::log::LastMessage();

    // Back to the existing folder, where AnalyticsLines can read the next event.
    AnalyticsService::SetDirectory(dir.path);
    AnalyticsService::LogEvent("ad_impression", {{"ad_platform", std::string("local")}, {"value", 0.25}});
    const auto event = nlohmann::json::parse(AnalyticsLines().back());
    // The JSON library sorts object keys, and 0.25 is exact in binary, so the whole text can be
    // compared.
    EXPECT_EQ(event["parameters"].dump(), "{\"ad_platform\":\"local\",\"value\":0.25}");
}
