// The first play's tutorial through the real app and the pointer: its three frozen phases, which touches
// close them, which draws they allow, and its end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "combat/input_manager.h"
#include "combat/player_manager.h"
#include "harness.h"
#include "services/remote_config_manager.h"
#include "ui/tutorial_manager.h"

using namespace platform;

namespace {
constexpr Vector2 FIELD{900, 300};  // pixels: open ground right of the archer

void Press(GameHarness& g) {
    g->host().Inject(InputEvent::Kind::Press, FIELD);
    g.Frame();
}
void Release(GameHarness& g) {
    g->host().Inject(InputEvent::Kind::Release, FIELD);
    g.Frame();
}
bool PhaseOpen(int phase) {
    TutorialManager* t = TutorialManager::instance;
    return t && t->isTutorialOngoing && t->phase == phase;
}
bool Drawing() {
    return PlayerManager::instance->currentState == PlayerManager::State::Drawing;
}

struct TutorialOn {
    bool saved10 = RemoteConfigManager::is10Stage;
    TutorialOn() { TutorialManager::isTutorialOn = true; }
    ~TutorialOn() {
        TutorialManager::isTutorialOn = false;
        RemoteConfigManager::is10Stage = saved10;
    }
};
}  // namespace

TEST(Tutorial, ItsPhasesFreezeTheStageAcceptOnlyFreshTapsGateDrawsAndEndByClearingTheSwitch) {
    struct Case {
        bool tenStages;
        bool hasChapterPhase;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.tenStages ? "ten-stage chapters" : "twenty-stage chapters");
        TutorialOn on;
        GameHarness g;
        ASSERT_TRUE(g.StartRun(true));
        RemoteConfigManager::is10Stage = c.tenStages;  // as if the remote configuration had said so
        TutorialManager* t = TutorialManager::instance;
        ASSERT_NE(t, nullptr);

        // A touch held from before the phase opened does not close it.
        Press(g);
        ASSERT_TRUE(g.RunUntil([] { return PhaseOpen(0); }, 10));
        EXPECT_EQ(Time::timeScale, 0.0f);
        EXPECT_TRUE(t->tutorialCanvas->activeSelf());
        Release(g);
        g.RunFor(0.5);
        EXPECT_TRUE(PhaseOpen(0));
        g.Picture("tutorial_phase0");

        // Phase 0 teaches the draw: a fresh touch draws, and its release shoots and closes the phase.
        Press(g);
        g.RunFor(0.2);
        EXPECT_TRUE(Drawing());
        Release(g);
        EXPECT_FALSE(t->isTutorialOngoing);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(t->tutorialCanvas->activeSelf());

        // Phase 1 explains the bars: no draws, and taps in its first two seconds are ignored.
        ASSERT_TRUE(g.RunUntil([] { return PhaseOpen(1); }, 5));
        EXPECT_EQ(Time::timeScale, 0.0f);
        g.RunFor(1);
        Press(g);
        g.RunFor(0.2);
        EXPECT_FALSE(Drawing());
        EXPECT_FALSE(InputManager::instance->tapHolding);
        Release(g);
        EXPECT_TRUE(PhaseOpen(1));
        g.RunFor(1.2);
        g.Picture("tutorial_phase1");
        Press(g);
        EXPECT_FALSE(Drawing());
        Release(g);
        EXPECT_FALSE(t->isTutorialOngoing);
        EXPECT_EQ(Time::timeScale, 1.0f);
        // Draws are free again once the phase has gone.
        Press(g);
        g.RunFor(0.2);
        EXPECT_TRUE(Drawing());
        Release(g);

        if (c.hasChapterPhase) {
            EXPECT_TRUE(TutorialManager::isTutorialOn);
            ASSERT_TRUE(g.RunUntil([] { return PhaseOpen(2); }, 5));
            EXPECT_EQ(Time::timeScale, 0.0f);
            g.RunFor(1);
            g.Tap(FIELD);
            EXPECT_TRUE(PhaseOpen(2)) << "a tap in the first two seconds is ignored";
            g.RunFor(1.5);
            EXPECT_TRUE(t->chapterText->gameObject->activeSelf());
            EXPECT_FALSE(t->chapterTextSingle->gameObject->activeSelf());
            g.Picture("tutorial_phase2");
            g.Tap(FIELD);
            EXPECT_FALSE(t->isTutorialOngoing);
            EXPECT_EQ(Time::timeScale, 1.0f);
        }
        EXPECT_FALSE(TutorialManager::isTutorialOn);
        g.RunFor(4);
        EXPECT_FALSE(t->isTutorialOngoing) << "no phase after the end";
    }
}

TEST(Tutorial, DeclinedItShowsNothingAndFreezesNothing) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    g.RunFor(9);
    TutorialManager* t = TutorialManager::instance;
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isTutorialOngoing);
    EXPECT_FALSE(t->tutorialCanvas->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
}
