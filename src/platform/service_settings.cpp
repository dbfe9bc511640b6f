#include "platform/service_settings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "platform/log.h"

namespace platform {
namespace {
using Field = std::variant<std::string ServiceSettings::*, int ServiceSettings::*, double ServiceSettings::*>;

struct Entry {
    const char* key;
    Field field;
};

const std::vector<Entry>& Entries() {
    using S = ServiceSettings;
    static const std::vector<Entry> entries = {
        {"remoteConfigUrl", &S::remoteConfigUrl},
        {"remoteConfigTimeoutMs", &S::remoteConfigTimeoutMs},
        {"remoteConfigMaxBytes", &S::remoteConfigMaxBytes},
        {"analyticsUploadUrl", &S::analyticsUploadUrl},
        {"analyticsBatchSize", &S::analyticsBatchSize},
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
        {"adFillRate", &S::adFillRate},
        {"adLoadSeconds", &S::adLoadSeconds},
        {"adInitSeconds", &S::adInitSeconds},
        {"adCloseDelaySeconds", &S::adCloseDelaySeconds},
        {"adRevenue", &S::adRevenue},
        {"adSeed", &S::adSeed},
        {"adBanner", &S::adBanner},
        {"adInterstitials", &S::adInterstitials},
    };
    return entries;
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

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
                    T parsed{};
                    if (!ParseNumber(value, parsed)) return false;
                    this->*member = parsed;
                    return true;
                }
            },
            e.field);
        if (!ok) log::Error("Service setting {} has a value that is not a number; kept as it was", key);
        return ok;
    }
    log::Error("Unknown service setting {}", key);
    return false;
}

bool ServiceSettings::ApplyFile(const std::string& path) {
    std::ifstream in(path);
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
        ok = Set(key, textValue) && ok;
    }
    return ok;
}

bool ServiceSettings::ApplyOverrides(const std::vector<std::string>& overrides) {
    bool ok = true;
    for (const std::string& o : overrides) {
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
                                      const std::vector<std::string>& overrides) {
    ServiceSettings s;
    // The install's own settings sit beside its assets: config/ of the working directory, else the source
    // tree.
    const bool local = std::ifstream("config/services.json").good();
    s.ApplyFile(local ? std::string("config/services.json")
                      : std::string(QUIVER_SOURCE_DIR) + "/config/services.json");
    if (!dataDirectory.empty()) s.ApplyFile(dataDirectory + "/services.json");
    s.ApplyOverrides(overrides);
    return s;
}

ServiceSettings& ServiceSettings::Current() {
    static ServiceSettings current;
    return current;
}

}  // namespace platform
