/*
 * Fills the service settings from layers: built-in defaults, JSON files, then key=value texts. One
 * table ties each key to a member and, for numbers, a range; files and overrides both turn their
 * values into text and pass them through Set, which parses, checks and stores. A refused value is
 * logged and leaves the member as it was, so a bad entry in a later layer keeps what an earlier
 * one gave.
 */
#include "platform/service_settings.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "platform/log.h"
#include "platform/resources.h"

namespace platform {
namespace {
using Field = std::variant<std::string ServiceSettings::*, int ServiceSettings::*, double ServiceSettings::*>;

struct Entry {
    const char* key;
    // A pointer to member, not an address, so the one shared table serves any ServiceSettings
    // object.
    Field field;
    // The range of a number (both ends included); a text has none.
    double min = 0, max = 0;
};

const std::vector<Entry>& Entries() {
    using S = ServiceSettings;
    // A key absent here is refused by Set, whatever the struct declares. A number needs its range:
    // left out, it would be 0..0 and admit only 0.
    static const std::vector<Entry> entries = {
        {"remoteConfigUrl", &S::remoteConfigUrl},
        {"remoteConfigTimeoutMs", &S::remoteConfigTimeoutMs, 1, S::MAX_TIMEOUT_MS},
        {"remoteConfigMaxBytes", &S::remoteConfigMaxBytes, 1, S::MAX_ANSWER_BYTES},
        {"analyticsUploadUrl", &S::analyticsUploadUrl},
        {"analyticsBatchSize", &S::analyticsBatchSize, 1, 1000},
        {"leaderboardId", &S::leaderboardId},
        {"leaderboardSubmitUrl", &S::leaderboardSubmitUrl},
        {"storeHost", &S::storeHost},
        {"applicationId", &S::applicationId},
        {"adSdkKey", &S::adSdkKey},
        {"interstitialAdUnitId", &S::interstitialAdUnitId},
        {"rewardedAdUnitId", &S::rewardedAdUnitId},
        {"bannerAdUnitId", &S::bannerAdUnitId},
        {"adPlatform", &S::adPlatform},
        {"adNetworkName", &S::adNetworkName},
        {"adFillRate", &S::adFillRate, 0, 1},
        {"adLoadSeconds", &S::adLoadSeconds, 0, 600},
        {"adInitSeconds", &S::adInitSeconds, 0, 600},
        {"adCloseDelaySeconds", &S::adCloseDelaySeconds, 0, 600},
        {"adRevenue", &S::adRevenue, 0, 1000},
        {"adSeed", &S::adSeed, INT32_MIN, INT32_MAX},
        {"adBanner", &S::adBanner, 0, 1},
        {"adInterstitials", &S::adInterstitials, 0, 1},
    };
    return entries;
}

// Accepts only a text that is a number from end to end: "12ms", " 12", "" and, for an int, "12.5"
// or a value too large all fail. `out` may already be written when trailing characters cause the
// failure.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

bool ServiceSettings::Knows(const std::string& key) {
    for (const Entry& e : Entries())
        if (key == e.key) return true;
    return false;
}

bool ServiceSettings::Set(const std::string& key, const std::string& value) {
    for (const Entry& e : Entries()) {
        if (key != e.key) continue;
        bool ok = std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    this->*member = value;
                    return true;
                } else {
                    // Parsed into a local first, so that neither a bad text nor a number out of
                    // range touches the member.
                    T parsed{};
                    if (!ParseNumber(value, parsed)) {
                        log::Error("Service setting {} has a value that is not a number; kept as it was",
                                   key);
                        return false;
                    }
                    // Written so that a NaN fails too.
                    if (!(static_cast<double>(parsed) >= e.min && static_cast<double>(parsed) <= e.max)) {
                        log::Error("Service setting {} must lie within {}..{}; kept as it was", key, e.min,
                                   e.max);
                        return false;
                    }
                    this->*member = parsed;
                    return true;
                }
            },
            e.field);
        return ok;
    }
    log::Error("Unknown service setting {}", key);
    return false;
}

bool ServiceSettings::ApplyFile(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened counts as success: an absent layer changes nothing.
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::Error("Service settings {} are not a JSON object; ignored", path);
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : doc.items()) {
        std::string textValue;
        // Values become text to share Set's checks: true becomes "1", which fits adBanner's 0..1,
        // while 5000.0 becomes "5000.0", which an int setting refuses.
        if (value.is_string())
            textValue = value.get<std::string>();
        else if (value.is_number_integer())
            textValue = std::to_string(value.get<long long>());
        else if (value.is_number())
            textValue = value.dump();
        else if (value.is_boolean())
            textValue = value.get<bool>() ? "1" : "0";
        else {
            log::Error("Service setting {} in {} is neither text nor a number; ignored", key, path);
            ok = false;
            continue;
        }
        // Set stands first so that it runs even after an earlier failure; with `ok` in front, &&
        // would skip the remaining keys.
        ok = Set(key, textValue) && ok;
    }
    return ok;
}

bool ServiceSettings::ApplyOverrides(const std::vector<std::string>& overrides) {
    bool ok = true;
    for (const std::string& o : overrides) {
        // Split at the first '=' only, so a value may hold more of them: "storeHost=a=b" sets
        // storeHost to "a=b".
        size_t eq = o.find('=');
        if (eq == std::string::npos || eq == 0) {
            log::Error("Service override must look like key=value (got a text without '=')");
            ok = false;
            continue;
        }
        ok = Set(o.substr(0, eq), o.substr(eq + 1)) && ok;
    }
    return ok;
}

ServiceSettings ServiceSettings::Load(const std::string& dataDirectory,
                                      const std::vector<std::string>& overrides,
                                      const std::string& configDirectory) {
    // Later layers win key by key. With adFillRate 0.5 from the install, 0.8 from dataDirectory
    // and an override of 2, the 2 is out of range and 0.8 stays. Failures are logged but do not
    // stop the load.
    ServiceSettings s;
    // The install's own settings, never a config/ of whatever folder the game was started in.
    const std::string installed = Resources::InstallSettingsFile();
    if (installed.empty())
        log::Warning(
            "The install's service settings (config/services.json) were not found; built-in values hold");
    else
        s.ApplyFile(installed);
    if (!configDirectory.empty()) s.ApplyFile(configDirectory + "/services.json");
    if (!dataDirectory.empty()) s.ApplyFile(dataDirectory + "/services.json");
    s.ApplyOverrides(overrides);
    return s;
}

ServiceSettings& ServiceSettings::Current() {
    // One shared object, built with the defaults on the first call. Load returns a separate one,
    // so loaded settings show here only once assigned.
    static ServiceSettings current;
    return current;
}

}  // namespace platform
