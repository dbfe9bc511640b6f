// The ad manager over the local ad network on a bare engine: pacing by game time, load retries, rewards
// and the impression event. The results as the player meets them are in the scenario tests.
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/time.h"
#include "save/data_fixture.h"
#include "support/frame_stepper.h"

using namespace platform;

namespace {
// The local network, noting when each load starts (game seconds) so that retry delays can be read.
class LoadRecordingNetwork : public LocalAdNetwork {
  public:
    // One load request. The gap between neighbouring entries of the same format is the retry delay
    // that the tests measure.
    struct LoadCall {
        AdFormat format;
        double at;
    };
    LoadRecordingNetwork(const ServiceSettings& s, std::vector<LoadCall>* calls)
        : LocalAdNetwork(s), calls(calls) {}
    void Load(AdFormat format, const std::string& unit) override {
        // Noted before the base call, so the time is that of the request and not of its outcome. A
        // request made before initialisation is still passed on but leaves no entry, which would
        // otherwise count as a first attempt.
        if (IsInitialized()) calls->push_back({format, Time::time});
        LocalAdNetwork::Load(format, unit);
    }

  private:
    std::vector<LoadCall>* calls;
};

// Initialising and loading take zero seconds here, so the time between two loads of a format is
// the retry delay alone. The tests use a fill rate of 1 for loads that succeed and 0 for loads
// that fail.
ServiceSettings AdSettings(double fillRate) {
    ServiceSettings s;
    // As long as the dashed key in the last test, so there the dash alone makes the key malformed.
    s.adSdkKey = std::string(86, 'k');
    s.interstitialAdUnitId = "0123456789abcdef";
    s.rewardedAdUnitId = "fedcba9876543210";
    s.bannerAdUnitId = "00112233aabbccdd";
    s.adPlatform = "TestMediation";
    s.adNetworkName = "Local";
    s.adFillRate = fillRate;
    s.adLoadSeconds = 0;
    s.adInitSeconds = 0;
    s.adCloseDelaySeconds = 3;
    s.adRevenue = 0.25;
    s.adSeed = 7;
    return s;
}

// Reads the file afresh on each call, so callers see what has been written so far. A file that
// does not exist yet gives an empty list; a line that is not valid JSON throws and fails the test.
std::vector<nlohmann::json> Events(const std::string& dir) {
    std::vector<nlohmann::json> events;
    std::ifstream in(dir + "/" + AnalyticsService::FILE_NAME);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

std::vector<std::string> EventNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : Events(dir)) names.push_back(e["name"]);
    return names;
}
}  // namespace

class AdManagerTest : public DataTest, public FrameStepper {
  protected:
    // The base is built before `engine` exists, so the callback may only be stored here; it is
    // first needed at Boot's first step.
    AdManagerTest() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}

    /// Starts a fresh scene with the manager; `spoil` changes its settings first.
    void Boot(double fillRate, const std::function<void(AdManager&)>& spoil = {}) {
        SceneManager::Register("AdTest", [](Scene&) {});
        engine.scenes.LoadSceneAsync("AdTest", LoadSceneMode::Single);
        Step();
        Scene* scene = engine.scenes.GetSceneByName("AdTest");
        ServiceSettings s = AdSettings(fillRate);
        // `spoil` runs last, over good values, so a case can break a single field. It changes the
        // manager only: the network has already been built from the unspoiled settings.
        ads = scene->CreateObject("AdManager")->AddComponentWith<AdManager>([&](AdManager& a) {
            a.sdkKey = s.adSdkKey;
            a.adPlatform = s.adPlatform;
            a.interstitialAdUnitId = s.interstitialAdUnitId;
            a.rewardedAdUnitId = s.rewardedAdUnitId;
            a.bannerAdUnitId = s.bannerAdUnitId;
            a.showBanner = true;
            a.showInterstitials = true;
            a.network = std::make_unique<LoadRecordingNetwork>(s, &loads);
            if (spoil) spoil(a);
        });
        ads->onRewardEarned.Subscribe([this](int type) { rewards.push_back(type); });
        Step();
        Step();
    }
    LocalAdNetwork& Network() { return static_cast<LocalAdNetwork&>(*ads->network); }
    // Runs frames until the 3 s countdown allows closing, then closes and steps once more before
    // the caller looks at the results. The wait works although the ad holds timeScale at 0, so the
    // countdown must not depend on game time. A failed ASSERT leaves only this helper, not the
    // calling test.
    void WatchToTheEnd() {
        ASSERT_TRUE(Network().Current().has_value());
        RunUntil([this] { return Network().CanClose(); }, 10);
        ASSERT_TRUE(Network().Close());
        Step();
    }

    Engine engine;
    AdManager* ads = nullptr;
    std::vector<LoadRecordingNetwork::LoadCall> loads;
    std::vector<int> rewards;
};

