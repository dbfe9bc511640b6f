/*
 * Checks the player record: levelling, spending, change notifications and when a change reaches
 * the store. The first tests use a bare record without a save manager. The last one starts a
 * manager on a temporary store, since saving needs it.
 */
#include "save/player_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "save/data_fixture.h"

TEST(PlayerData, ExperienceAndLevelUps) {
    struct Case {
        int level;
        double xp, gain;
        int expectedLevel;
        double expectedXp;
        int expectedPoints;  // talent points granted
    };
    // Experience left after a level-up carries over: 11 + 14 is 25, two level-ups from level 3 use
    // 24, and 1 remains. At level 50 the rest is dropped. A gain that is NaN or negative changes
    // nothing.
    const Case cases[] = {
        {49, 10, 5, 50, 0, 4},  // reaches the cap: experience cleared
        {3, 11, 14, 5, 1, 2},   // two level-ups, a point each for levels 4 and 5
        {50, 0, 30, 50, 0, 0},  // nothing changes at the cap
        {1, 0, 11.99, 1, 11.99, 0},
        {5, 0, 24, 7, 0, 4},    // 2 points each for levels 6 and 7
        {48, 6, 24, 50, 0, 8},  // the second level-up hits the cap
        {10, 3, std::nan(""), 10, 3, 0},
        {10, 3, -5, 10, 3, 0},
    };
    for (const Case& c : cases) {
        PlayerData d;
        d.Initialize();
        d.currentLevel = c.level;
        d.currentXp = c.xp;
        d.GainXP(c.gain);
        EXPECT_EQ(d.currentLevel, c.expectedLevel) << c.level << " + " << c.gain;
        EXPECT_DOUBLE_EQ(d.currentXp, c.expectedXp) << c.level << " + " << c.gain;
        EXPECT_EQ(d.unSpentTalentPoints, c.expectedPoints) << c.level << " + " << c.gain;
    }
    PlayerData capped;
    capped.Initialize();
    capped.currentLevel = 50;
    capped.LevelUp();
    EXPECT_EQ(capped.currentLevel, 50);
    EXPECT_EQ(capped.unSpentTalentPoints, 0);
}

TEST(PlayerData, SpendingIsAllOrNothingAndNotifiesInOrder) {
    PlayerData d;
    d.Initialize();
    d.gold = 100.25;
    d.gems = 3;
    d.shards = 10.0;
    std::vector<std::string> calls;
    auto a = PlayerData::OnGoldChanged.Subscribe([&] { calls.push_back("gold-a"); });
    auto b = PlayerData::OnGoldChanged.Subscribe([&] { calls.push_back("gold-b"); });
    auto g = PlayerData::OnGemsChanged.Subscribe([&] { calls.push_back("gems"); });
    auto s = PlayerData::OnShardsChanged.Subscribe([&] { calls.push_back("shards"); });

    EXPECT_FALSE(d.TryBuyWithGold(100.26));
    EXPECT_DOUBLE_EQ(d.gold, 100.25);
    EXPECT_TRUE(d.CheckGold(100.25));
    EXPECT_TRUE(d.TryBuyWithGold(100.25));
    EXPECT_EQ(d.gold, 0.0);
    EXPECT_FALSE(d.TryBuyWithGems(4));
    EXPECT_TRUE(d.TryBuyWithGems(3));
    EXPECT_FALSE(d.TryBuyWithShards(10.01));
    EXPECT_TRUE(d.TryBuyWithShards(10.0));
    d.GainShards(2.5);
    d.GainGold(std::nan(""));  // ignored: no notification
    // Only a purchase or gain that succeeds notifies, and subscribers are called in the order they
    // subscribed. The refused purchases and CheckGold leave no entry; the two for shards come from
    // the purchase and the gain.
    EXPECT_EQ(calls, (std::vector<std::string>{"gold-a", "gold-b", "gems", "shards", "shards"}));
    EXPECT_DOUBLE_EQ(d.shards, 2.5);

    // The notifications are static and the lambdas refer to locals of this test, so they must be
    // removed before it ends.
    PlayerData::OnGoldChanged.Unsubscribe(a);
    PlayerData::OnGoldChanged.Unsubscribe(b);
    PlayerData::OnGemsChanged.Unsubscribe(g);
    PlayerData::OnShardsChanged.Unsubscribe(s);
    EXPECT_EQ(PlayerData::OnGoldChanged.Count(), 0u);
}

TEST(ChangeNotification, SubscriberMayUnsubscribeWhileNotified) {
    ChangeNotification n;
    int first = 0, second = 0;
    // Declared ahead of the first subscription because its lambda captures both handles by
    // reference; they hold their real values by the time Notify runs.
    ChangeNotification::Handle h2 = 0;
    ChangeNotification::Handle h1 = n.Subscribe([&] {
        ++first;
        n.Unsubscribe(h1);
        n.Unsubscribe(h2);  // removed before its turn: not called
    });
    h2 = n.Subscribe([&] { ++second; });
    n.Notify();
    n.Notify();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

class PlayerDataStore : public DataTest {};

TEST_F(PlayerDataStore, GemsAreSavedAtOnceGoldAndShardsAreNot) {
    auto save = Start();
    // Starting the manager writes no player document, so its later appearance is due to the gems.
    ASSERT_FALSE(store.HasKey("playerData"));
    save->playerData.GainGold(50.0);
    save->playerData.GainShards(5.0);
    EXPECT_FALSE(store.HasKey("playerData"));
    save->playerData.GainGems(10);
    // The save triggered by the gems writes the whole record, so the gold and shards gained
    // earlier are stored with it.
    EXPECT_NE(Stored("playerData").find("\"gems\":10,\"gold\":50.0,\"shards\":5.0,"), std::string::npos);
}
