// The stage and what surrounds the fight, at four screen sizes, written for a human eye when
// QUIVER_ART_OUT names a folder (skipped otherwise): the interface in play, the pause popup, the revive
// offer, the death, the results, the boss with its bars and last words, and the tutorial's notes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "adverts.h"
#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "enemies/pool_manager.h"
#include "enemies/warlock.h"
#include "flow/master_manager.h"
#include "harness.h"
#include "presentation/floating_damage_text.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/tutorial_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
struct Size {
    int w, h;
};
// From 4:3 to 21:9, so both the narrowest and the widest layouts are pictured.
constexpr Size SIZES[] = {{800, 600}, {1280, 720}, {2400, 1080}, {2520, 1080}};

// Gives for example "_800x600", which keeps the pictures of one size from overwriting those of
// another.
std::string Suffix(Size s) {
    return "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
}
// Returns null until the spawn manager exists and has a Warlock in its list, so it can be polled
// while the stage loads.
Warlock* TheWarlock() {
    if (!SpawnManager::instance) return nullptr;
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (auto* w = dynamic_cast<Warlock*>(e)) return w;
    return nullptr;
}
// A run resumed at `stage` holding a few relics.
bool StartRunAt(GameHarness& g, int stage) {
    // The menu must be up before the record is edited, because StartRun begins from the stage and
    // relics set here.
    if (!g.RunUntil(MenuTakesTaps)) return false;
    PlayerData& r = SaveLoadManager::instance->playerData;
    r.currentStage = stage;
    // The value 1 appears twice, so the pictures also show a relic held more than once.
    r.relicList = {static_cast<Relic>(0), static_cast<Relic>(1), static_cast<Relic>(2),
                   static_cast<Relic>(1)};
    return g.StartRun();
}
}  // namespace

TEST(StageLook, TheInterfacePauseReviveDeathAndResultsAtFourSizes) {
    // Skipping before the loop avoids playing through every size when no pictures are wanted.
    if (!std::getenv("QUIVER_ART_OUT")) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    for (Size s : SIZES) {
        GameHarness g(s.w, s.h, 3, AdvertsFill);  // rewarded adverts fill: the results show their offers
        ASSERT_TRUE(StartRunAt(g, 3));
        g.RunFor(4);
        // Damage numbers that land together.
        for (int i = 0; i < 4; ++i) {
            // Four numbers reading 12.5, 24.5, 36.5 and 48.5, with hit types 0 to 3, at one spot
            // beside the player. They start 0.15 s apart, so they are on screen together in the
            // picture.
            FloatingDamageText* t = PoolManager::instance->GetFloatingDamageText(
                PlayerManager::instance->transform().position() + Vector3{6, 3, 0}, 0);
            t->text->text = std::to_string(12 * (i + 1)) + ".5";
            t->Initialize(i % 4);
            g.RunFor(0.15);
        }
        g.Picture("stage_hud" + Suffix(s));
        IngameUIManager::instance->OnPauseButtonPressed();
        g.Picture("stage_pause" + Suffix(s));
        IngameUIManager::instance->OnContuniueButtonPressed();
        // Lets play resume after the popup before the revive offer is opened.
        g.RunFor(0.5);

        // Opens the revive offer by hand, without a deadly hit: the flag marks the player as being
        // revived and the call shows the offer.
        PlayerManager::instance->isReviving = true;
        IngameUIManager::instance->ActivateRewardedResurection();
        g.RunFor(0.6);
        g.Picture("stage_revive" + Suffix(s));
        // Declining takes the same path as letting the offer run out, and leads on to the death
        // and the results.
        IngameUIManager::instance->OnGiveupButtonPressedOrTimeFinished();
        g.RunFor(0.4);
        g.Picture("stage_death" + Suffix(s));
        ASSERT_TRUE(g.RunUntil([] { return GameOverManager::instance->resultsArrived; }, 15));
        // The extra time lets the results settle after they arrive, so the picture shows the
        // finished screen.
        g.RunFor(2.5);
        g.Picture("results_lost" + Suffix(s));
    }
}

