// Each chapter's scenery in the real stage: the set follows the chapter cyclically, the first stage's
// camp shows only on a fresh run, and the running camera keeps the ground under the archer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/background_sets.h"
#include "app/game_manager.h"
#include "core/run_state.h"
#include "harness.h"
#include "presentation/background_manager.h"
#include "presentation/parallax_layer.h"
#include "save/save_load_manager.h"

namespace {
// Returns the active background set, or null if there is none. A second active one fails the check
// inside, as the first has been noted by then.
platform::GameObject* ActiveSet() {
    platform::GameObject* active = nullptr;
    for (auto* b : GameManager::instance->backgrounds)
        if (b->activeSelf()) {
            EXPECT_EQ(active, nullptr) << "one set at a time";
            active = b;
        }
    return active;
}
}  // namespace

TEST(SceneryScenario, TheSetFollowsTheChapterCyclicallyAndTheCampOnlyAFreshRun) {
    struct Case {
        int chapter, stage, expectedSet;
        bool campShown;
    };
    // The set is (chapter - 1) modulo 4: chapter 5 gives 0 again and chapter 7 gives 2. The camp
    // goes by the stage alone, so chapter 5 shows it at stage 1 and chapter 7 at stage 3 does not.
    const Case cases[] = {
        {1, 1, 0, true}, {2, 1, 1, true}, {4, 6, 3, false}, {5, 1, 0, true}, {7, 3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " stage " + std::to_string(c.stage));
        GameHarness g;
        // The record can be changed only once the save manager exists, and must be changed before
        // StartRun uses it.
        ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
        PlayerData& record = SaveLoadManager::instance->playerData;
        // The highest chapter is raised along with the current one, so the record stays
        // consistent.
        record.currentChapter = record.maxChapter = c.chapter;
        record.currentStage = c.stage;
        ASSERT_TRUE(g.StartRun());
        // Stops the test before the list is indexed with expectedSet.
        ASSERT_EQ(GameManager::instance->backgrounds.size(), static_cast<size_t>(BACKGROUND_SET_COUNT));
        platform::GameObject* set = ActiveSet();
        ASSERT_EQ(set, GameManager::instance->backgrounds[c.expectedSet]);
        auto* manager = set->GetComponent<BackgroundManager>();
        ASSERT_NE(manager->centerLayer, nullptr);
        EXPECT_EQ(manager->centerLayer->activeSelf(), c.campShown);
        // Pictures are written only when this variable names a folder; the checks do not depend on
        // it.
        if (const char* out = std::getenv("QUIVER_ART_OUT")) {
            std::filesystem::create_directories(out);
            g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) /
                                                   ("scenery_chapter" + std::to_string(c.chapter) + ".png"))
                                                      .string());
        }
    }
}

TEST(SceneryScenario, TheGroundCoversTheViewWhileTheArcherRunsToTheNextStage) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        GameHarness g(w, h);
        ASSERT_TRUE(g.StartRun());
        auto* manager = ActiveSet()->GetComponent<BackgroundManager>();
        std::vector<platform::ShapeRenderer*> ground;
        std::vector<ParallaxLayer*> layers;
        manager->gameObject->GetComponentsInChildren<ParallaxLayer>(layers);
        // The ground is told from the other scenery by its tag, whichever layer it belongs to.
        for (auto* layer : layers)
            for (auto* tile : layer->renderersToTp)
                if (tile->gameObject->tag == "Ground") ground.push_back(tile);
        // The loop below uses exactly two tiles, by index.
        ASSERT_EQ(ground.size(), 2u);
        float camStart = RunState::Current().camera->transform().position().x;
        // Announces a cleared stage directly, with no enemies to kill, which sets the archer
        // running.
        RunState::Published()->onStageCleared.Notify();
        bool shot = false;
        // At most 240 frames, four seconds at 60 a second, and fewer if the transition ends
        // sooner. The flag must already be set by the notification, or the loop would not run at
        // all.
        for (int frame = 0; frame < 240 && GameManager::instance->inStageTransition; ++frame) {
            g.Frame();
            // Either tile may be the left one as they change places during the run, so the outer
            // edges are taken over both.
            float lo = std::min(ParallaxLayer::LeftEdge(*ground[0]), ParallaxLayer::LeftEdge(*ground[1]));
            float hi = std::max(ParallaxLayer::RightEdge(*ground[0]), ParallaxLayer::RightEdge(*ground[1]));
            // The tiles must reach both camera bounds on each frame, not just at the end; the
            // 0.001 absorbs rounding.
            ASSERT_LE(lo, BackgroundManager::leftCameraBound + 1e-3) << "frame " << frame;
            ASSERT_GE(hi, BackgroundManager::rightCameraBound - 1e-3) << "frame " << frame;
            const char* out = std::getenv("QUIVER_ART_OUT");
            // Waits until the camera has moved 4 units, so the single picture shows the run under
            // way.
            if (out && !shot && RunState::Current().camera->transform().position().x > camStart + 4) {
                g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) /
                                                       ("scenery_running_" + std::to_string(w) + ".png"))
                                                          .string());
                shot = true;
            }
        }
        // Guards against an empty pass: with a camera that never moved, the ground checks above
        // would hold trivially.
        EXPECT_GT(RunState::Current().camera->transform().position().x, camStart + 1) << "the camera ran on";
    }
}
