#pragma once
// The remote configuration service: one JSON object of key → value fetched from a configured address.
// Fetched values are kept in the preference store and become active only when activated; the active
// values of an earlier start are loaded when the service is made, so a value fetched now is read at the
// next start. Every answer arrives as a main-thread continuation.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/prefs.h"
#include "platform/remote_config_values.h"
#include "platform/service_settings.h"

namespace platform {

enum class DependencyStatus { Available, UnavailableMissingConfiguration };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };
/// How the fetch task itself ended.
enum class TaskOutcome { Completed, Faulted, Canceled };

/// The status's name for the log.
const char* DependencyStatusName(DependencyStatus status);

class RemoteConfigService {
  public:
    static constexpr const char* FETCHED_KEY = "remoteConfig.fetched";
    static constexpr const char* ACTIVE_KEY = "remoteConfig.active";
    static constexpr const char* THROTTLE_KEY = "remoteConfig.throttledUntil";
    /// Seconds a 429 without a usable Retry-After throttles for; the longest a server may ask.
    static constexpr long DEFAULT_THROTTLE_SECONDS = 60;
    static constexpr long MAX_THROTTLE_SECONDS = 24 * 3600;
    /// Deepest nesting of arrays and objects an answer may have; a deeper one is refused unread.
    static constexpr int MAX_NESTING = 64;

    /// Reads the active values of an earlier start from `store`; `settings` give the address and bounds.
    RemoteConfigService(const ServiceSettings& settings, PrefsStore& store);

    /// Reports whether the service can work: no address configured means missing configuration.
    void CheckDependencies(std::function<void(DependencyStatus)> done);
    /// Registers the values read for keys with no active value; `done` follows on the main thread.
    void SetDefaults(nlohmann::json defaults, std::function<void()> done);
    /// Fetches the server's document (cache expiry zero: always asks, unless throttled). The last fetch
    /// status is Pending until `done` runs.
    void Fetch(std::function<void(TaskOutcome)> done);
    LastFetchStatus Status() const { return status; }
    FetchFailureReason Reason() const { return reason; }
    /// Seconds since the epoch until which fetches are refused (0 when not throttled).
    int64_t ThrottledUntil() const { return throttledUntil; }
    /// Makes the last fetched values active (and stored as such); `done` follows on the main thread. The
    /// values read change only once `done` has run.
    void Activate(std::function<void()> done);
    /// Seconds since the epoch of the last successful fetch, 0 if none.
    int64_t LastFetchTime() const { return lastFetchTime; }

    /// The active value, else the registered default, else 0 / 0.0 / false. Integers are read whole (a
    /// fraction is cut), booleans as 1 or 0; text that is not a number reads as 0.
    int64_t GetLong(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    /// The active values and the registered defaults, as read.
    const RemoteConfigValues& Values() const { return values; }

    /// The server's document as stored: false (nothing changes) unless it is a JSON object.
    static bool Parse(const std::string& body, nlohmann::json& out);
    /// True when no array or object in `text` lies more than `maxDepth` levels deep (strings skipped).
    static bool NestedWithin(std::string_view text, int maxDepth);

  private:
    static int64_t Now();
    /// Runs `fn` on the main thread at the next drain, unless this service is gone by then.
    void Later(std::function<void()> fn);

    ServiceSettings settings;
    PrefsStore& store;
    HttpClient http;
    RemoteConfigValues values;
    LastFetchStatus status = LastFetchStatus::Success;
    FetchFailureReason reason = FetchFailureReason::None;
    int64_t throttledUntil = 0;
    int64_t lastFetchTime = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace platform
