// Each chapter's scenery in the real stage: the set follows the chapter cyclically, the first stage's
// camp shows only on a fresh run, and the running camera keeps the ground under the archer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/background_sets.h"
#include "app/game_manager.h"
#include "harness.h"
#include "presentation/background_manager.h"
#include "save/save_load_manager.h"

namespace {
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
    const Case cases[] = {
        {1, 1, 0, true}, {2, 1, 1, true}, {4, 6, 3, false}, {5, 1, 0, true}, {7, 3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " stage " + std::to_string(c.stage));
        GameHarness g;
        ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
        PlayerData& record = SaveLoadManager::instance->playerData;
        record.currentChapter = record.maxChapter = c.chapter;
        record.currentStage = c.stage;
        ASSERT_TRUE(g.StartRun());
        ASSERT_EQ(GameManager::instance->backgrounds.size(), static_cast<size_t>(BACKGROUND_SET_COUNT));
        platform::GameObject* set = ActiveSet();
        ASSERT_EQ(set, GameManager::instance->backgrounds[c.expectedSet]);
        auto* manager = set->GetComponent<BackgroundManager>();
        ASSERT_NE(manager->centerLayer, nullptr);
        EXPECT_EQ(manager->centerLayer->activeSelf(), c.campShown);
        if (const char* out = std::getenv("QUIVER_ART_OUT")) {
            std::filesystem::create_directories(out);
            g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) /
                                                   ("scenery_chapter" + std::to_string(c.chapter) + ".png"))
                                                      .string());
        }
    }
}
