// The menu's advertisement-paid offers through the local ad network: the talent reset and the free gems,
// watched to their close control, and the leaderboard button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "ui/ad_overlay.h"
#include "ui/leaderboard_overlay.h"
#include "ui/menu_popup.h"
#include "ui/talents_screen.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
// Builds the harness's `adjust` hook. The harness has already put "adFillRate=0" in the list, so
// Ads(1) leaves 0, then 1.000000, then the close delay, and the tests rely on the later rate being
// the one that counts.
std::function<void(AppOptions&)> Ads(double fill) {
    return [fill](AppOptions& o) {
        o.serviceSettings.push_back("adFillRate=" + std::to_string(fill));
        o.serviceSettings.push_back("adCloseDelaySeconds=1");
    };
}
// The rect is in canvas units, not pixels. A missing scene or element gives an empty rect instead
// of a crash, so a caller has to check the width before trusting the position.
Rect RectOf(const std::string& path) {
    Scene* scene = Engine::Current().scenes.GetSceneByName("UIScene");
    Transform* t = scene ? scene->Find("MenuCanvas")->transform.Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<RectTransform>()->WorldRect() : Rect{};
}
// The canvas units between two rects, 0 when they touch or overlap.
float Gap(const Rect& a, const Rect& b) {
    // Each axis gives a signed distance that is negative on overlap. With a at x 0 and b at x 30,
    // both 10 wide, dx is max(-40, 20) = 20. For rects apart on both axes the larger distance
    // counts, not the diagonal: 3 and 4 give 4.
    const float dx = std::max(a.x - (b.x + b.width), b.x - (a.x + a.width));
    const float dy = std::max(a.y - (b.y + b.height), b.y - (a.y + a.height));
    return std::max(0.0f, std::max(dx, dy));
}
// Call this right after the tap that starts the ad. The close control appears only once the close
// delay is over, and the frames after the tap on it let the reward arrive before the caller checks
// it.
void WatchToTheEnd(GameHarness& g) {
    g.Frame();
    ASSERT_TRUE(g.RunUntil([] { return AdOverlay::instance->closeButton->gameObject->activeInHierarchy(); }));
    g.TapOn(AdOverlay::instance->closeButton);
    g.RunFor(0.3);
}
}  // namespace

TEST(MenuAds, TheTalentResetByAdPaysOnlyOnceTheAdIsWatched) {
    GameHarness g(1280, 720, 1, Ads(1));
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    PlayerData& record = SaveLoadManager::instance->playerData;
    record.currentLevel = 20;
    record.talentPoints = {3, 0, 0, 0, 0, 0, 2};
    record.unSpentTalentPoints = 1;
    // The ad loads while frames play, and the reset popup offers its ad button only when one is
    // available, so the wait comes before the popup opens.
    ASSERT_TRUE(g.RunUntil([] { return AdManager::instance->IsRewardedAdAvailable(); }));
    UIManager::instance->OnTalentsButtonPressed();
    g.RunFor(0.2);
    TalentsScreen* t = TalentsScreen::instance;
    t->OnResetPressed();
    g.RunFor(0.3);
    EXPECT_FALSE(t->gemButton->interactable);  // no gems
    ASSERT_TRUE(t->adButton->interactable);
    g.TapOn(t->adButton);
    g.RunFor(0.1);
    EXPECT_FALSE(t->buyWithGemOrAdPopup->IsShown());
    EXPECT_EQ(record.unSpentTalentPoints, 1) << "nothing before the ad is over";
    WatchToTheEnd(g);
    // The reset is no plain refund: the record held 3 + 2 spent points and 1 free one, 6 in all,
    // yet 39 are free afterwards.
    EXPECT_EQ(record.unSpentTalentPoints, 39);
    EXPECT_EQ(record.talentPoints[0], 0);
    EXPECT_EQ(t->talentTitleText->text, "Talent Points: 39");
}

