/*
 * Keeps a rewarded ad and, where enabled, an interstitial loaded, and turns the network's
 * callbacks into reloads, retries, reward notices and revenue events. Start sets up the network,
 * whose initialised callback runs InitializeAds to connect the other callbacks and ask for the
 * first loads. A hidden or undisplayable ad leads to a new load, a failed load to a delayed one.
 * An interval clock holds interstitials back, and inside a stage they go through the run's queue
 * of covers instead of showing directly.
 */
#include "services/ad_manager.h"

#include <cmath>

#include "core/run_state.h"
#include "core/stage_covers.h"
#include "platform/log.h"
#include "platform/time.h"
#include "services/analytics_service.h"

using namespace platform;

namespace {
constexpr float BANNER_WIDTH_DP = 200;
constexpr float BANNER_BACKGROUND[4] = {1, 1, 1, 1};
}  // namespace

const char* AdManager::PlacementEvent(int type) {
    static constexpr const char* EVENTS[PLACEMENT_COUNT] = {
        "c_ad_rewarded_4xgold", "c_ad_rewarded_bonusItemReward", "c_ad_rewarded_resetTalent",
        "c_ad_rewarded_revive", "c_ad_rewarded_power_refresh",   "c_ad_rewarded_shopclose"};
    return type >= 0 && type < PLACEMENT_COUNT ? EVENTS[type] : "";
}

double AdManager::RetryDelay(int attempt) {
    // ScheduleRetry raises the count before asking, so the first failure waits 2 seconds, the
    // second 4 and the third 8.
    return std::pow(2.0, attempt);
}

void AdManager::Awake() {
    instance = this;
}

void AdManager::Start() {
    // A network assigned beforehand is kept; the settings choose one only when none was given.
    if (!network) network = CreateAdNetwork(ServiceSettings::Current());
    // Set before Initialize, so that an answer arriving during that call still finds its handler.
    network->onInitialized = [this] { InitializeAds(); };
    network->Initialize(sdkKey);
    sessionStartTime = Time::Now();
}

void AdManager::Update() {
    // Unscaled time keeps the network running while the game is paused with a time scale of 0.
    network->Update(Time::unscaledDeltaTime);
}

void AdManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdManager::InitializeAds() {
    AdCallbacks& r = network->rewarded;
    r.onLoaded = [this](const std::string&) { retryAttempt = 0; };
    r.onLoadFailed = [this](const std::string&, int) { ScheduleRetry(true); };
    r.onDisplayFailed = [this](const std::string&, int) { LoadRewarded(); };
    r.onDisplayed = [](const std::string&) {};
    r.onClicked = [](const std::string&) {};
    r.onHidden = [this](const std::string&) {
        // Unfreezes a game paused for the revive offer.
        Time::timeScale = 1;
        LoadRewarded();
    };
    // The network reports no placement, so the one stored by ShowRewardedAd is passed on.
    r.onRewardEarned = [this](const std::string&) { onRewardEarned.Notify(rewardedType); };
    r.onRevenuePaid = [this](const std::string&, const AdImpression& i) { OnRevenuePaid(i); };
    LoadRewarded();

    AdCallbacks& in = network->interstitial;
    in.onLoaded = [this](const std::string&) { retryAttempt = 0; };
    in.onLoadFailed = [this](const std::string&, int) { ScheduleRetry(false); };
    // A failed display must clear the flag as well: the cover queued by IngameCheckSession tests
    // it to tell whether the interstitial is over.
    in.onDisplayFailed = [this](const std::string&, int) {
        interstitialShowing = false;
        LoadInterstitial();
    };
    in.onHidden = [this](const std::string&) {
        interstitialShowing = false;
        LoadInterstitial();
    };
    in.onRevenuePaid = [this](const std::string&, const AdImpression& i) { OnRevenuePaid(i); };
    if (showInterstitials) LoadInterstitial();

    if (!showBanner) return;
    network->banner.onRevenuePaid = [this](const std::string&, const AdImpression& i) { OnRevenuePaid(i); };
    network->CreateBanner(bannerAdUnitId, BANNER_WIDTH_DP, BANNER_BACKGROUND);
    network->ShowBanner(bannerAdUnitId);
}

