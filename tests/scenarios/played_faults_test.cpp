// Wrong results once met in play, each driven through the real game: the view that drifted after cut-short
// shakes, casters placed above the top of the screen, a finished run saved back by the pause menu, the
// back key, and a boss's last missiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/cleric.h"
#include "enemies/enemy.h"
#include "enemies/fireball.h"
#include "enemies/giant.h"
#include "enemies/pool_manager.h"
#include "enemies/warlock.h"
#include "enemies/wizard.h"
#include "flow/master_manager.h"
#include "harness.h"
#include "platform/mesh.h"
#include "platform/renderer.h"
#include "platform/skeleton_animation.h"
#include "save/save_load_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/menu_popup.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// Boots into stage `stage` of `chapter` and waits until it is in play, the camera settled at its height.
void EnterStage(GameHarness& g, int chapter, int stage) {
    ASSERT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
    }));
    auto& record = SaveLoadManager::instance->playerData;
    record.currentChapter = chapter;
    record.maxChapter = std::max(record.maxChapter, chapter);
    record.currentStage = stage;
    MasterManager::instance->LoadGame();
    ASSERT_TRUE(g.RunUntil(
        [] {
            return GameManager::instance && PlayerManager::instance && PlayerManager::instance->isReady &&
                   GameManager::instance->stagesStarted > 0 && !GameManager::instance->inStageTransition;
        },
        30));
    PlayerManager::instance->currentHp = PlayerManager::instance->maxHp = 1e9;
    g.RunFor(3);  // the camera comes down to its play height within 5.2 s of the stage opening
}

Warlock* TheWarlock() {
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (auto* w = dynamic_cast<Warlock*>(e)) return w;
    return nullptr;
}

struct Box {
    float left = std::numeric_limits<float>::infinity(), right = -left, bottom = left, top = -left;
};

// Where `e` is drawn when its feet stand at `feet`, in world units.
Box DrawnAt(Enemy* e, Vector2 feet) {
    Box b;
    SkeletonAnimation* body = e->skeletonAnimation;
    Mesh mesh;
    body->BuildMesh(mesh);
    const Vector3 origin = e->transform().position();
    for (const Vertex& v : mesh.vertices) {
        Vector3 at = body->transform().TransformPoint({v.position.x, v.position.y, 0}) - origin;
        b.left = std::min(b.left, feet.x + at.x);
        b.right = std::max(b.right, feet.x + at.x);
        b.bottom = std::min(b.bottom, feet.y + at.y);
        b.top = std::max(b.top, feet.y + at.y);
    }
    return b;
}
}  // namespace

TEST(PlayedFaults, AThousandFramesOfHitsAndAGiantsStepsLeaveTheViewAtItsRest) {
    GameHarness g;
    EnterStage(g, 1, 3);
    Camera* cam = GameManager::instance->camera;
    Transform* holder = cam->transform().parent();
    ASSERT_NE(holder, nullptr) << "the camera hangs from a holder";
    PlayerManager* player = PlayerManager::instance;
    SpawnManager::instance->spawnBlocked = true;
    Giant* giant =
        PoolManager::instance->GetGiant(player->transform().position() + Vector3{4, 0, 0}, 0, false);
    ASSERT_NE(giant, nullptr);
    SpawnManager::instance->enemyList.push_back(giant);
    float farthest = 0;
    int hits = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        // 40 hits 0.25 s apart; each cuts the last one's shake short, as do the giant's steps and blows.
        if (frame % 15 == 0 && hits < 40) {
            player->GotHit(1, DamageType::NORMAL, false, Color(0, 0, 0, 0));
            ++hits;
        }
        if (frame == 640 && !giant->isDead) giant->GotHit(1e12, DamageType::NORMAL, false, Color(0, 0, 0, 0));
        g.Frame();
        farthest = std::max(farthest, (holder->localPosition - camera_rig::HOLDER_REST).Magnitude());
    }
    EXPECT_EQ(hits, 40);
    EXPECT_GT(farthest, 0.05f);  // the view did shake
    EXPECT_NEAR(holder->localPosition.x, camera_rig::HOLDER_REST.x, 1e-5f);
    EXPECT_NEAR(holder->localPosition.y, camera_rig::HOLDER_REST.y, 1e-5f);
    EXPECT_NEAR(holder->localPosition.z, camera_rig::HOLDER_REST.z, 1e-5f);
    // The view is where the stage put it: at the run's x, at the play height.
    EXPECT_NEAR(cam->transform().position().x, cam->transform().localPosition.x, 1e-5f);
    EXPECT_NEAR(cam->transform().position().y, camera_rig::PLAY_HEIGHT, 1e-4f);
}

