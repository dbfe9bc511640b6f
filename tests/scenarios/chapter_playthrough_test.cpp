// A whole chapter played through the pointer by the game's own autoplay archer at full skill: it aims at the
// nearest enemy's head with the arrow's own arc (leading a walking target), drags, holds, corrects from the
// nocked arrow and releases, and takes the relic that helps most against crowds and shields.
#include <gtest/gtest.h>

#include "autoplay_run.h"

TEST(ChapterPlaythrough, AFreshArcherGetsHalfwayAndAGearedOneWinsTheChapter) {
    AutoplayRun fresh = PlayOneRun(1.0f, 0);
    ASSERT_TRUE(fresh.finished);
    EXPECT_GE(fresh.record.stageReached, 10);
    EXPECT_GE(fresh.relicsTaken, 4);
    AutoplayRun geared = PlayOneRun(1.0f, 20);
    ASSERT_TRUE(geared.finished);
    EXPECT_TRUE(geared.record.won) << "the geared run ended at stage " << geared.record.stageReached;
    EXPECT_GE(geared.relicsTaken, fresh.relicsTaken);
}

TEST(ChapterPlaythrough, AGearedArcherBeatsTheBossInTheFirstChapterAndInTheFirstTorment) {
    struct Case {
        int chapter, gearLevel, level;
    };
    // Gear and level as a player would have reached the boss: GetPlayerLevelFromStage(chapter, 20).
    const Case cases[] = {{1, 6, 6}, {5, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        AutoplayRun run = PlayOneRun(1.0f, c.gearLevel, 1, {c.chapter, 20, c.level});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.record.chapter, c.chapter);
        EXPECT_TRUE(run.record.won) << "the run ended at stage " << run.record.stageReached;
    }
}

TEST(ChapterPlaythrough, TheArmyJoinsOverChaptersOneAndTwo) {
    // A tour of both chapters, the archer kept standing: chapter one brings the marksmen and the wizard;
    // chapter two the ninja (its chapter-one stage is skipped by clean clears), the leaper, the necromancer,
    // the cleric and the kamikaze.
    // Seed 3: a tour on which every chapter-one kind turns up (at seeds 1 and 2 one of them stays away).
    AutoplayRun first = PlayOneRun(1.0f, 20, 3, {1, 1, 0, 18});
    for (EnemyType kind : {EnemyType::RANGER, EnemyType::AMAZON, EnemyType::WIZARD})
        EXPECT_TRUE(first.kindsSeen.count(kind))
            << "chapter one never brought kind " << static_cast<int>(kind);
    // Seed 2: the clerics are a flying kind among four, and seed 1's tour draws none of them.
    AutoplayRun second = PlayOneRun(1.0f, 20, 2, {2, 1, 0, 19});
    EXPECT_EQ(second.highestStage, 20) << "the tour stalled before the boss";
    for (EnemyType kind : {EnemyType::NINJA, EnemyType::LEAPER, EnemyType::NECROMANCER, EnemyType::CLERIC,
                           EnemyType::KAMIKAZE})
        EXPECT_TRUE(second.kindsSeen.count(kind))
            << "chapter two never brought kind " << static_cast<int>(kind);
}
