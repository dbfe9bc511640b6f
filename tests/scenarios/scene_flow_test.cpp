/*
 * Drives the game through a harness and checks how its scenes replace one another: splash to menu,
 * menu to stage and back, with a switch made while paused, one replaced halfway and one whose
 * stage never gets ready. Progress is read from the loaded scenes, from the singletons those
 * scenes bring up and from the size of the mask's opening, which is 0 while the view is closed.
 * Tests that ask for a switch wait for MenuTakesTaps first, so that start-up is over by then. The
 * others check the requested resolution, the stored records and the mask's pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/game_manager.h"
#include "core/palette.h"
#include "enemies/pool_manager.h"
#include "flow/master_manager.h"
#include "flow/scene_names.h"
#include "harness.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
// About 16.7 ms. Conditions are polled while stepping, so the timing checks below allow a few of
// these as slack; 2 * FRAME is about 0.033 s.
constexpr float FRAME = 1.0f / 60.0f;

bool Loaded(GameHarness& g, const char* scene) {
    return g->engine().scenes.IsLoaded(scene);
}
// Width of the mask's hole: 0 is shut, larger is more open. It follows the instance and its image
// unchecked, so wait for MasterManager before polling this.
float MaskSize() {
    return MasterManager::instance->fadeImage->sizeDelta.x;
}

// Steps until `f` holds and returns the unscaled time at which it first did.
double TimeWhen(GameHarness& g, const std::function<bool()>& f, double maxSeconds = 20) {
    // A timeout records a failure but does not stop the test, so the time returned is then merely
    // the moment of giving up. Unscaled time keeps the measurements independent of
    // Time::timeScale.
    EXPECT_TRUE(g.RunUntil(f, maxSeconds));
    return Time::unscaledTime;
}
}  // namespace

TEST(SceneFlow, StartUpShowsSplashThenMenuWithTheMaskOpening) {
    GameHarness g;
    g.RunFor(1.0);
    EXPECT_TRUE(Loaded(g, SPLASH_SCENE));
    // The manager arrives with the persistent scene, so a null instance shows the game is still in
    // the splash.
    EXPECT_EQ(MasterManager::instance, nullptr);
    // Splash: 0.2 + 1.8 + 1.0 s, then the persistent scene replaces it and opens the menu.
    double master = TimeWhen(g, [] { return MasterManager::instance != nullptr; });
    EXPECT_NEAR(master, 3.0, 0.1);
    EXPECT_FALSE(Loaded(g, SPLASH_SCENE));
    double menu = TimeWhen(g, [&] { return Loaded(g, UI_SCENE); });
    EXPECT_LT(menu - master, 0.1);
    double open = TimeWhen(g, [] { return MaskSize() > 0; });
    EXPECT_NEAR(open - menu, 0.3, 0.05);  // the menu's short wait after ready
    g.RunFor(1.25);
    // At rest the hole is 1.5 canvas widths across. On a 16:9 canvas its radius is 0.75 widths and
    // a corner lies about 0.57 widths from the middle, so nothing of the mask is left on screen.
    EXPECT_NEAR(MaskSize(), 1.5f * Canvas::Size().x, 1.0f);
    EXPECT_FALSE(MasterManager::instance->loadingGraphic->gameObject->activeSelf());
}

TEST(SceneFlow, PlayRunsTheStageSwitchChainWithItsWaits) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    g.RunFor(1.3);
    ASSERT_NE(UIManager::instance->playButton, nullptr);
    UIManager::instance->playButton->Click();
    double t0 = Time::unscaledTime;
    if (GameHarness::TutorialNoButton()) {
        // When Play brings up the tutorial question, the switch starts only once the popup is put
        // away, so the clock restarts here; otherwise the close would seem too long.
        UIManager::instance->HideTutorialPopup();
        t0 = Time::unscaledTime;
    }
    EXPECT_TRUE(MasterManager::instance->loadingGraphic->gameObject->activeSelf());

    double closed = TimeWhen(g, [] { return MaskSize() <= 0.0f; });
    EXPECT_NEAR(closed - t0, MasterManager::fadeDuration, 2 * FRAME);
    EXPECT_TRUE(Loaded(g, UI_SCENE));  // nothing is unloaded before the view is closed
    double uiGone = TimeWhen(g, [&] { return !Loaded(g, UI_SCENE); });
    double gameIn = TimeWhen(g, [&] { return Loaded(g, GAME_SCENE); });
    // Equal times are accepted, because the unload and the load may be seen in the same step; only
    // the stage arriving before the menu has gone would fail.
    EXPECT_LE(uiGone, gameIn);
    EXPECT_LT(gameIn - closed, 5 * FRAME);
    EXPECT_EQ(g->engine().scenes.GetActiveScene()->name, GAME_SCENE);
    ASSERT_NE(GameManager::instance, nullptr);
    // The camera starts at height 4 behind the mask and must have come down to 2 by the check
    // after the stage has begun.
    EXPECT_FLOAT_EQ(GameManager::instance->camera->transform().position().y, 4.0f);

    double opening = TimeWhen(g, [] { return MaskSize() > 0; });
    // The stage's 0.3 s warm-up behind the mask makes it ready; then the switch waits 0.6 s.
    EXPECT_NEAR(opening - gameIn, 0.3 + 0.6, 3 * FRAME);
    // The stage counts as started one second after the mask begins to open, not when the scene
    // loads.
    double stage = TimeWhen(g, [] { return GameManager::instance->stagesStarted == 1; });
    EXPECT_NEAR(stage - opening, 1.0, 2 * FRAME);
    g.RunFor(5.5);
    EXPECT_NEAR(GameManager::instance->camera->transform().position().y, 2.0f, 1e-3);
    EXPECT_NEAR(MaskSize(), 1.5f * Canvas::Size().x, 1.0f);

    // The pause popup's menu button goes back to the menu.
    Scene* stageScene = g->engine().scenes.GetSceneByName(GAME_SCENE);
    GameObject* pause = stageScene->Find("PauseButton");
    ASSERT_NE(pause, nullptr);
    g.TapOn(pause->GetComponent<Button>());
    GameObject* menu = stageScene->Find("PopupMenuButton");
    ASSERT_NE(menu, nullptr);
    // The button must be active along with its parents, which shows that the tap on the pause
    // button really opened the popup.
    ASSERT_TRUE(menu->activeInHierarchy());
    g.TapOn(menu->GetComponent<Button>());
    EXPECT_TRUE(g.RunUntil([&] { return Loaded(g, UI_SCENE) && !Loaded(g, GAME_SCENE); }, 3));
}

TEST(SceneFlow, LoadMenuWhilePausedStillCompletes) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    MasterManager::instance->LoadGame();
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance && GameManager::instance->stagesStarted > 0; }));
    Time::timeScale = 0;  // the pause popup
    MasterManager::instance->LoadMenu(0);
    // Checked before another frame runs: LoadMenu itself must put the time scale back to 1, so
    // that no scaled wait in the switch can stall at 0.
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(g.RunUntil([&] { return Loaded(g, UI_SCENE) && MenuTakesTaps(); }, 3));
    EXPECT_FALSE(Loaded(g, GAME_SCENE));
}

TEST(SceneFlow, ANewSwitchReplacesAnUnfinishedClose) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    MasterManager::instance->LoadGame();
    // Stops partway through the close, which holds only while MasterManager::fadeDuration is
    // longer than 0.5 s.
    g.RunFor(0.5);
    // The argument picks the menu screen to open; 1 leads to Items, as checked at the end.
    MasterManager::instance->LoadMenu(1);
    // Gathered on every poll, since a stage loaded for a moment and then replaced would no longer
    // show at the end.
    bool gameEverLoaded = false;
    g.RunUntil([&] {
        gameEverLoaded |= Loaded(g, GAME_SCENE);
        return MenuTakesTaps();
    });
    EXPECT_FALSE(gameEverLoaded);  // the first close's completion never ran
    EXPECT_EQ(UIManager::instance->currentScreen, UIManager::Screen::Items);
}

TEST(SceneFlow, AStageThatNeverGetsReadyReturnsToTheMenu) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    // A stage scene whose pools never come up.
    SceneManager::Register(GAME_SCENE, [](Scene& s) {
        s.CreateObject("GameManager")->AddComponent<GameManager>();
        s.CreateObject("PoolManager")->AddComponent<PoolManager>()->SetEnabled(false);
    });
    MasterManager::instance->LoadGame();
    // The result is kept rather than asserted here, so that the real scenes are registered again
    // even when the wait fails. The extra 5 s leave room for the switches around the timeout.
    bool back = g.RunUntil([&] { return !Loaded(g, GAME_SCENE) && Loaded(g, UI_SCENE) && MenuTakesTaps(); },
                           MasterManager::READY_TIMEOUT + 5);
    // The registry is static and outlives this harness; without this, later tests in the same
    // process would load the stage that never gets ready.
    App::RegisterScenes();
    EXPECT_TRUE(back);
}

TEST(SceneFlow, ResolutionRequestKeepsTheAspectAtWidth1280) {
    struct Case {
        int w, h, expectH;
    };
    // The height follows from 1280 * h / w: 2400x1080 gives 576, while 1920x1080 and 1280x720 both
    // give 720.
    for (Case c : {Case{2400, 1080, 576}, Case{1920, 1080, 720}, Case{1280, 720, 720}}) {
        GameHarness g(c.w, c.h);
        ASSERT_TRUE(g.RunUntil([] { return MasterManager::instance != nullptr; }));
        EXPECT_EQ(Screen::requestedWidth, 1280);
        EXPECT_EQ(Screen::requestedHeight, c.expectH) << c.w << "x" << c.h;
        EXPECT_TRUE(Screen::requestedFullScreen);
    }
}

TEST(SceneFlow, FirstStartStoresTheItemStoreAndSettingsAndARestartKeepsThem) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    auto& store = PrefsStore::Default();
    auto items = store.GetString("playerItemData");
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(store.HasKey("settingsData"));
    EXPECT_FALSE(store.HasKey("playerData"));  // written at its first save point only
    // Starts the game again within the same harness, so the second start finds what the first one
    // stored.
    g.Boot();
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    EXPECT_EQ(PrefsStore::Default().GetString("playerItemData"), items);
    std::ifstream analytics(g.dir / "analytics.jsonl");
    std::string line;
    // Each line that holds the event name adds 1, so the sum counts events over both starts.
    int firstOpens = 0;
    while (std::getline(analytics, line)) firstOpens += line.find("c_custom_first_open") != std::string::npos;
    EXPECT_EQ(firstOpens, 2);  // no progress record yet, so the second start is a first open too
}

// The mask's ring is left out once it is wide enough to clear the screen; until then it reaches the corners.
TEST(SceneFlow, TheMaskCoversTheCornersUntilItsOpeningClearsThem) {
    struct Case {
        int width, height;
        float radiusOverReach;  // the opening's radius over the distance from the middle to a corner
        bool cornerMasked;
    };
    // Each size is tried just short of the corner and just past it, so the point where the ring is
    // dropped must lie within 3% of the true distance.
    const Case cases[] = {{1280, 720, 0.97f, true},   {1280, 720, 1.03f, false}, {2400, 1080, 0.97f, true},
                          {2400, 1080, 1.03f, false}, {800, 600, 0.97f, true},   {800, 600, 1.03f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.radiusOverReach);
        GameHarness g(c.width, c.height);
        // Waits for the switch to end, so that no running animation overwrites the mask size set
        // by hand below.
        ASSERT_TRUE(g.RunUntil([] {
            return UIManager::instance && UIManager::instance->isReady &&
                   !MasterManager::instance->IsSwitching();
        }));
        platform::Vector2 canvas = platform::Canvas::Size();
        // Half the canvas diagonal. A 1280 by 720 canvas gives about 734, so a ratio of 0.97 makes
        // the hole about 1425 across.
        float reach = std::hypot(canvas.x / 2, canvas.y / 2);
        float diameter = 2 * reach * c.radiusOverReach;
        MasterManager::instance->fadeImage->sizeDelta = {diameter, diameter};
        platform::Graphics& gfx = *g->host().graphics();
        // Renders directly without stepping a frame, so the size set above is what gets drawn.
        g->engine().Render(gfx);
        // A tolerance of 0.01 is between two and three steps of an 8-bit channel, enough for
        // rounding.
        auto isInk = [](platform::Color p) {
            platform::Color ink = palette::INK;
            return std::fabs(p.r - ink.r) < 0.01f && std::fabs(p.g - ink.g) < 0.01f &&
                   std::fabs(p.b - ink.b) < 0.01f;
        };
        EXPECT_EQ(isInk(gfx.ReadPixel(c.width - 1, c.height - 1)), c.cornerMasked);
        EXPECT_FALSE(isInk(gfx.ReadPixel(c.width / 2, c.height / 2)));
    }
}

TEST(SceneFlow, TheMaskDrawsWholeFramesWhileItClosesOpensAndStaysShut) {
    GameHarness g(800, 600);
    auto gfx = Graphics::Offscreen(800, 600);
    ASSERT_TRUE(gfx);
    // Every frame of the first switch (splash to menu), the mask is the ink colour at all four corners of
    // the screen until its hole reaches them: no quadrant may drop out.
    int shutFrames = 0;
    // Up to eight seconds at 60 frames each; the loop normally leaves earlier, once the menu is
    // ready and the switch is over.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        g.Frame();
        MasterManager* m = MasterManager::instance;
        if (!m || !m->fadeImage) continue;
        const Vector2 hole = m->fadeImage->sizeDelta;
        const Vector2 canvas = Canvas::Size();
        // Past this point the hole's radius exceeds half the diagonal and the corners are rightly
        // clear. The smaller side is used because it is the one that reaches a corner last.
        if (std::hypot(canvas.x, canvas.y) * 0.5f < std::min(hole.x, hole.y) * 0.5f) continue;
        Engine::Current().Render(*gfx);
        const int corners[][2] = {{4, 4}, {795, 4}, {4, 595}, {795, 595}};
        for (const auto& c : corners) {
            const Color got = gfx->ReadPixel(c[0], c[1]);
            EXPECT_NEAR(got.r, palette::INK.r, 0.02f) << "frame " << frame << " at " << c[0] << "," << c[1];
            EXPECT_NEAR(got.b, palette::INK.b, 0.02f) << "frame " << frame << " at " << c[0] << "," << c[1];
        }
        if (hole.x < 1) ++shutFrames;
        // One bad frame is enough; going on would repeat the same failure for the rest of the
        // switch.
        if (::testing::Test::HasFailure()) break;
        if (UIManager::instance && UIManager::instance->isReady && !m->IsSwitching()) break;
    }
    // Guards against an empty pass: without a shut frame the loop might have skipped the very part
    // it is meant to watch.
    EXPECT_GT(shutFrames, 0) << "the switch was seen with the mask shut";
}
