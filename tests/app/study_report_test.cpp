// The study's summary reads the headline figures a designer asks for out of run lines, and the drops it
// counts follow the loot table's odds.
#include "app/study_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "items/item.h"
#include "items/item_enums.h"
#include "items/loot_manager.h"
#include "platform/random.h"

namespace {

// Builds one run line like those the simulator writes, with only the fields the tests vary as
// parameters. Experience is fixed at 10 and the item is a level 1 bow, so the average experience
// per run must come out as 10 too.
std::string Line(int career, int run, int chapter, int stage, bool won, double gold,
                 nlohmann::json damage = nlohmann::json::object(), const char* rarity = "COMMON") {
    nlohmann::json j{{"career", career}, {"run", run},   {"chapter", chapter}, {"stage", stage},
                     {"won", won},       {"gold", gold}, {"experience", 10.0}, {"damageTaken", damage}};
    j["item"] = {{"rarity", rarity}, {"type", "BOW"}, {"level", 1}};
    return j.dump();
}

}  // namespace

TEST(StudySummary, HeadlinesComeFromTheRunsOfEachCareer) {
    const std::vector<std::string> lines = {
        // Career 0 beats chapter 1 on its second run, then loses in chapter 2.
        Line(0, 0, 1, 7, false, 100, {{"WARRIOR", 40.0}, {"MONK", 10.0}}),
        Line(0, 1, 1, 20, true, 500, {{"WARRIOR", 20.0}}),
        Line(0, 2, 2, 3, false, 150, {{"GIANT", 90.0}}),
        // Career 1 never beats chapter 1.
        Line(1, 0, 1, 7, false, 100, {{"WITCH", 15.0}}),
        Line(1, 1, 1, 12, false, 150, {{"WARRIOR", 5.0}}),
        "not json at all",
    };
    StudySummary s = SummariseStudy(lines);
    EXPECT_EQ(s.careers, 2);
    EXPECT_EQ(s.runs, 5) << "the damaged line is skipped";
    // One career of the two has a won run in chapter 1.
    EXPECT_DOUBLE_EQ(s.chapterOneBeaten, 0.5);
    // WARRIOR sums to 40 + 20 + 5 = 65 over three runs, with the won run and both careers
    // included.
    EXPECT_EQ(s.mostLethalKind, "GIANT") << "GIANT 90 beats WARRIOR 65 summed over runs";
    // 100 + 500 + 150 + 100 + 150 make 1000. Dividing by 5 and not by 6 shows that the damaged
    // line is left out of the average as well.
    EXPECT_DOUBLE_EQ(s.goldPerRun, 1000.0 / 5);
    EXPECT_DOUBLE_EQ(s.experiencePerRun, 10.0);
    // One entry for each stage number from 0 to 20, so a stage can be used directly as the index.
    // This is an ASSERT because the lines below index into it.
    ASSERT_EQ(s.deathsByStage.size(), 21u);
    EXPECT_EQ(s.deathsByStage[7], 2);
    EXPECT_EQ(s.deathsByStage[3], 1);
    EXPECT_EQ(s.deathsByStage[12], 1);
    EXPECT_EQ(s.deathsByStage[20], 0) << "a won run is no death";
    EXPECT_EQ(s.lossDropsByRarity[0], 4) << "only lost runs count towards the drop odds";
}

TEST(StudySummary, TenThousandLootDrawsMatchTheDrawsOdds) {
    // A fixed seed makes the draws the same each time, so the test cannot fail now and then by
    // chance.
    platform::Random::InitState(11);
    std::vector<std::string> lines;
    const int draws = 10000;
    for (int i = 0; i < draws; ++i) {
        ItemPtr item = LootManager::GetRandomItem(5, ItemRarity::RANDOM);
        // The runs are written as lost, because only the drops of lost runs are counted.
        lines.push_back(Line(i, 0, 1, 5, false, 0, nlohmann::json::object(),
                             std::string(ItemRarityName(item->itemRarity)).c_str()));
    }
    StudySummary s = SummariseStudy(lines);
    // The draw takes 1..100 below 80 as common and below 95 as rare: 79 %, 15 %, 6 %.
    const double odds[] = {0.79, 0.15, 0.06, 0, 0};
    // The index doubles as the rarity, so the odds must stand in the order of ItemRarity.
    for (size_t r = 0; r < std::size(odds); ++r) {
        double share = s.lossDropsByRarity[r] / static_cast<double>(draws);
        // The standard deviation of a share over this many draws: for 0.79 it is about 0.0041,
        // which allows an error of about 0.016. With odds of zero the small floor keeps the margin
        // near 0.000001, so a single such drop, a share of 0.0001, fails.
        double sigma = std::sqrt(std::max(odds[r] * (1 - odds[r]), 1e-9) / draws);
        EXPECT_NEAR(share, odds[r], 4 * sigma + 1e-9) << ItemRarityName(static_cast<ItemRarity>(r));
    }
}
