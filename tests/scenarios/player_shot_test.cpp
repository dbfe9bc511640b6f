// The real game: from the menu into a stage, a drag draws the bow with its preview and the release shoots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/game_manager.h"
#include "combat/arrow.h"
#include "combat/bow.h"
#include "combat/input_manager.h"
#include "combat/player_manager.h"
#include "harness.h"
#include "items/player_stats.h"
#include "platform/host.h"
#include "presentation/pool_manager.h"
#include "ui/ui_manager.h"

using namespace platform;

TEST(PlayerScenario, ADragInAStageDrawsWithAPreviewAndTheReleaseShoots) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
    g.RunFor(1.5);
    ASSERT_NE(UIManager::instance->playButton, nullptr);
    UIManager::instance->playButton->Click();
    ASSERT_TRUE(g.RunUntil([] {
        return GameManager::instance && PlayerManager::instance && PlayerManager::instance->isReady &&
               !GameManager::instance->inStageTransition;
    }));
    PlayerManager* player = PlayerManager::instance;
    EXPECT_NEAR(player->transform().position().x, -4.5f, 1e-3);
    double stamina = player->currentStamina;
    ASSERT_GT(stamina, PlayerStats::staminaCost);

    g->host().Inject(InputEvent::Kind::Press, {700, 300});
    g.Frame();
    g->host().Inject(InputEvent::Kind::Move, {660, 280});
    g.Frame();
    g->host().Inject(InputEvent::Kind::Move, {640, 270});
    g.RunFor(0.2);
    ASSERT_EQ(player->currentState, PlayerManager::State::Drawing);
    ASSERT_EQ(player->bow->currentArrowList.size(), 1u);
    int shownDots = 0;
    for (ShapeRenderer* dot : player->bow->accuracyDots.at(0))
        shownDots += dot->gameObject->activeInHierarchy() && dot->enabled;
    EXPECT_GT(shownDots, 10);
    if (const char* out = std::getenv("QUIVER_ART_OUT")) {
        std::filesystem::create_directories(out);
        g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) / "stage_draw.png").string());
    }

    g->host().Inject(InputEvent::Kind::Release, {640, 270});
    g.Frame();
    EXPECT_EQ(player->currentState, PlayerManager::State::Idle);
    EXPECT_LT(player->currentStamina, stamina - PlayerStats::staminaCost + 5);
    ASSERT_FALSE(PoolManager::instance->activePlayerArrows.empty());
    Arrow* shot = PoolManager::instance->activePlayerArrows.back();
    EXPECT_TRUE(shot->isInitialized);
    float x0 = shot->transform().position().x;
    g.RunFor(0.2);
    EXPECT_GT(shot->transform().position().x, x0 + 1);
}
