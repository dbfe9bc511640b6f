// The casters, the results screen and the workshop ask the sound manager for their events through the real
// app.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/player_manager.h"
#include "enemies/pool_manager.h"
#include "enemies/wizard.h"
#include "harness.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "ui/game_over_manager.h"
#include "ui/inventory_screen.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// Returns a reference into the live save manager, so a test's write is seen by the running game at
// once. SaveLoadManager::instance must exist by then, which is why the scenarios wait for it
// first.
PlayerData& Record() {
    return SaveLoadManager::instance->playerData;
}
void OpenWorkshop(GameHarness& g) {
    ASSERT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
               !MasterManager::instance->IsSwitching();
    }));
    g.TapOn(UIManager::instance->itemButton);
    g.RunFor(0.3);
    ASSERT_EQ(UIManager::instance->currentScreen, UIManager::Screen::Items);
}
void Craft(GameHarness& g, double gold) {
    OpenWorkshop(g);
    // A failed ASSERT in OpenWorkshop returns from that helper only. Without this check the craft
    // would go on with a screen that never opened.
    if (::testing::Test::HasFatalFailure()) return;
    // The gold is written only in memory, right before the press, so the same call covers both
    // outcomes: 1e6 pays for the craft, 0 is refused.
    Record().gold = gold;
    InventoryScreen::instance->OnCraftItemPressed(0);
    g.RunFor(0.3);
}

// One row of the table: `drive` plays the feature, then every event in `heard` must have been
// asked for at least once and every event in `silent` not at all.
struct Case {
    const char* name;
    std::function<void(GameHarness&)> drive;
    std::vector<SoundEvent> heard;
    std::vector<SoundEvent> silent;
};
}  // namespace

TEST(FeatureSoundScenario, EachFeatureAsksForItsOwnSounds) {
    const Case cases[] = {
        {"a wizard in the field teleports and throws",
         [](GameHarness& g) {
             ASSERT_TRUE(g.StartRun());
             Vector3 at = PlayerManager::instance->transform().position() + Vector3{8, 0, 0};
             Wizard* w = PoolManager::instance->GetWizard(at, 0, false);
             ASSERT_NE(w, nullptr);
             SpawnManager::instance->enemyList.push_back(w);
             // With 1e9 for both the maximum and the current health, the archer outlives the wait
             // for the wizard's first throw.
             PlayerManager::instance->currentHp = PlayerManager::instance->maxHp = 1e9;
             // The result is not asserted here: if 15 s pass without a throw, the FireballCast
             // entry in `heard` fails instead.
             g.RunUntil([] { return SoundManager::instance->PlayCount(SoundEvent::FireballCast) > 0; }, 15);
         },
         {SoundEvent::WizardTeleport, SoundEvent::FireballCast},
         {}},
        {"a lost run that levels up shows gold, fills the bar and ends its loop",
         [](GameHarness& g) {
             ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
             Record().currentStage = 6;
             // Half a point below the threshold of the current level, so a run that earns 0.5 or
             // more is enough to level up.
             Record().currentXp = PlayerData::GetNextLevelXP(Record().currentLevel) - 0.5;
             ASSERT_TRUE(g.StartRun());
             PlayerManager::instance->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
             ASSERT_TRUE(g.RunUntil(
                 [] {
                     GameOverManager* m = GameOverManager::instance;
                     return m && m->gameOverCanvasGroup->gameObject->activeSelf();
                 },
                 5));
             // The counts are read as soon as `drive` returns, so the results screen needs these
             // seconds to play its gold, bar and level-up sounds.
             g.RunFor(5);
         },
         {SoundEvent::GameLost, SoundEvent::GoldAppear, SoundEvent::LevelUp,
          SoundEvent::ExperienceBarLoopEnd},
         {SoundEvent::GameWon}},
        {"a paid craft",
         [](GameHarness& g) { Craft(g, 1e6); },
         {SoundEvent::CraftItem},
         {SoundEvent::OperationFail}},
        {"a craft without the gold",
         [](GameHarness& g) { Craft(g, 0); },
         {SoundEvent::OperationFail},
         {SoundEvent::CraftItem}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row boots its own game, because a `silent` event must still have a count of exactly
        // zero at the end.
        GameHarness g;
        ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance && SoundManager::instance; }));
        SaveLoadManager::instance->settingsData.isSoundOn = true;
        c.drive(g);
        // An ASSERT inside `drive` leaves only the lambda, so the loop has to ask for itself
        // whether the scenario got through before it judges the counts.
        if (::testing::Test::HasFatalFailure()) continue;
        for (SoundEvent e : c.heard)
            EXPECT_GT(SoundManager::instance->PlayCount(e), 0) << SOUND_EVENT_NAMES[static_cast<size_t>(e)];
        for (SoundEvent e : c.silent)
            EXPECT_EQ(SoundManager::instance->PlayCount(e), 0) << SOUND_EVENT_NAMES[static_cast<size_t>(e)];
    }
}
