#pragma once
// Drives the ad network: a banner at the top, interstitials paced by game time, and rewarded ads whose
// reward goes to the screen that asked. Lives with the persistent managers. Rewards are announced through
// `onRewardEarned`; the rooms that grant them subscribe where the scenes are built.
#include <memory>
#include <string>

#include "core/change_notification.h"
#include "platform/ad_network.h"
#include "platform/behaviour.h"

class AdManager : public platform::Behaviour {
  public:
    /// Rewarded placements (`rewardedType`).
    static constexpr int X4_GOLD = 0, BONUS_ITEM = 1, RESET_TALENT = 2, REVIVE = 3, RELIC_REFRESH = 4,
                         FREE_GEMS = 5;
    static constexpr int PLACEMENT_COUNT = 6;
    static constexpr int FREE_GEMS_AMOUNT = 10;

    static inline AdManager* instance = nullptr;

    /// The placement of the rewarded ad being shown; set by ShowRewardedAd.
    int rewardedType = 0;
    /// Game seconds when the interval clock last restarted.
    float sessionStartTime = 0;
    /// Consecutive failed loads, shared by interstitial and rewarded loads.
    int retryAttempt = 0;
    /// Least game seconds between interstitials (the remote value once read).
    int adIntervalSeconds = 60;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    /// The banner and the interstitials are shown at all (the rewarded placements always are).
    bool showBanner = false;
    bool showInterstitials = false;
    /// An interstitial is on screen (shown and not yet hidden).
    bool interstitialShowing = false;
    /// The SDK key and the "ad_platform" name; settings, never logged.
    std::string sdkKey;
    std::string adPlatform;
    /// The network this drives; set before the object's first frame.
    std::unique_ptr<platform::AdNetwork> network;

    /// The reward of placement `type` has been earned: its screen grants it.
    Notice<int> onRewardEarned;

    /// A rewarded ad is loaded and ready.
    bool IsRewardedAdAvailable() const;
    /// An interstitial is loaded and ready.
    bool IsInterstitialReady() const;
    /// Shows a rewarded ad for placement `type` (0..5), logging its events; nothing without one ready or
    /// for an unknown placement.
    void ShowRewardedAd(int type);
    /// The stage loop's pacing check: false when it showed an interstitial, true otherwise.
    bool IngameCheckSession();
    /// The same check for menus; declines (true) while a stage runs.
    bool CheckSession();
    /// Calls CheckSession every frame, without end.
    platform::Routine AdChecker();
    /// Restarts the interval clock.
    void StartSession();
    /// Logs the interstitial event, shows one at once and restarts the interval clock.
    void ShowInterstitialAd();

    /// The analytics event logged when placement `type` starts; empty for an unknown placement.
    static const char* PlacementEvent(int type);
    /// Seconds before the load retry after `attempt` consecutive failures: 2^attempt.
    static double RetryDelay(int attempt);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void InitializeAds();
    void LoadRewarded();
    void LoadInterstitial();
    void ScheduleRetry(bool rewarded);
    void OnRevenuePaid(const platform::AdImpression& impression);
};
