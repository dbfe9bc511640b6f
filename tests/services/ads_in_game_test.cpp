// Ads as the player meets them in the real game: the interstitial at a stage's end once enough game time
// has passed, and a rewarded ad watched to its close control paying its reward once.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "save/save_load_manager.h"
#include "scenarios/harness.h"
#include "services/ad_manager.h"
#include "ui/ad_overlay.h"

using namespace platform;

namespace {
// The close delay of 2 s leaves time to see the overlay without its close control. Interstitials
// are off in the shipped settings, so they have to be turned on here.
std::function<void(AppOptions&)> FillingAds() {
    return [](AppOptions& o) {
        o.serviceSettings.push_back("adFillRate=1");
        o.serviceSettings.push_back("adCloseDelaySeconds=2");
        o.serviceSettings.push_back("adInterstitials=1");
    };
}
// Needs a running ad manager, so the tests wait for the game to come up before calling it.
LocalAdNetwork& Network() {
    return static_cast<LocalAdNetwork&>(*AdManager::instance->network);
}
}  // namespace

TEST(AdsInGame, TheInterstitialComesAtTheFirstStageEndAfterTheIntervalAndNotWhilePaused) {
    GameHarness game(1280, 720, 1, FillingAds());
    ASSERT_TRUE(game.StartRun());
    AdManager* ads = AdManager::instance;
    ASSERT_TRUE(game.RunUntil([ads] { return ads->IsInterstitialReady(); }));
    ads->adIntervalSeconds = 20;
    // Restarts the interval here, so the time spent starting the run and loading the ad does not
    // count towards the 20 s.
    ads->StartSession();

    // Paused for longer than the interval: no game time passes.
    Time::timeScale = 0;
    game->RunFor(25);
    Time::timeScale = 1;
    // Raised by hand in place of clearing a stage. The check runs within the notification: the
    // next line reads its result with no frame in between.
    GameManager::instance->run.onStageCleared.Notify();
    EXPECT_FALSE(Network().Current().has_value()) << "paused time does not count";

    game->RunFor(21);
    GameManager::instance->run.onStageCleared.Notify();
    ASSERT_TRUE(Network().Current().has_value()) << "the first stage end after 20 s of play";
    EXPECT_EQ(Network().Current()->format, AdFormat::Interstitial);
    // The overlay follows the network's state on the next frame, both when the ad appears and when
    // it goes.
    game.Frame();
    ASSERT_NE(AdOverlay::instance, nullptr);
    EXPECT_TRUE(AdOverlay::instance->fullScreen->gameObject->activeSelf());
    EXPECT_FALSE(AdOverlay::instance->closeButton->gameObject->activeSelf()) << "no close control at first";
    ASSERT_TRUE(
        game.RunUntil([] { return AdOverlay::instance->closeButton->gameObject->activeInHierarchy(); }));
    game.TapOn(AdOverlay::instance->closeButton);
    EXPECT_FALSE(Network().Current().has_value());
    game.Frame();
    EXPECT_FALSE(AdOverlay::instance->fullScreen->gameObject->activeSelf());
}

TEST(AdsInGame, FreeGemsArePaidOnceForARewardedAdWatchedToTheEnd) {
    GameHarness game(1280, 720, 1, FillingAds());
    ASSERT_TRUE(game.RunUntil([] {
        return AdManager::instance && AdManager::instance->IsRewardedAdAvailable() &&
               SaveLoadManager::instance && UIManager::instance && UIManager::instance->isReady;
    }));
    // The later checks compare with this amount, so they do not depend on how many gems a new
    // player starts with.
    const int gems = SaveLoadManager::instance->playerData.gems;
    AdManager::instance->ShowRewardedAd(AdManager::FREE_GEMS);
    game.Frame();
    ASSERT_TRUE(
        game.RunUntil([] { return AdOverlay::instance->closeButton->gameObject->activeInHierarchy(); }));
    // The close control is already up, so the reward comes from closing the ad and not from the
    // countdown running out.
    EXPECT_EQ(SaveLoadManager::instance->playerData.gems, gems) << "nothing before the end";
    game.TapOn(AdOverlay::instance->closeButton);
    game.TapOn(AdOverlay::instance->closeButton);  // a second tap lands on nothing
    EXPECT_EQ(SaveLoadManager::instance->playerData.gems, gems + AdManager::FREE_GEMS_AMOUNT);
    // The restarted game takes its gems from the save, so the same amount afterwards shows that
    // they were stored and not paid again.
    game.Boot();
    ASSERT_TRUE(game.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
    EXPECT_EQ(SaveLoadManager::instance->playerData.gems, gems + AdManager::FREE_GEMS_AMOUNT) << "saved";
}

TEST(AdsInGame, TheShippedSettingsOfferOnlyTheRewardedPlacementsUntilASettingTurnsTheOthersOn) {
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        bool banner, interstitials;
    };
    const Case cases[] = {
        {"the shipped settings", {}, false, false},
        {"the banner turned on", {"adBanner=1"}, true, false},
        {"interstitials turned on", {"adInterstitials=1"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(1280, 720, 1, [&c](AppOptions& o) {
            o.serviceSettings.push_back("adFillRate=1");
            o.serviceSettings.insert(o.serviceSettings.end(), c.settings.begin(), c.settings.end());
        });
        ASSERT_TRUE(game.RunUntil(
            [] { return AdManager::instance && AdManager::instance->IsRewardedAdAvailable(); }));
        // The rewarded ad is ready by now; 3 s more give a banner or an interstitial time to
        // appear if it is turned on.
        game->RunFor(3);
        EXPECT_EQ(Network().BannerVisible(), c.banner);
        EXPECT_EQ(AdManager::instance->IsInterstitialReady(), c.interstitials);
        // An interval of 0 makes the check due at once, so its result turns on whether an
        // interstitial is ready: false when one is shown, true when nothing is.
        AdManager::instance->adIntervalSeconds = 0;
        EXPECT_EQ(AdManager::instance->IngameCheckSession(), !c.interstitials)
            << "a due check shows one only when they are on";
    }
}