TEST(StageLook, TheBossItsBarsItsLastWordsAndTheWonResultsAtFourSizes) {
    if (!std::getenv("QUIVER_ART_OUT")) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    for (Size s : SIZES) {
        GameHarness g(s.w, s.h, 1);
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        SaveLoadManager::instance->playerData.currentStage = 20;
        MasterManager::instance->LoadGame();
        // Waits until the stage name is almost fully faded in. The null checks are needed because
        // the manager and its canvas group appear only once the stage has loaded.
        ASSERT_TRUE(g.RunUntil(
            [] {
                GameManager* gm = GameManager::instance;
                return gm && gm->stageNameCg && gm->stageNameCg->gameObject->activeSelf() &&
                       gm->stageNameCg->alpha > 0.95f;
            },
            30));
        g.Picture("boss_title" + Suffix(s));
        ASSERT_TRUE(g.RunUntil([] { return TheWarlock() != nullptr; }, 30));
        // A short way into the spawning state, so the picture catches the entrance; the wait that
        // follows then lets it finish.
        g.RunFor(0.8);
        g.Picture("boss_entrance" + Suffix(s));
        ASSERT_TRUE(g.RunUntil(
            [] { return TheWarlock() && TheWarlock()->currentState != Warlock::State::SPAWNING; }, 30));
        // The player stands still through the fight, so this much health keeps the run from ending
        // before the boss is beaten.
        PlayerManager::instance->currentHp = 1e9;
        g.RunFor(3);
        g.Picture("boss_fight" + Suffix(s));
        Warlock* w = TheWarlock();
        // With no shield and 1 health, a hit of 10 ends the fight and starts the last words,
        // pictured 2.5 s later.
        w->shieldAmount = 0;
        w->currentHp = 1;
        w->GotHit(10, w->transform().position(), 0, DamageType::NORMAL, false, Color(0, 0, 0, 0));
        g.RunFor(2.5);
        g.Picture("boss_last_words" + Suffix(s));
        ASSERT_TRUE(g.RunUntil([] { return GameOverManager::instance->resultsArrived; }, 20));
        g.RunFor(2.5);
        g.Picture("results_won" + Suffix(s));
    }
}

TEST(StageLook, TheTutorialNotesAtFourSizes) {
    if (!std::getenv("QUIVER_ART_OUT")) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    // Both flags are static and outlive each harness, so their values are kept here and put back
    // after the loop for the tests that follow.
    const bool saved = TutorialManager::isTutorialOn, saved10 = RemoteConfigManager::is10Stage;
    // True only while the tutorial is running in the given phase; a missing manager counts as not
    // open, so it can be polled during loading.
    auto phaseOpen = [](int phase) {
        TutorialManager* t = TutorialManager::instance;
        return t && t->isTutorialOngoing && t->phase == phase;
    };
    // Given as fractions of the screen so the tap lands on the same part of the field at each
    // size: 1280x720 gives (896, 288).
    const Vector2 field{0.7f, 0.4f};
    for (Size s : SIZES) {
        // Set before the harness is built, so the game already starts with the tutorial on.
        TutorialManager::isTutorialOn = true;
        GameHarness g(s.w, s.h, 1);
        ASSERT_TRUE(g.StartRun(true));
        RemoteConfigManager::is10Stage = false;  // twenty-stage chapters have the chapter phase
        const Vector2 at{field.x * static_cast<float>(s.w), field.y * static_cast<float>(s.h)};
        ASSERT_TRUE(g.RunUntil([&] { return phaseOpen(0); }, 10));
        g.RunFor(0.5);
        g.Picture("tutorial_phase0" + Suffix(s));
        // The tap moves the tutorial on; the next wait confirms that phase 1 has opened before its
        // picture is taken.
        g.Tap(at);
        ASSERT_TRUE(g.RunUntil([&] { return phaseOpen(1); }, 10));
        g.RunFor(2.5);
        g.Picture("tutorial_phase1" + Suffix(s));
        g.Tap(at);
        ASSERT_TRUE(g.RunUntil([&] { return phaseOpen(2); }, 10));
        // Each note gets time to appear in full before it is pictured.
        g.RunFor(3);
        g.Picture("tutorial_phase2" + Suffix(s));
        g.Tap(at);
    }
    TutorialManager::isTutorialOn = saved;
    RemoteConfigManager::is10Stage = saved10;
}
