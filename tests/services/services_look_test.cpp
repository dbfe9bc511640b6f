// The service screens drawn headlessly for a human eye at four screen sizes: the interstitial, the
// rewarded ad, the leaderboard and the rating prompt (set QUIVER_ART_OUT to a directory to write them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "scenarios/harness.h"
#include "services/ad_manager.h"
#include "services/leaderboard_manager.h"
#include "services/rate_manager.h"
#include "ui/leaderboard_overlay.h"

// Walks one game per size through the screens in a fixed order: interstitial, rewarded ad, menu
// with banner, leaderboard, rating prompt. Each is closed or hidden before the next opens, except
// the last. The images are not compared with anything; the test fails only when the game does not
// get ready or a file cannot be written.
TEST(ServicesLook, AdsLeaderboardAndRatingAtFourSizes) {
    const char* out = std::getenv("QUIVER_ART_OUT");
    if (!out) GTEST_SKIP() << "set QUIVER_ART_OUT to a directory to write the screenshots";
    const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}, {2400, 1080}, {2520, 1080}};
    for (auto [w, h] : sizes) {
        // Gives names such as "ad_interstitial_1280x720.png", so the sizes do not overwrite each
        // other.
        const std::string suffix = "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        GameHarness game(w, h, 1, [](AppOptions& o) {
            o.serviceSettings.insert(o.serviceSettings.end(),
                                     {"adFillRate=1", "adBanner=1", "adInterstitials=1"});
        });
        // Holds references to this pass's game and suffix, so it may only be used inside the loop
        // body.
        auto save = [&](const std::string& name) {
            EXPECT_TRUE(game->host().SaveScreenshot(game->engine(),
                                                    (std::filesystem::path(out) / (name + suffix)).string()));
        };
        // Both kinds of advert must be loaded and the menu settled before anything is shown. The
        // instance checks come first because the managers appear during the first frames.
        ASSERT_TRUE(game.RunUntil([] {
            return AdManager::instance && AdManager::instance->IsRewardedAdAvailable() &&
                   AdManager::instance->IsInterstitialReady() && UIManager::instance &&
                   UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
        }));
        // The cast is unchecked and relies on the game running with the local network, whose
        // `CanClose` and `Close` the test drives by hand.
        auto& network = static_cast<platform::LocalAdNetwork&>(*AdManager::instance->network);
        AdManager::instance->ShowInterstitialAd();
        game->RunFor(1);
        save("ad_interstitial");
        game.RunUntil([&] { return network.CanClose(); });
        // One more frame draws the state in which closing is allowed; the picture would otherwise
        // show the frame before it.
        game.Frame();
        save("ad_interstitial_closable");
        // The interstitial has to be gone before the rewarded ad is asked for.
        network.Close();
        AdManager::instance->ShowRewardedAd(AdManager::FREE_GEMS);
        game->RunFor(1);
        save("ad_rewarded");
        game.RunUntil([&] { return network.CanClose(); });
        network.Close();
        game.Frame();
        save("menu_with_banner");

        // Reported before the board is opened, with a frame in between, so that there are scores
        // to show.
        for (int score : {255, 130, 100, 0}) LeaderboardManager::instance->ReportScoreToLeaderboard(score);
        game.Frame();
        LeaderboardManager::instance->ShowLeaderboardUI();
        game->RunFor(0.3);
        save("leaderboard");
        // Hidden so that the board does not end up in the rating pictures.
        LeaderboardOverlay::instance->Hide();

        RateManager::instance->Show();
        game->RunFor(0.3);
        save("rate_prompt");
        RateManager::instance->SetStars(4);
        // The new star count reaches the screen only with the next drawn frame.
        game.Frame();
        save("rate_prompt_four_stars");
    }
}

// Separate from the test above because that one turns the banner on, which would appear in the
// menu picture.
TEST(ServicesLook, TheMainMenuWithTheFreeGemsOfferAtFourSizes) {
    const char* out = std::getenv("QUIVER_ART_OUT");
    if (!out) GTEST_SKIP() << "set QUIVER_ART_OUT to a directory to write the screenshots";
    const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {2400, 1080}, {2520, 1080}};
    for (auto [w, h] : sizes) {
        // A rewarded advert ready and no banner: the menu a desktop player sees once the free gems are on.
        GameHarness game(w, h, 1, [](AppOptions& o) { o.serviceSettings.push_back("adFillRate=1"); });
        // Waits for the button itself to be active, since the offer may appear later than the menu
        // does.
        ASSERT_TRUE(game.RunUntil([] {
            return UIManager::instance && UIManager::instance->isReady &&
                   !MasterManager::instance->IsSwitching() &&
                   UIManager::instance->freeGemsButton->activeSelf();
        }));
        game->RunFor(1);
        EXPECT_TRUE(game->host().SaveScreenshot(
            game->engine(), (std::filesystem::path(out) /
                             ("menu_free_gems_" + std::to_string(w) + "x" + std::to_string(h) + ".png"))
                                .string()));
    }
}
