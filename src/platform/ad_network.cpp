/*
 * Simulates an ad network in memory, with a clock of its own that moves only in Update. Loads,
 * display results and initialisation are queued as timed events through After, and Update fires
 * those that have come due. A unit goes from loading to ready, and showing it uses the ad up, so
 * it must be loaded again. One full-screen ad can be up at a time; it stops the game's time scale
 * until Close restores it. Close and Click call their callbacks directly instead of queueing them.
 */
#include "platform/ad_network.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {
namespace {
constexpr size_t SDK_KEY_LENGTH = 86;
constexpr size_t AD_UNIT_ID_LENGTH = 16;
constexpr int ERROR_INVALID_UNIT = -5;

// Checks the form only: the exact length, and letters, digits or underscores throughout. The
// lambda takes unsigned char because isalnum is undefined for negative char values.
bool IsValidSdkKey(const std::string& key) {
    return key.size() == SDK_KEY_LENGTH &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool IsValidUnitId(const std::string& unit) {
    return unit.size() == AD_UNIT_ID_LENGTH &&
           std::all_of(unit.begin(), unit.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Calls the callback if one is set, so callers need not test for handlers the game left empty.
template <typename F, typename... Args>
void Fire(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}
}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
    }
    // Reached only by a value outside the enum; the switch has no default, which lets compilers
    // warn when a new format is not handled.
    return "UNKNOWN";
}

// Brings the settings into range: the fill rate is clamped to 0..1 and negative times become 0. A
// nonzero seed makes the sequence of fills repeatable, while 0 takes a seed from the clock.
LocalAdNetwork::LocalAdNetwork(const ServiceSettings& settings)
    : fillRate(std::clamp(settings.adFillRate, 0.0, 1.0)),
      loadSeconds(static_cast<float>(std::max(0.0, settings.adLoadSeconds))),
      initSeconds(static_cast<float>(std::max(0.0, settings.adInitSeconds))),
      closeDelay(static_cast<float>(std::max(0.0, settings.adCloseDelaySeconds))),
      revenue(settings.adRevenue),
      networkName(settings.adNetworkName),
      rng(settings.adSeed != 0
              ? static_cast<unsigned>(settings.adSeed)
              : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

void LocalAdNetwork::Initialize(const std::string& sdkKey) {
    // A second call while initialisation is running or done is ignored, so onInitialized cannot
    // fire twice. A refused key sets neither flag, which leaves a later call with a good key free
    // to succeed.
    if (initialized || initializing) return;
    if (sdkKey.empty()) {
        log::Info("Ad network: no SDK key is set; no advertisement will load");
        return;
    }
    if (!IsValidSdkKey(sdkKey)) {
        log::Error("Ad network: the SDK key setting is malformed; no advertisement will load");
        return;
    }
    initializing = true;
    After(initSeconds, [this] {
        // The flags change before the callback, so that a handler can call Load at once without
        // being ignored.
        initializing = false;
        initialized = true;
        Fire(onInitialized);
    });
}

// Finds the state of a format and unit pair, or adds it. Adding may reallocate the vector, so a
// returned reference must not be kept across another call that could add a unit.
LocalAdNetwork::UnitState& LocalAdNetwork::Unit(AdFormat format, const std::string& unit) {
    for (UnitState& u : units)
        if (u.format == format && u.unit == unit) return u;
    units.push_back({format, unit});
    return units.back();
}

// The lookup for const callers: it returns null for an unknown pair instead of adding one.
const LocalAdNetwork::UnitState* LocalAdNetwork::FindUnit(AdFormat format, const std::string& unit) const {
    for (const UnitState& u : units)
        if (u.format == format && u.unit == unit) return &u;
    return nullptr;
}

AdCallbacks& LocalAdNetwork::Callbacks(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::Banner:
            break;
    }
    return banner;
}

// Schedules against the network's clock: at clock 2.0 a delay of 0.5 is due at 2.5. A delay of 0
// still waits for an Update, so the caller returns before its callback runs.
void LocalAdNetwork::After(float seconds, std::function<void()> fire) {
    pending.push_back({clock + seconds, std::move(fire)});
}

void LocalAdNetwork::Load(AdFormat format, const std::string& unit) {
    if (!initialized) return;
    UnitState& u = Unit(format, unit);
    // A unit has at most one ad loading or in stock, so repeated requests cause no further events.
    if (u.loading || u.ready) return;
    u.loading = true;
    // A malformed unit still goes through the normal delay and then fails with ERROR_INVALID_UNIT;
    // the log line appears once per unit.
    const bool valid = IsValidUnitId(unit);
    if (!valid && !u.reportedInvalid)
        log::Error("Ad network: an ad unit setting is malformed; its advertisements never load");
    u.reportedInvalid = u.reportedInvalid || !valid;
    // The outcome is drawn now, not on arrival, so a later SetFillRate leaves this load alone. A
    // rate of 0.25 fills about one load in four, and 0 fills none. An invalid unit consumes no
    // random number.
    const bool fills = valid && std::uniform_real_distribution<double>(0.0, 1.0)(rng) < fillRate;
    After(loadSeconds, [this, format, unit, fills, valid] {
        // Looked up again rather than captured, because units may have been reallocated since. The
        // state is updated before the callbacks, so a failure handler can call Load again straight
        // away.
        UnitState& state = Unit(format, unit);
        state.loading = false;
        state.ready = fills;
        AdCallbacks& c = Callbacks(format);
        if (fills)
            Fire(c.onLoaded, unit);
        else
            Fire(c.onLoadFailed, unit, valid ? ERROR_NO_FILL : ERROR_INVALID_UNIT);
    });
}

bool LocalAdNetwork::IsReady(AdFormat format, const std::string& unit) const {
    const UnitState* u = FindUnit(format, unit);
    return initialized && u && u->ready;
}

void LocalAdNetwork::Show(AdFormat format, const std::string& unit) {
    AdCallbacks& c = Callbacks(format);
    // Refused when nothing is loaded or another ad is up. The failure is queued, so it never
    // arrives inside the caller's own call to Show.
    if (!IsReady(format, unit) || showing) {
        After(0, [&c, unit] { Fire(c.onDisplayFailed, unit, ERROR_NOT_READY); });
        return;
    }
    Unit(format, unit).ready = false;
    showing = Showing{format, unit, 0, closeDelay};
    // A full-screen ad holds the game as a phone's ad screen does; closing it gives the time back.
    timeScaleBeforeShow = Time::timeScale;
    // Update is fed real seconds, so the ad's own timer keeps running while the scaled game time
    // stands still.
    Time::timeScale = 0;
    After(0, [this, &c, format, unit] {
        Fire(c.onDisplayed, unit);
        PayImpression(format, unit);
    });
}

void LocalAdNetwork::PayImpression(AdFormat format, const std::string& unit) {
    AdImpression impression{networkName, unit, AdFormatName(format), revenue};
    Fire(Callbacks(format).onRevenuePaid, unit, impression);
}

bool LocalAdNetwork::Close() {
    if (!showing) return false;
    // The copy and the watched flag are taken before the reset, since both depend on showing. With
    // showing cleared and the time scale restored first, a handler may show another ad.
    const Showing closed = *showing;
    const bool watched = CanClose();
    showing.reset();
    Time::timeScale = timeScaleBeforeShow;
    AdCallbacks& c = Callbacks(closed.format);
    // The reward comes before the hidden event, as on a phone, so the hidden handler sees it granted.
    if (closed.format == AdFormat::Rewarded && watched) Fire(c.onRewardEarned, closed.unit);
    Fire(c.onHidden, closed.unit);
    return true;
}

void LocalAdNetwork::Click() {
    if (showing) Fire(Callbacks(showing->format).onClicked, showing->unit);
}

void LocalAdNetwork::CreateBanner(const std::string& unit, float widthDp, const float background[4]) {
    if (!initialized) return;
    // A malformed unit also clears an earlier success, after which ShowBanner does nothing.
    bannerCreated = IsValidUnitId(unit);
    if (!bannerCreated) {
        log::Error("Ad network: the banner ad unit setting is malformed; no banner");
        return;
    }
    bannerUnit = unit;
    bannerWidth = widthDp;
    std::copy(background, background + 4, bannerBackground);
}

void LocalAdNetwork::ShowBanner(const std::string& unit) {
    // Only the unit last created can be shown, and only once; later calls cause no second load
    // event or impression.
    if (!bannerCreated || unit != bannerUnit || bannerShown) return;
    bannerShown = true;
    After(loadSeconds, [this] {
        Fire(banner.onLoaded, bannerUnit);
        PayImpression(AdFormat::Banner, bannerUnit);
    });
}

void LocalAdNetwork::Update(float realSeconds) {
    clock += realSeconds;
    if (showing) showing->secondsShown += realSeconds;
    // Events due now, in the order they were scheduled; those they schedule wait for a later frame.
    if (pending.empty()) return;
    // Due events are moved out before any of them fires, because a callback may schedule more, and
    // growing pending would invalidate the iterator. With steps of 0.1 s, an event due at 0.25
    // fires in the third update.
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= clock) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) p.fire();
}

std::unique_ptr<AdNetwork> CreateAdNetwork(const ServiceSettings& settings) {
    return std::make_unique<LocalAdNetwork>(settings);
}

}  // namespace platform
