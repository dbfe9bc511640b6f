/*
 * Checks talent points from earning to spending and resetting. The static rules work on the player
 * data of the running save manager, so the tests change that record directly and ask again.
 * Learning goes through a manager object, which needs a selected talent and enough unspent points,
 * and its effect is followed into the player statistics and the stored document.
 */
#include "progression/talents_manager.h"

#include <gtest/gtest.h>

#include "save/data_fixture.h"
#include "save/save_documents.h"

TEST(TalentRules, PointsEarnedPerLevel) {
    const std::pair<int, int> grants[] = {{2, 1},  {5, 1},  {6, 2},  {15, 2},
                                          {16, 3}, {31, 3}, {32, 4}, {50, 4}};
    for (auto [level, points] : grants)
        EXPECT_EQ(TalentsManager::GetTalentPointsEarned(level), points) << level;
}

class Talent : public DataTest {};

TEST_F(Talent, TotalsCostsAndLearning) {
    auto save = Start();
    PlayerData& p = save->playerData;
    // Totals add up the grants from level 2 on: level 10 has 4 levels of 1 point and 5 of 2, which
    // makes 14.
    for (auto [level, total] : {std::pair{1, 0}, {2, 1}, {10, 14}, {20, 39}, {50, 148}}) {
        p.currentLevel = level;
        EXPECT_EQ(TalentsManager::GetTotalTalentPoints(), total) << level;
    }
    // cost of the next point after n points
    const std::pair<int, int> costs[] = {{0, 1},  {4, 1},  {5, 2},  {14, 2}, {15, 3}, {30, 3},
                                         {31, 4}, {54, 4}, {55, 5}, {87, 5}, {88, 6}};
    for (auto [owned, cost] : costs) {
        p.talentPoints[0] = owned;
        EXPECT_EQ(TalentsManager::GetCostOfTalent(0), cost) << owned;
    }

    p.currentLevel = 10;
    p.talentPoints = {};
    // Setting currentLevel directly grants nothing, so the unspent points are filled in to match
    // level 10.
    p.unSpentTalentPoints = TalentsManager::GetTotalTalentPoints();
    TalentsManager manager;
    manager.Awake();
    EXPECT_EQ(manager.statPercentagesPerlevel[1], TalentsManager::CRIT_DAMAGE_PER_LEVEL);
    EXPECT_FALSE(manager.IsLearnEnabled());  // nothing selected
    manager.OnTalentPressed(static_cast<int>(Talents::CritChance));
    // The first five points cost 1 each, leaving 9 of 14; the next one costs 2.
    for (int i = 0; i < 5; ++i) manager.OnLearnPressed();
    EXPECT_EQ(p.unSpentTalentPoints, 14 - 5);
    EXPECT_EQ(TalentsManager::GetCostOfTalent(0), 2);
    EXPECT_DOUBLE_EQ(TalentsManager::GetTalentValue(0), 2.5);
    // The base values are floats widened to double, as the sum must match that exactly. The
    // talent's 2.5 is a percentage and adds 0.025.
    EXPECT_DOUBLE_EQ(PlayerStats::critChance,
                     static_cast<double>(0.05f) + static_cast<double>(0.0035f) + 0.025);

    PlayerData stored;
    ASSERT_TRUE(SaveDocuments::ReadPlayerData(Stored("playerData"), stored).readable);
    EXPECT_EQ(stored.talentPoints[0], 5);

    p.unSpentTalentPoints = 1;  // the sixth point costs 2
    EXPECT_FALSE(manager.IsLearnEnabled());
    manager.OnLearnPressed();
    EXPECT_EQ(p.talentPoints[0], 5);
    EXPECT_EQ(p.unSpentTalentPoints, 1);
    // There are seven talents, so index 7 is the first one out of range.
    EXPECT_FALSE(TalentsManager::LearnTalent(7));

    manager.OnTalentPressed(static_cast<int>(Talents::CritDamage));
    EXPECT_DOUBLE_EQ(manager.GetActiveTalentValue(3), 7.5);
    EXPECT_DOUBLE_EQ(manager.GetActiveTalentValue(4), 10.0);
}

TEST_F(Talent, ResetReturnsEveryPointEverEarned) {
    auto save = Start();
    PlayerData& p = save->playerData;
    p.currentLevel = 20;
    // These points cost 6 and 4 are unspent, 10 together. The reset still gives 39, the total for
    // level 20, so it goes by level and not by what was spent.
    p.talentPoints = {3, 0, 2, 0, 0, 1, 0};
    p.unSpentTalentPoints = 4;
    int refreshed = 0;
    auto handle = TalentsManager::OnTalentsChanged.Subscribe([&] { ++refreshed; });
    TalentsManager::ResetTalent();
    TalentsManager::OnTalentsChanged.Unsubscribe(handle);
    EXPECT_EQ(p.unSpentTalentPoints, 39);
    EXPECT_EQ(p.talentPoints, (std::array<int32_t, 7>{}));
    EXPECT_EQ(refreshed, 1);
    PlayerData stored;
    ASSERT_TRUE(SaveDocuments::ReadPlayerData(Stored("playerData"), stored).readable);
    EXPECT_EQ(stored.unSpentTalentPoints, 39);
}
