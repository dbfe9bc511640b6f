// A game that is not in front: losing focus mutes, and a running stage waits behind its pause popup.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

TEST(FocusScenario, LosingFocusMutesAndPausesARunningStageUntilThePlayerResumes) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
    // On the menu: muted while away, nothing to pause.
    g->host().SetFocus(false);
    EXPECT_TRUE(Audio::IsMuted());
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    g->host().SetFocus(true);
    EXPECT_FALSE(Audio::IsMuted());

    ASSERT_TRUE(g.StartRun());
    IngameUIManager* ui = IngameUIManager::instance;
    ASSERT_FALSE(ui->isGamePuased);
    g->host().SetFocus(false);
    EXPECT_TRUE(Audio::IsMuted());
    EXPECT_TRUE(ui->isGamePuased);
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    ASSERT_NE(ui->settingsPopup, nullptr);
    EXPECT_TRUE(ui->settingsPopup->activeSelf());
    g.RunFor(1.0);
    // Back in front: sound returns, and the popup waits for the player's own continue.
    g->host().SetFocus(true);
    EXPECT_FALSE(Audio::IsMuted());
    g.RunFor(0.5);
    EXPECT_TRUE(ui->isGamePuased);
    EXPECT_TRUE(ui->settingsPopup->activeSelf());
    ui->OnContuniueButtonPressed();
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}
