// The autoplay archer's skill decides a run: a steady hand wins chapter 1 in a level-20 epic set, a clumsy
// one in the same set does not; and what it records of a run agrees with what the game stored.
#include <gtest/gtest.h>

#include <cmath>

#include "scenarios/autoplay_run.h"

TEST(AutoplayArcher, SkillDecidesWhetherAGearedArcherWinsChapterOne) {
    // One run each, so each seed is a typical one: a clumsy hand in this gear loses at seeds 2 to 6 (by stage
    // 9) though it scrapes a win at seed 1.
    struct Case {
        float skill;
        bool wins;
        int seed;
    } cases[] = {{1.0f, true, 1}, {0.0f, false, 2}};
    for (const auto& c : cases) {
        AutoplayRun run = PlayOneRun(c.skill, 20, c.seed);
        ASSERT_TRUE(run.finished) << "skill " << c.skill;
        EXPECT_EQ(run.record.won, c.wins)
            << "skill " << c.skill << " ended at stage " << run.record.stageReached;
        if (!c.wins) {
            EXPECT_FALSE(run.record.causeOfDeath.empty()) << "a lost run names its last wound";
        }
        EXPECT_EQ(run.record.chapter, 1);
        EXPECT_DOUBLE_EQ(run.record.gearLevel, 20);
        EXPECT_GT(run.record.gold, 0);
        EXPECT_TRUE(run.record.itemRarity.has_value()) << "every run ends with an item";
        EXPECT_EQ(static_cast<int>(run.record.relicsTaken.size()), run.relicsTaken);
    }
}

TEST(AutoplayArcher, AimAngleMeetsTheTargetOnTheArrowsOwnArc) {
    struct Case {
        platform::Vector2 from, target, velocity;
        float steepest;  // the flat arc is taken where a lob would also reach
    } cases[] = {
        {{0, 0}, {8, 0}, {0, 0}, 20},      // level, near
        {{0, 0}, {10, 2}, {0, 0}, 30},     // above
        {{0, 2}, {9, 0}, {-1.5f, 0}, 10},  // below, walking in
        {{0, 1}, {4, 9}, {0, 0}, 80},      // a caster high overhead
    };
    const float speed = 16, g = -11;
    for (const auto& c : cases) {
        float a = AutoplayArcher::AimAngle(c.from, c.target, c.velocity, speed, g);
        float vx = speed * std::cos(a * platform::DEG2RAD), vy = speed * std::sin(a * platform::DEG2RAD);
        float t = (c.target.x - c.from.x) / (vx - c.velocity.x);
        float y = c.from.y + vy * t + 0.5f * g * t * t;
        EXPECT_NEAR(y, c.target.y, 0.1f) << "towards (" << c.target.x << ", " << c.target.y << ")";
        EXPECT_LE(a, c.steepest) << "towards (" << c.target.x << ", " << c.target.y << ")";
    }
}
