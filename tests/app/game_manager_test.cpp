/*
 * Pins the rewards of a run and the choice of the next stage to known figures. The functions are
 * static and take all they need as arguments, so no game has to be started.
 */
#include "app/game_manager.h"

#include <gtest/gtest.h>

TEST(StageLoop, GoldExperienceAndScoreOfARun) {
    struct Case {
        int stage, chapter;
        bool won;
        double gold;
    };
    // A win at stage 20 pays 85.17 more than a loss there, and losing on stage 1 pays nothing.
    for (Case c : {Case{20, 1, true, 1558.08}, Case{20, 1, false, 1472.91}, Case{1, 1, false, 0.0}})
        EXPECT_NEAR(GameManager::GoldForRun(c.stage, c.chapter, c.won), c.gold, 0.01) << c.stage << c.won;

    struct Xp {
        int stage, chapter;
        bool won;
        int level;
        double xp;
        int maxChapter;
        double expect;
    };
    // The first and third rows end at the same stage, yet level 20 with chapter 4 as the highest
    // brings the gain down from 11 to 0.25.
    for (Xp x : {Xp{5, 1, false, 1, 0, 1, 11.0}, Xp{20, 1, true, 1, 0, 1, 24.0},
                 Xp{5, 1, false, 20, 0, 4, 0.25}, Xp{1, 1, false, 1, 0, 1, 0.0}})
        EXPECT_NEAR(GameManager::XpForRun(x.stage, x.chapter, x.won, x.level, x.xp, x.maxChapter), x.expect,
                    0.01)
            << x.stage << " " << x.level;

    EXPECT_EQ(GameManager::ScoreForRun(1, 1, false), 0);
    EXPECT_EQ(GameManager::ScoreForRun(20, 4, true), 400);
}

TEST(StageLoop, NextStageSkipsAfterAFlawlessStage) {
    struct Case {
        int s;
        bool ten, flawless;
        int next;
        bool relic;
    };
    // After stage 2 a flawless clear leads to 4 and an ordinary one to 3. From 18 and from 19 the
    // flawless skip gives 20 alike, so it stops at 20.
    const Case cases[] = {
        {2, false, true, 4, true},   {2, false, false, 3, false}, {3, false, false, 4, true},
        {18, false, true, 20, true}, {19, false, true, 20, true}, {17, true, false, 20, true},
        {1, true, false, 3, true},
    };
    for (const Case& c : cases) {
        auto n = GameManager::ChooseNextStage(c.s, c.ten, c.flawless);
        EXPECT_EQ(n.stage, c.next) << c.s;
        EXPECT_EQ(n.relicSelection, c.relic) << c.s;
    }
}
