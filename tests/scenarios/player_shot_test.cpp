// The real game: from the menu into a stage, a drag draws the bow with its preview and the release shoots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/game_manager.h"
#include "combat/arrow.h"
#include "combat/bow.h"
#include "combat/custom_physics_manager.h"
#include "combat/input_manager.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "harness.h"
#include "items/player_stats.h"
#include "platform/host.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

// Input reaches the game as host events, and a frame runs after each one so that press, move and
// release are handled in separate steps. The pull goes from (700, 300) to (640, 270), 60 to the
// left and 30 in height, about 67 in length, and the arrow leaves in the opposite direction, to
// the right.
TEST(PlayerScenario, ADragInAStageDrawsWithAPreviewAndTheReleaseShoots) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    PlayerManager* player = PlayerManager::instance;
    EXPECT_NEAR(player->transform().position().x, -4.5f, 1e-3);
    // Read before the press so that the check after the release compares with the untouched value.
    // The assertion below stops the test early when a shot could not be paid for.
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
    // Each dot adds 1 only if its object is active up through its parents and its renderer is
    // enabled, so dots that exist but are hidden do not count.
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
    // An upper bound with a margin of 5 rather than an exact value, because frames pass between
    // the first reading and this one.
    EXPECT_LT(player->currentStamina, stamina - PlayerStats::staminaCost + 5);
    ASSERT_FALSE(PoolManager::instance->activePlayerArrows.empty());
    // Calling back() on an empty container is undefined, hence the fatal check before it.
    Arrow* shot = PoolManager::instance->activePlayerArrows.back();
    EXPECT_TRUE(shot->isInitialized);
    float x0 = shot->transform().position().x;
    g.RunFor(0.2);
    // More than 1 unit in 0.2 seconds means an average of over 5 units per second to the right, so
    // an arrow that merely hangs at the bow fails.
    EXPECT_GT(shot->transform().position().x, x0 + 1);
}

TEST(PlayerScenario, AnAimedShotHurtsTheFirstEnemyToComeNear) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
    g.RunFor(1.5);
    UIManager::instance->playButton->Click();
    g.DeclineTutorial();
    // The pointers are tested before they are used, since the predicate also runs on frames where
    // these managers do not exist yet.
    ASSERT_TRUE(g.RunUntil([] {
        return GameManager::instance && PlayerManager::instance && PlayerManager::instance->isReady &&
               !GameManager::instance->inStageTransition;
    }));
    Enemy* foe = nullptr;
    // The search does not stop at the first match, so with several walkers past x = 2.5 in one
    // frame the last in list order becomes the target. The limit is raised to 40 because an enemy
    // has to spawn and walk that far.
    ASSERT_TRUE(g.RunUntil(
        [&] {
            if (!SpawnManager::instance) return false;
            for (Enemy* e : SpawnManager::instance->enemyList)
                if (e && !e->isFlying && e->transform().position().x < 2.5f) foe = e;
            return foe != nullptr;
        },
        40));
    double hp = foe->currentHp;
    // A full pull aimed a little above the line to the foe's chest, for the drop of the arc.
    PlayerManager* player = PlayerManager::instance;
    Vector2 from = Vector2(player->bow->transform().position());
    Vector2 to = Vector2(foe->transform().position()) + Vector2{0, 1.0f};
    float distance = to.x - from.x;
    // Fall under gravity, g * t * t / 2, with distance / 16 as the flight time. A distance of 8
    // gives t = 0.5 and a drop of one eighth of gravity's size. The minus turns a negative,
    // downward gravity into a height to add.
    float drop = -CustomPhysicsManager::Gravity() * (distance / 16) * (distance / 16) / 2;
    float aim = std::atan2(to.y - from.y + drop, distance) * RAD2DEG;
    Vector2 start{900, 400};
    // The drag runs against the shot, so the end point lies 140 behind the start: an aim of 0
    // degrees would end at (760, 400).
    Vector2 pull = start - Vector2::FromAngle(aim) * 140;
    g->host().Inject(InputEvent::Kind::Press, start);
    g.Frame();
    g->host().Inject(InputEvent::Kind::Move, pull);
    g.RunFor(0.15);
    if (const char* out = std::getenv("QUIVER_ART_OUT"))
        g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) / "stage_aim.png").string());
    // Released at the point of the last move, so letting go does not alter the aim.
    g->host().Inject(InputEvent::Kind::Release, pull);
    // A kill counts as well as lost health, so the check does not depend on how strong the hit is.
    EXPECT_TRUE(g.RunUntil([&] { return foe->isDead || foe->currentHp < hp; }, 1.5));
    g.RunFor(0.1);
    if (const char* out = std::getenv("QUIVER_ART_OUT"))
        g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) / "stage_hit.png").string());
}
