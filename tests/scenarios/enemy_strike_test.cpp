// The real game: the first enemies of a run walk in from the right, stop before the archer and strike it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "enemies/melee_enemy.h"
#include "harness.h"
#include "platform/host.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

TEST(EnemyScenario, TheFirstEnemiesWalkInStopAndStrikeTheArcher) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    PlayerManager* player = PlayerManager::instance;
    double full = player->currentHp;
    float playerX = player->transform().position().x;

    // Someone arrives from the right, off the view, and walks in.
    MeleeEnemy* first = nullptr;
    ASSERT_TRUE(g.RunUntil([&] {
        for (Enemy* e : SpawnManager::instance->enemyList)
            if (auto* m = dynamic_cast<MeleeEnemy*>(e)) first = m;
        return first != nullptr;
    }));
    EXPECT_GT(first->transform().position().x, playerX + GameManager::ARROW_HIT_MIN_DISTANCE);
    ASSERT_TRUE(g.RunUntil([&] { return player->currentHp < full; }, 40));
    EXPECT_EQ(first->currentState == MeleeEnemy::State::Running, false);
    EXPECT_LE(first->transform().position().x - playerX, first->maxStopDistance + 0.1f);
    if (const char* out = std::getenv("QUIVER_ART_OUT")) {
        std::filesystem::create_directories(out);
        g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) / "enemy_strike.png").string());
    }
}
