// The intervals a study's report gives: Wilson's against published values, the bootstrap against cases whose
// answer is known, the paired difference, and the goodness-of-fit test against the χ² table.
#include "app/study_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(StudyStatistics, WilsonIntervalsMatchPublishedValues) {
    // Newcombe (1998), table I, and the usual textbook cases.
    struct Case {
        int successes, trials;
        double low, high;
    } cases[] = {{81, 263, 0.2553, 0.3662}, {15, 148, 0.0624, 0.1605}, {0, 20, 0.0, 0.1611},
                 {1, 29, 0.0061, 0.1718},   {0, 10, 0.0, 0.2775},      {5, 10, 0.2366, 0.7634},
                 {10, 10, 0.7225, 1.0},     {1, 20, 0.0089, 0.2361}};
    for (const auto& c : cases) {
        Interval i = WilsonInterval(c.successes, c.trials);
        EXPECT_NEAR(i.low, c.low, 5e-5) << c.successes << "/" << c.trials;
        EXPECT_NEAR(i.high, c.high, 5e-5) << c.successes << "/" << c.trials;
    }
    Interval none = WilsonInterval(0, 0);
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1) << "no trials: nothing is known";
}

TEST(StudyStatistics, MeansAndRatiosGetTheIntervalsTheirSpreadGives) {
    // 1, 2, ..., 9: mean 5, s = √7.5, so 5 ± 1.96·√(7.5/9).
    Interval normal = NormalMeanInterval({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_NEAR(normal.low, 5 - 1.96 * std::sqrt(7.5 / 9), 1e-9);
    EXPECT_NEAR(normal.high, 5 + 1.96 * std::sqrt(7.5 / 9), 1e-9);

    // Careers that all agree leave no doubt; half wins and half losses over 400 careers bootstrap to about
    // the normal interval 0.5 ± 1.96·√(0.25/400).
    std::vector<RatioPart> same(50, {3, 4});
    Interval point = BootstrapRatio(same);
    EXPECT_DOUBLE_EQ(point.low, 0.75);
    EXPECT_DOUBLE_EQ(point.high, 0.75);
    std::vector<RatioPart> coin;
    for (int i = 0; i < 400; ++i) coin.push_back({static_cast<double>(i % 2), 1});
    Interval spread = BootstrapRatio(coin);
    EXPECT_NEAR(spread.low, 0.5 - 0.049, 0.01);
    EXPECT_NEAR(spread.high, 0.5 + 0.049, 0.01);
    EXPECT_EQ(BootstrapRatio(coin).low, spread.low) << "the same study reports the same interval";
}

TEST(StudyStatistics, PairedDifferencesSeeThroughTheSpreadBetweenCareers) {
    // Careers that differ wildly among themselves, each gaining exactly 10 gold a run under the second
    // tuning: unpaired, the spread would swamp the gain; paired, it is certain.
    std::vector<RatioPart> a, b;
    for (int i = 0; i < 60; ++i) {
        double gold = 100.0 * (i % 7);
        a.push_back({gold * 2, 2});
        b.push_back({(gold + 10) * 2, 2});
    }
    Interval d = BootstrapPairedDifference(a, b);
    EXPECT_NEAR(d.low, 10, 1e-9);
    EXPECT_NEAR(d.high, 10, 1e-9);
    EXPECT_FALSE(d.Contains(0));
    Interval noise = BootstrapPairedDifference(a, a);
    EXPECT_TRUE(noise.Contains(0)) << "a tuning against itself differs by nothing";
}

TEST(StudyStatistics, GoodnessOfFitFollowsTheChiSquareTable) {
    // Shares 80/15/5 observed as 780/180/40: χ² = 0.5 + 6 + 2 = 8.5, p = e^(−8.5/2).
    EXPECT_NEAR(ChiSquareGoodnessOfFitP({780, 180, 40}, {0.8, 0.15, 0.05}), std::exp(-8.5 / 2), 1e-9);
    EXPECT_NEAR(ChiSquareGoodnessOfFitP({800, 150, 50}, {0.8, 0.15, 0.05}), 1.0, 1e-12);
    // One degree of freedom: 531/469 against even odds is χ² = 3.844, just past the 5 % point.
    EXPECT_NEAR(ChiSquareGoodnessOfFitP({531, 469}, {0.5, 0.5}), 0.049924, 1e-5);
    EXPECT_EQ(ChiSquareGoodnessOfFitP({0, 0, 0}, {0.8, 0.15, 0.05}), 1) << "nothing to test";
}
