#pragma once
// The ad mediation SDK as the game sees it: initialise with a key, then per ad unit load, ask whether one
// is ready, show it, and hear back through the unit kind's callbacks. Every callback runs on the main
// thread, inside `Update`. `LocalAdNetwork` is the implementation that works on this machine: loads fill
// by a settable rate after a settable latency, and full-screen ads stay up until their close control is
// used; a view draws them from `Showing()`.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/service_settings.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

/// What a paid impression reports.
struct AdImpression {
    std::string networkName;
    std::string adUnitId;
    std::string format;  // "INTER", "REWARDED" or "BANNER"
    double revenue = 0;  // USD
};

/// The events of one kind of ad unit; unset callbacks are skipped.
struct AdCallbacks {
    std::function<void(const std::string& unit)> onLoaded;
    std::function<void(const std::string& unit, int errorCode)> onLoadFailed;
    std::function<void(const std::string& unit, int errorCode)> onDisplayFailed;
    std::function<void(const std::string& unit)> onDisplayed;
    std::function<void(const std::string& unit)> onClicked;
    std::function<void(const std::string& unit)> onHidden;
    std::function<void(const std::string& unit)> onRewardEarned;
    std::function<void(const std::string& unit, const AdImpression&)> onRevenuePaid;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    /// Fires once, after `Initialize`, when the network can load ads.
    std::function<void()> onInitialized;
    AdCallbacks interstitial, rewarded, banner;

    /// Starts initialisation with the SDK key; an empty or malformed key never initialises (logged once).
    virtual void Initialize(const std::string& sdkKey) = 0;
    virtual bool IsInitialized() const = 0;
    /// Starts loading an ad of `format` for `unit`; the result arrives as onLoaded or onLoadFailed. Ignored
    /// before initialisation or while that unit is loading.
    virtual void Load(AdFormat format, const std::string& unit) = 0;
    /// An ad of `format` for `unit` is loaded and not yet shown.
    virtual bool IsReady(AdFormat format, const std::string& unit) const = 0;
    /// Shows the loaded ad; without one, onDisplayFailed follows.
    virtual void Show(AdFormat format, const std::string& unit) = 0;
    /// Makes the banner for `unit` at the top-left, `widthDp` wide on `background` (r, g, b, a in 0..1).
    virtual void CreateBanner(const std::string& unit, float widthDp, const float background[4]) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    /// Advances the network by `realSeconds` and delivers due events; call once a frame on the main thread.
    virtual void Update(float realSeconds) = 0;
};

class LocalAdNetwork : public AdNetwork {
  public:
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_NOT_READY = -24;

    /// Fill rate, latencies, close delay, revenue and seed come from `settings`.
    explicit LocalAdNetwork(const ServiceSettings& settings);

    void Initialize(const std::string& sdkKey) override;
    bool IsInitialized() const override { return initialized; }
    void Load(AdFormat format, const std::string& unit) override;
    bool IsReady(AdFormat format, const std::string& unit) const override;
    void Show(AdFormat format, const std::string& unit) override;
    void CreateBanner(const std::string& unit, float widthDp, const float background[4]) override;
    void ShowBanner(const std::string& unit) override;
    void Update(float realSeconds) override;

    /// The full-screen ad on screen.
    struct Showing {
        AdFormat format;
        std::string unit;
        float secondsShown = 0;  // real seconds since it appeared
        float closeDelay = 0;    // seconds until the close control appears
    };
    /// The full-screen ad on screen, if any.
    const std::optional<Showing>& Current() const { return showing; }
    /// The close control is up (the ad has run its course).
    bool CanClose() const { return showing && showing->secondsShown >= showing->closeDelay; }
    /// Closes the ad on screen. A rewarded ad closed after its course earns the reward first; closed early
    /// (the back key) it earns nothing. Refused (false) with no ad on screen.
    bool Close();
    /// The player pressed the ad's call to action.
    void Click();
    /// The banner is up, and its layout.
    bool BannerVisible() const { return bannerShown; }
    float BannerWidthDp() const { return bannerWidth; }
    const float* BannerBackground() const { return bannerBackground; }

    /// Changes the fill rate (0..1) for loads started from now on.
    void SetFillRate(double rate) { fillRate = rate; }

  private:
    struct Pending {
        float due;
        std::function<void()> fire;
    };
    struct UnitState {
        AdFormat format;
        std::string unit;
        bool loading = false;
        bool ready = false;
        bool reportedInvalid = false;
    };
    UnitState& Unit(AdFormat format, const std::string& unit);
    const UnitState* FindUnit(AdFormat format, const std::string& unit) const;
    AdCallbacks& Callbacks(AdFormat format);
    void After(float seconds, std::function<void()> fire);
    void PayImpression(AdFormat format, const std::string& unit);

    double fillRate;
    float loadSeconds, initSeconds, closeDelay;
    double revenue;
    std::string networkName;
    std::mt19937 rng;
    float clock = 0;
    bool initialized = false;
    bool initializing = false;
    std::vector<Pending> pending;
    std::vector<UnitState> units;
    std::optional<Showing> showing;
    bool bannerCreated = false, bannerShown = false;
    std::string bannerUnit;
    float bannerWidth = 0;
    float bannerBackground[4] = {1, 1, 1, 1};
};

/// The ad network the settings choose (the local network on this machine).
std::unique_ptr<AdNetwork> CreateAdNetwork(const ServiceSettings& settings);

/// Format names as the impression data spells them.
const char* AdFormatName(AdFormat format);

}  // namespace platform
