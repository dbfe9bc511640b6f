// What covers the stage at a run's end comes one thing at a time, in an order the player can follow, and
// each shows its text on its very first frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "adverts.h"
#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/warlock.h"
#include "flow/master_manager.h"
#include "harness.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/rate_manager.h"
#include "ui/ad_overlay.h"
#include "ui/game_over_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// Given to GameHarness to adjust its options before the game starts. The settings are appended to
// those already there, and the one-second close delay keeps the waits for each advert short.
void AdvertsOfEveryKind(AppOptions& o) {
    o.serviceSettings.insert(o.serviceSettings.end(),
                             {"adFillRate=1", "adInterstitials=1", "adCloseDelaySeconds=1"});
}
// Looks up a child by its path below root and gives null when the root, the child or its Text is
// missing.
const Text* Label(GameObject* root, const char* name) {
    Transform* t = root ? root->transform.Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}
}  // namespace

TEST(StageCovers, ADeathWithAnInterstitialAndTheRatingPromptDueShowsEachInTurnWithItsText) {
    GameHarness g(1280, 720, 1, AdvertsOfEveryKind);
    ASSERT_TRUE(g.StartRun());
    // The advert must be loaded before the death; otherwise the run could end without one and the
    // expected order would not hold.
    ASSERT_TRUE(g.RunUntil([] { return AdManager::instance->IsInterstitialReady(); }, 10));
    PlayerData& record = SaveLoadManager::instance->playerData;
    record.isRewardedResurrectionUsed = true;  // no revive offer: the fall is final
    // Twelve stages beaten and no earlier showing make the rating prompt due.
    record.stageBeaten = 12;
    record.lastRatePopUpShowed = 0;
    // With no minimum interval, the time since an earlier advert cannot hold this one back.
    AdManager::instance->adIntervalSeconds = 0;
    // Far more damage than the player's health, so a single hit ends the run.
    PlayerManager::instance->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));

    GameOverManager* results = GameOverManager::instance;
    RateManager* rate = RateManager::instance;
    AdOverlay* ad = AdOverlay::instance;
    std::vector<std::string> order;
    std::map<std::string, std::string> firstText;
    // Keeps only the first sighting of each cover, with the text it had on that frame. A text
    // filled in one frame late is therefore stored as empty and fails the check after the loop.
    auto saw = [&](const std::string& what, const std::string& text) {
        if (firstText.count(what)) return;
        order.push_back(what);
        firstText[what] = text;
    };
    // Runs for at most 30 s. The condition is tested after the body, so the frame on which the
    // prompt appears is still recorded and checked.
    for (int frame = 0; frame < 60 * 30 && !rate->IsShown(); ++frame) {
        g.Frame();
        const bool dark = results->deathEffectBlackness->activeSelf();
        const bool advert = ad->fullScreen->gameObject->activeSelf();
        // An active but fully transparent results screen does not count, since the player cannot
        // see it yet.
        const bool screen =
            results->gameOverCanvasGroup->gameObject->activeSelf() && results->gameOverCanvasGroup->alpha > 0;
        if (dark) saw("death effect", "");
        if (advert) saw("interstitial", ad->countdownText->text);
        if (screen) saw("results", results->lostText->text);
        if (rate->IsShown()) saw("rating prompt", Label(rate->popup, "Card/Title")->text);
        EXPECT_FALSE(dark && advert) << "frame " << frame << ": the advert cut into the death effect";
        // Results and prompt may be up together, because the prompt opens over the finished
        // results; only the advert has to stand alone.
        EXPECT_FALSE(advert && (screen || rate->IsShown())) << "frame " << frame << ": two covers at once";
        // Plays the part of the player and closes the advert on the first frame that allows it, so
        // the run can go on to the results.
        if (LocalAds().CanClose()) LocalAds().Close();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"death effect", "interstitial", "results", "rating prompt"}));
    for (const auto& [what, text] : firstText)
        if (what != "death effect") {
            EXPECT_FALSE(text.empty()) << what << " opened before its text was drawn";
        }
    EXPECT_TRUE(results->resultsArrived) << "the prompt asks over a finished screen";
    // The run's own record of opened covers must agree with what was seen on screen.
    EXPECT_EQ(GameManager::instance->run.covers.Opened(),
              (std::vector<StageCover>{StageCover::DeathEffect, StageCover::Interstitial, StageCover::Results,
                                       StageCover::RatingPrompt}));
}

TEST(StageCovers, TheBossesLastWordsAndEscapeEndBeforeTheAdvertTheResultsAndThenTheRatingPrompt) {
    GameHarness g(1280, 720, 1, AdvertsOfEveryKind);
    ASSERT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
    }));
    PlayerData& record = SaveLoadManager::instance->playerData;
    // Stage 20 is the one where the Warlock appears; it is set before LoadGame so that the stage
    // starts there.
    record.currentStage = 20;
    record.stageBeaten = 12;
    record.lastRatePopUpShowed = 0;
    MasterManager::instance->LoadGame();
    Warlock* boss = nullptr;
    ASSERT_TRUE(g.RunUntil(
        [&] {
            // Cleared on every poll, so a pointer found earlier is not kept once that enemy has
            // left the list.
            boss = nullptr;
            if (SpawnManager::instance)
                for (Enemy* e : SpawnManager::instance->enemyList)
                    if (auto* w = dynamic_cast<Warlock*>(e)) boss = w;
            // The boss must be past its entrance before it is hit, and the advert ready before the
            // run ends.
            return boss && boss->currentState != Warlock::State::SPAWNING &&
                   AdManager::instance->IsInterstitialReady();
        },
        40));
    // Keeps the player alive until the boss falls, so the run ends as a win.
    PlayerManager::instance->currentHp = 1e9;
    AdManager::instance->adIntervalSeconds = 0;
    // Without a shield and with 1 health left, the hit of 10 below defeats the boss at once.
    boss->shieldAmount = 0;
    boss->currentHp = 1;
    boss->GotHit(10, boss->transform().position(), 0, DamageType::NORMAL, false, Color(0, 0, 0, 0));

    RateManager* rate = RateManager::instance;
    for (int frame = 0; frame < 60 * 40 && !rate->IsShown(); ++frame) {
        g.Frame();
        const bool advert = AdOverlay::instance->fullScreen->gameObject->activeSelf();
        // The boss is still read after its defeat: its object turns inactive when the escape ends,
        // and only then may the advert open.
        EXPECT_FALSE(advert && boss->gameObject->activeInHierarchy())
            << "frame " << frame << ": the advert cut into the escape";
        if (LocalAds().CanClose()) LocalAds().Close();
    }
    EXPECT_TRUE(rate->IsShown());
    EXPECT_FALSE(GameOverManager::instance->wonText->text.empty())
        << "the prompt came before the outcome line";
    // On a win, the boss's last words take the place that the death effect has in a lost run.
    EXPECT_EQ(GameManager::instance->run.covers.Opened(),
              (std::vector<StageCover>{StageCover::LastWords, StageCover::Interstitial, StageCover::Results,
                                       StageCover::RatingPrompt}));
}