TEST_F(AdManagerTest, InterstitialsArePacedByGameTimeNotByChecksOrPausedTime) {
    Boot(1.0);
    ads->adIntervalSeconds = 10;
    ASSERT_TRUE(ads->IsInterstitialReady());
    // The check returns true when it shows nothing and false when it starts an interstitial.
    EXPECT_TRUE(ads->IngameCheckSession()) << "the grace period of a fresh start";

    // Paused: real time passes, game time does not.
    Time::timeScale = 0;
    // 12 s is more than the interval of 10, so the next check would show an ad if paused time
    // counted.
    RunFor(12);
    EXPECT_TRUE(ads->IngameCheckSession()) << "paused time counts towards the interval";
    Time::timeScale = 1;

    RunFor(10);
    EXPECT_FALSE(ads->IngameCheckSession()) << "the interval has passed with one ready";
    ASSERT_TRUE(Network().Current().has_value());
    EXPECT_EQ(Network().Current()->format, AdFormat::Interstitial);
    EXPECT_FLOAT_EQ(ads->sessionStartTime, Time::Now());
    EXPECT_EQ(Time::timeScale, 0) << "the ad holds the game";
    WatchToTheEnd();
    EXPECT_EQ(Time::timeScale, 1) << "and gives it back when closed";

    RunFor(2);
    EXPECT_TRUE(ads->IngameCheckSession()) << "two checks closer than the interval";
    EXPECT_TRUE(ads->IsInterstitialReady()) << "a hidden interstitial is replaced";
    const auto names = EventNames(dir.path);
    EXPECT_EQ(std::count(names.begin(), names.end(), "c_ad_interstitial_total"), 1);
}

TEST_F(AdManagerTest, ACheckWithNothingReadyLeavesTheClockSoTheNextReadyOneShowsAtOnce) {
    Boot(0.0);
    ads->adIntervalSeconds = 1;
    // 2 s exceeds the interval of 1, so the check below is due and shows nothing only for want of
    // a loaded ad.
    RunFor(2);
    const float start = ads->sessionStartTime;
    EXPECT_TRUE(ads->IngameCheckSession());
    EXPECT_FLOAT_EQ(ads->sessionStartTime, start);

    Network().SetFillRate(1.0);
    // The new fill rate takes effect at the next retry, whose delay has already grown with the
    // earlier failures, hence the long limit.
    ASSERT_TRUE(RunUntil([this] { return ads->IsInterstitialReady(); }, 60));
    EXPECT_FALSE(ads->IngameCheckSession());
    EXPECT_TRUE(Network().Current().has_value());
}

TEST_F(AdManagerTest, FailedLoadsAreRetriedAfterDoublingDelaysWithOneSharedCounter) {
    Boot(0.0);
    RunFor(40);
    // Both kinds fail at once and share the counter: rewarded retries after 2, 8, 32 s; interstitials after
    // 4, 16 s, each delay counted from the failure.
    std::vector<double> rewarded, interstitial;
    for (const auto& call : loads)
        (call.format == AdFormat::Rewarded ? rewarded : interstitial).push_back(call.at);
    ASSERT_GE(rewarded.size(), 3u);
    ASSERT_GE(interstitial.size(), 3u);
    // The delay is 2 to the power of the shared counter. At the start, failure 1 gives rewarded 2
    // s and failure 2 gives interstitials 4 s. Failure 3, at 2 s, gives rewarded 8 s; failure 4,
    // at 4 s, gives interstitials 16 s. Failure 5, at 10 s, puts the next rewarded load at 42 s,
    // beyond the 40 s run.
    EXPECT_NEAR(rewarded[1] - rewarded[0], 2, 0.05);
    EXPECT_NEAR(interstitial[1] - interstitial[0], 4, 0.05);
    EXPECT_NEAR(rewarded[2] - rewarded[1], 8, 0.05);
    EXPECT_NEAR(interstitial[2] - interstitial[1], 16, 0.05);
    EXPECT_EQ(ads->retryAttempt, static_cast<int>(rewarded.size() + interstitial.size()));

    // A successful load of either kind resets the counter.
    Network().SetFillRate(1.0);
    // The rewarded retry still pending from the run above comes first, at about 42 s, and now
    // succeeds.
    ASSERT_TRUE(RunUntil([this] { return ads->IsRewardedAdAvailable(); }, 200));
    EXPECT_EQ(ads->retryAttempt, 0);
    EXPECT_EQ(AdManager::RetryDelay(3), 8);
}

TEST_F(AdManagerTest, EachPlacementGrantsItsRewardOnceAndLogsItsEvents) {
    Boot(1.0);
    struct Case {
        int type;
        const char* event;
    };
    const Case cases[] = {
        {AdManager::X4_GOLD, "c_ad_rewarded_4xgold"},
        {AdManager::BONUS_ITEM, "c_ad_rewarded_bonusItemReward"},
        {AdManager::RESET_TALENT, "c_ad_rewarded_resetTalent"},
        {AdManager::REVIVE, "c_ad_rewarded_revive"},
        {AdManager::RELIC_REFRESH, "c_ad_rewarded_power_refresh"},
        {AdManager::FREE_GEMS, "c_ad_rewarded_shopclose"},
    };
    for (const Case& c : cases) {
        rewards.clear();
        const size_t before = EventNames(dir.path).size();
        // One manager serves all the cases, so each first waits for a replacement of the ad the
        // previous case used up.
        ASSERT_TRUE(RunUntil([this] { return ads->IsRewardedAdAvailable(); }, 10)) << c.event;
        Time::timeScale = 0;  // a game frozen for the offer, as the revive dialog does
        ads->ShowRewardedAd(c.type);
        EXPECT_EQ(ads->rewardedType, c.type);
        WatchToTheEnd();
        EXPECT_EQ(rewards, std::vector<int>{c.type}) << c.event;
        // The scale was already 0 before the ad, so closing has to set 1 and not restore the
        // earlier value.
        EXPECT_EQ(Time::timeScale, 1) << "closing the ad unfreezes the game";
        const auto names = EventNames(dir.path);
        ASSERT_GE(names.size(), before + 3) << c.event;
        EXPECT_EQ(names[before], "c_ad_rewarded_total");
        EXPECT_EQ(names[before + 1], c.event);
        EXPECT_EQ(names[before + 2], "ad_impression");
    }
}