TEST(PlayedFaults, TheWarlockHitInQuickSuccessionShakesBackToWhereItStood) {
    GameHarness g;
    EnterStage(g, 1, 20);
    ASSERT_TRUE(g.RunUntil(
        [] { return TheWarlock() && TheWarlock()->currentState != Warlock::State::SPAWNING; }, 30));
    Warlock* w = TheWarlock();
    w->currentHp = w->maxHp = 1e9;
    const Vector3 stood = w->transform().position();
    const Warlock::State state = w->currentState;
    for (int i = 0; i < 8; ++i) {
        // An arrow's hit: at a point of the body, which shakes it.
        w->GotHit(1, stood + Vector3{0, 1.5f, 0}, 0, DamageType::NORMAL, false, Color(0, 0, 0, 0));
        g.Frame();
        g.Frame();
    }
    g.RunFor(0.4);
    if (w->currentState != state) GTEST_SKIP() << "the boss moved on to another action meanwhile";
    EXPECT_NEAR(w->transform().position().x, stood.x, 1e-4f);
    EXPECT_NEAR(w->transform().position().y, stood.y, 1e-4f);
}

TEST(PlayedFaults, EveryFlyingAndTeleportingCasterIsPlacedWhollyInsideTheViewAtEveryAspect) {
    const struct { int width, height; } screens[] = {{800, 600}, {1280, 720}, {2400, 1080}, {2520, 1080}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        GameHarness g(s.width, s.height);
        EnterStage(g, 2, 12);
        SpawnManager* director = SpawnManager::instance;
        director->spawnBlocked = true;
        director->KillAll();
        Camera* cam = GameManager::instance->camera;
        const Vector3 low = cam->ScreenToWorldPoint({0, 0});
        const Vector3 high =
            cam->ScreenToWorldPoint({static_cast<float>(s.width), static_cast<float>(s.height)});
        auto inside = [&](const Box& b, bool checkX, const char* what, int i) {
            EXPECT_LE(b.top, high.y) << what << " #" << i;
            EXPECT_GE(b.bottom, low.y) << what << " #" << i;
            if (checkX) {
                EXPECT_GE(b.left, low.x) << what << " #" << i;
                EXPECT_LE(b.right, high.x) << what << " #" << i;
            }
        };
        for (EnemyType kind : {EnemyType::WITCH, EnemyType::CLERIC, EnemyType::WIZARD}) {
            for (int i = 0; i < 200; ++i) {
                Enemy* e = director->Spawn(kind, false, true);
                ASSERT_NE(e, nullptr);
                ASSERT_NE(e->skeletonAnimation, nullptr);
                Vector3 at = e->transform().position();
                if (kind == EnemyType::WITCH) {
                    // It flies in from the right at the height it was given.
                    inside(DrawnAt(e, {at.x, at.y}), false, "witch", i);
                } else if (auto* cleric = dynamic_cast<Cleric*>(e)) {
                    // It comes down from above the view to the point it hovers at.
                    inside(DrawnAt(e, cleric->targetPos), true, "cleric", i);
                } else if (auto* wizard = dynamic_cast<Wizard*>(e)) {
                    wizard->Teleport();
                    Vector3 p = wizard->transform().position();
                    inside(DrawnAt(e, {p.x, p.y}), true, "wizard", i);
                }
                std::erase(director->enemyList, e);
                e->SendToPool();
                if (HasFailure()) return;
            }
        }
    }
}

TEST(PlayedFaults, PauseThenMenuJustAfterTheWinLeavesTheWonRecordAndThePauseCornerIsGone) {
    GameHarness g;
    EnterStage(g, 1, 20);
    ASSERT_TRUE(g.RunUntil(
        [] { return TheWarlock() && TheWarlock()->currentState != Warlock::State::SPAWNING; }, 30));
    Warlock* w = TheWarlock();
    w->GotHit(w->currentHp + 1, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 10));
    auto& record = SaveLoadManager::instance->playerData;
    ASSERT_EQ(record.currentChapter, 2);
    ASSERT_EQ(record.currentStage, 1);
    g.RunFor(0.5);
    // A player taps where the pause button was, then where the pause popup's menu button would be.
    IngameUIManager* ui = IngameUIManager::instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->pauseButton->activeInHierarchy()) << "the pause corner goes with the run";
    g.TapOn(ui->pauseButton->GetComponent<RectTransform>());
    EXPECT_FALSE(ui->settingsPopup->activeSelf());
    // The menu button itself, had the popup opened anyway.
    ui->OnMenuButtonPressed();
    ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }, 20));
    EXPECT_EQ(record.currentChapter, 2);
    EXPECT_EQ(record.currentStage, 1);
    EXPECT_EQ(record.currentHp, -1.0);
    // And the stored record says the same after a restart.
    g.Boot();
    ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance && UIManager::instance; }));
    EXPECT_EQ(SaveLoadManager::instance->playerData.currentChapter, 2);
    EXPECT_EQ(SaveLoadManager::instance->playerData.currentStage, 1);
    EXPECT_EQ(SaveLoadManager::instance->playerData.currentHp, -1.0);
}