TEST(MenuAds, FreeGemsAreOfferedWhileAnAdIsReadyAndReturnToTheMainScreen) {
    GameHarness g(1280, 720, 1, Ads(1));
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    UIManager* m = UIManager::instance;
    ASSERT_TRUE(g.RunUntil([m] { return m->freeGemsButton->activeSelf(); }));
    g.TapOn(m->freeGemsButton->GetComponent<Button>());
    g.RunFor(0.3);
    ASSERT_TRUE(m->rewardedGemPopUp->IsShown());
    EXPECT_TRUE(m->gemPopUpRewarTween.IsActive());
    // The watch button breathes but never shrinks, so its word stays legible through the pulse.
    float smallest = 10;
    // Sixty frames at the headless 1/60 s make one second of the pulse. `smallest` starts at 10,
    // well above the scales expected, so the first sample replaces it.
    for (int frame = 0; frame < 60; ++frame) {
        g.Frame();
        smallest = std::min(smallest, m->gemPopUpRewardButton->transform().localScale.x);
    }
    EXPECT_GE(smallest, 1.0f);
    // Read before the click, so the checks below measure the gain and not a fixed total.
    const int gems = SaveLoadManager::instance->playerData.gems;
    m->gemPopUpRewardButton->Click();
    WatchToTheEnd(g);
    EXPECT_EQ(SaveLoadManager::instance->playerData.gems, gems + AdManager::FREE_GEMS_AMOUNT);
    EXPECT_FALSE(m->rewardedGemPopUp->IsShown());
    EXPECT_EQ(m->currentScreen, UIManager::Screen::Main);
    EXPECT_EQ(m->topBarGemsText->text, std::to_string(gems + AdManager::FREE_GEMS_AMOUNT));
}

TEST(MenuAds, TheFreeGemsButtonStandsClearOfItsNeighboursOnEveryScreen) {
    // The button appears only with an advert ready, so a menu without adverts never shows a clash.
    struct Size {
        int w, h;
    };
    // A new game per size, because the layout follows the screen the game was booted with.
    for (Size size : {Size{800, 600}, Size{1280, 720}, Size{2400, 1080}, Size{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        GameHarness g(size.w, size.h, 1, Ads(1));
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        ASSERT_TRUE(g.RunUntil([] { return UIManager::instance->freeGemsButton->activeSelf(); }));
        const Rect gems = RectOf("MainMenu/FreeGemsButton");
        // RectOf gives an empty rect for a wrong path, and the gaps measured from that would mean
        // nothing.
        ASSERT_GT(gems.width, 0);
        // Drop shadows reach a few units past a button: a clear gap must be wider than that.
        constexpr float CLEAR = 16;
        EXPECT_GE(Gap(gems, RectOf("MainMenu/SettingsButton")), CLEAR);
        EXPECT_GE(Gap(gems, RectOf("MainMenu/LeaderboardButton")), CLEAR);
        EXPECT_GE(gems.x, CLEAR) << "inside the screen's left edge";
        EXPECT_GE(gems.y, CLEAR) << "above the screen's bottom edge";
    }
}

TEST(MenuAds, WithoutAnAdNeitherOfferCanBeTaken) {
    GameHarness g(1280, 720, 1, Ads(0));
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    // The button's absence proves something only after an ad has had time to load, hence three
    // seconds of play before looking.
    g.RunFor(3);
    EXPECT_FALSE(UIManager::instance->freeGemsButton->activeSelf());
    UIManager::instance->OnTalentsButtonPressed();
    g.RunFor(0.2);
    TalentsScreen::instance->OnResetPressed();
    EXPECT_FALSE(TalentsScreen::instance->adButton->interactable);
}

TEST(MenuAds, TheLeaderboardButtonShowsTheBoard) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    Scene* scene = Engine::Current().scenes.GetSceneByName("UIScene");
    Transform* button = scene->Find("MenuCanvas")->transform.Find("MainMenu/LeaderboardButton");
    ASSERT_NE(button, nullptr);
    // This test boots with the harness's default of no ads, so no full-screen ad can cover the
    // button and swallow the tap.
    g.TapOn(button->gameObject()->GetComponent<Button>());
    g.RunFor(0.5);
    ASSERT_NE(LeaderboardOverlay::instance, nullptr);
    EXPECT_TRUE(LeaderboardOverlay::instance->IsShown());
}