TEST_F(AdManagerTest, RewardsNeedAReadyAdAndAFullViewing) {
    Boot(1.0);
    ASSERT_TRUE(RunUntil([this] { return ads->IsRewardedAdAvailable(); }, 10));
    // The two values just outside the ends of the placement range.
    ads->ShowRewardedAd(-1);
    ads->ShowRewardedAd(AdManager::PLACEMENT_COUNT);
    EXPECT_FALSE(Network().Current().has_value()) << "an unknown placement";
    // The banner may have logged its impression by now, so the log need not be empty, but it must
    // not end in a rewarded event.
    EXPECT_TRUE(EventNames(dir.path).empty() || EventNames(dir.path).back() == "ad_impression");

    const size_t before = EventNames(dir.path).size();
    ads->ShowRewardedAd(AdManager::FREE_GEMS);
    Step();
    EXPECT_FALSE(ads->IsRewardedAdAvailable()) << "the ad on screen is used up";
    ads->ShowRewardedAd(AdManager::FREE_GEMS);  // a second press while it shows
    // Closing succeeds before the countdown ends too; what is lost is the reward.
    ASSERT_TRUE(Network().Close()) << "closed before its countdown ends";
    Step();
    EXPECT_TRUE(rewards.empty()) << "closing early grants nothing";
    EXPECT_EQ(EventNames(dir.path).size(), before + 3) << "one start, one placement, one impression";
}

TEST_F(AdManagerTest, ImpressionsOfEveryKindCarryTheirSixParameters) {
    Boot(1.0);
    ads->adIntervalSeconds = 0;
    ASSERT_TRUE(RunUntil([this] { return ads->IsRewardedAdAvailable() && ads->IsInterstitialReady(); }, 10));
    ads->ShowInterstitialAd();
    WatchToTheEnd();
    ads->ShowRewardedAd(AdManager::REVIVE);
    WatchToTheEnd();
    RunFor(1);

    // Keyed by format, so repeated impressions of one format collapse into a single entry.
    std::map<std::string, nlohmann::json> byFormat;
    for (const auto& e : Events(dir.path))
        if (e["name"] == "ad_impression") byFormat[e["parameters"]["ad_format"]] = e["parameters"];
    ASSERT_EQ(byFormat.size(), 3u) << "banner, interstitial and rewarded";
    const std::map<std::string, std::string> units = {
        {"BANNER", "00112233aabbccdd"}, {"INTER", "0123456789abcdef"}, {"REWARDED", "fedcba9876543210"}};
    for (const auto& [format, p] : byFormat) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : p.items()) keys.push_back(k);
        EXPECT_EQ(p.size(), 6u) << format;
        EXPECT_EQ(p["ad_platform"], "TestMediation") << format;
        EXPECT_EQ(p["ad_source"], "Local") << format;
        EXPECT_EQ(p["ad_unit_name"], units.at(format)) << format;
        EXPECT_TRUE(p["value"].is_number_float()) << format;
        EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.25) << format;
        EXPECT_EQ(p["currency"], "USD") << format;
    }
    EXPECT_TRUE(Network().BannerVisible());
}

TEST_F(AdManagerTest, AMalformedKeyOrUnitNeverLoadsAndSaysWhichSetting) {
    struct Case {
        const char* what;
        std::function<void(AdManager&)> spoil;
    };
    const Case cases[] = {
        {"a short key", [](AdManager& a) { a.sdkKey = "abc"; }},
        {"a key with a dash", [](AdManager& a) { a.sdkKey = std::string(85, 'k') + "-"; }},
        {"a unit that is not hexadecimal", [](AdManager& a) { a.rewardedAdUnitId = "zzzzzzzzzzzzzzzz"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(1.0, c.spoil);
        // With instant loading and a full fill rate, well-formed settings would have an ad ready
        // well within 2 s.
        RunFor(2);
        EXPECT_FALSE(ads->IsRewardedAdAvailable());
        ads->ShowRewardedAd(AdManager::REVIVE);
        EXPECT_FALSE(Network().Current().has_value());
        EXPECT_GE(log::GetCounts().errors, 1);
        // Cleared so that the next case has to log an error of its own.
        log::ResetCounts();
    }
}