void AdManager::LoadRewarded() {
    if (!IsRewardedAdAvailable()) network->Load(AdFormat::Rewarded, rewardedAdUnitId);
}

void AdManager::LoadInterstitial() {
    if (showInterstitials) network->Load(AdFormat::Interstitial, interstitialAdUnitId);
}

void AdManager::ScheduleRetry(bool rewarded) {
    // Both formats raise the same count: a rewarded failure followed by an interstitial one gives
    // waits of 2 and 4 seconds, and a successful load of either resets it.
    retryAttempt += 1;
    const float delay = static_cast<float>(RetryDelay(retryAttempt));
    if (rewarded)
        Invoke("LoadRewardedAd", delay, [this] { LoadRewarded(); });
    else
        Invoke("LoadInterstitial", delay, [this] { LoadInterstitial(); });
}

bool AdManager::IsRewardedAdAvailable() const {
    return network && network->IsReady(AdFormat::Rewarded, rewardedAdUnitId);
}

bool AdManager::IsInterstitialReady() const {
    return showInterstitials && network && network->IsReady(AdFormat::Interstitial, interstitialAdUnitId);
}

void AdManager::ShowRewardedAd(int type) {
    if (!IsRewardedAdAvailable() || type < 0 || type >= PLACEMENT_COUNT) return;
    AnalyticsService::LogEventSafely("c_ad_rewarded_total");
    // Stored before Show, because the reward callback reads it to say which placement was earned.
    rewardedType = type;
    AnalyticsService::LogEventSafely(PlacementEvent(type));
    network->Show(AdFormat::Rewarded, rewardedAdUnitId);
}

bool AdManager::IngameCheckSession() {
    // With an interval of 60 and the clock started at 100, this returns true until 160, and after
    // that for as long as no interstitial is ready.
    if (Time::Now() - sessionStartTime < static_cast<float>(adIntervalSeconds) || !IsInterstitialReady())
        return true;
    // In a stage the interstitial waits for whatever covers the stage before it (the death effect, the
    // boss's last words); the interval clock restarts when it really shows.
    if (RunState* run = RunState::Published()) {
        run->covers.Queue(
            StageCover::Interstitial,
            [this] {
                // Readiness is tested again because the ad may be gone by the time its turn comes;
                // then nothing shows, and the flag read by the next lambda stays false.
                if (IsInterstitialReady()) ShowInterstitialAd();
            },
            [this] { return !interstitialShowing; });
        return false;
    }
    ShowInterstitialAd();
    return false;
}

bool AdManager::CheckSession() {
    if (RunState::Published()) return true;
    return IngameCheckSession();
}

platform::Routine AdManager::AdChecker() {
    while (true) {
        CheckSession();
        co_await NextFrame{};
    }
}

void AdManager::StartSession() {
    sessionStartTime = Time::Now();
}

void AdManager::ShowInterstitialAd() {
    AnalyticsService::LogEventSafely("c_ad_interstitial_total");
    // Raised before Show, so that a hidden or failed callback arriving during that call is not
    // overwritten afterwards.
    interstitialShowing = true;
    network->Show(AdFormat::Interstitial, interstitialAdUnitId);
    StartSession();
}

void AdManager::OnRevenuePaid(const AdImpression& impression) {
    AnalyticsService::LogEventSafely("ad_impression", {{"ad_platform", adPlatform},
                                                       {"ad_source", impression.networkName},
                                                       {"ad_unit_name", impression.adUnitId},
                                                       {"ad_format", impression.format},
                                                       {"value", impression.revenue},
                                                       {"currency", std::string("USD")}});
}