TEST(PlayedFaults, AFireballInFlightWhenTheBossFallsIsSpentAndTheRunIsWon) {
    GameHarness g;
    EnterStage(g, 1, 20);
    ASSERT_TRUE(g.RunUntil(
        [] { return TheWarlock() && TheWarlock()->currentState != Warlock::State::SPAWNING; }, 30));
    PlayerManager* player = PlayerManager::instance;
    player->currentHp = player->maxHp = 10;
    Warlock* w = TheWarlock();
    // A fireball thrown at the archer a moment before the killing blow, strong enough to kill.
    Vector3 from = player->transform().position() + Vector3{3, 1, 0};
    Fireball* fb = PoolManager::instance->GetFireball(from, 0);
    ASSERT_NE(fb, nullptr);
    fb->damage = 1e6;
    fb->velocity = {-4, 0};
    w->GotHit(w->currentHp + 1, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 10));
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(SaveLoadManager::instance->playerData.currentChapter, 2) << "the run was won";
}

TEST(PlayedFaults, TheBackKeyClosesThePopupOnTopThenTheScreenThenPausesAStage) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
    }));
    auto back = [&] {
        g->host().Inject(InputEvent::Kind::Back, {});
        g.Frame();
    };
    UIManager* ui = UIManager::instance;
    // On the main screen with nothing open: nothing happens.
    back();
    EXPECT_EQ(ui->currentScreen, UIManager::Screen::Main);
    EXPECT_EQ(MenuPopup::Topmost(), nullptr);
    // A popup over a screen: the popup first, then the screen.
    ui->OnTalentsButtonPressed();
    ui->settingsPopup->Show();
    g.Frame();
    back();
    EXPECT_FALSE(ui->settingsPopup->IsShown());
    EXPECT_EQ(ui->currentScreen, UIManager::Screen::Talents);
    back();
    EXPECT_EQ(ui->currentScreen, UIManager::Screen::Main);
    back();
    EXPECT_EQ(ui->currentScreen, UIManager::Screen::Main);
    // In a stage: the pause popup opens, and the back key again resumes.
    ASSERT_TRUE(g.StartRun());
    IngameUIManager* stage = IngameUIManager::instance;
    back();
    EXPECT_TRUE(stage->settingsPopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    back();
    EXPECT_FALSE(stage->settingsPopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
}

TEST(PlayedFaults, CastersInFlightPictures) {
    if (!std::getenv("QUIVER_ART_OUT")) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    const struct { int width, height; } screens[] = {{800, 600}, {1280, 720}, {2400, 1080}, {2520, 1080}};
    for (const auto& s : screens) {
        GameHarness g(s.width, s.height);
        EnterStage(g, 2, 12);
        SpawnManager* director = SpawnManager::instance;
        director->spawnBlocked = true;
        director->KillAll();
        g.RunFor(1);
        // Several of each, so the pictures show the spread of their places up to the highest.
        for (int i = 0; i < 3; ++i)
            for (EnemyType kind : {EnemyType::WITCH, EnemyType::CLERIC, EnemyType::WIZARD})
                director->Spawn(kind, false, true);
        g.RunFor(9);  // the witches fly in from beyond the right edge
        g.Picture("casters_" + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
}

TEST(PlayedFaults, TheResultsOfAWonRunPictures) {
    if (!std::getenv("QUIVER_ART_OUT")) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    const struct { int width, height; } screens[] = {{800, 600}, {1280, 720}, {2400, 1080}, {2520, 1080}};
    for (const auto& s : screens) {
        GameHarness g(s.width, s.height);
        EnterStage(g, 1, 20);
        ASSERT_TRUE(g.RunUntil(
            [] { return TheWarlock() && TheWarlock()->currentState != Warlock::State::SPAWNING; }, 30));
        Warlock* w = TheWarlock();
        w->GotHit(w->currentHp + 1, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
        ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 10));
        g.RunFor(2.5);  // the results fading in: no pause corner over them
        g.Picture("won_results_fading_in_" + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
}
