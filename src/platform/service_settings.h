#pragma once
// The settings of the platform services: addresses, keys, identifiers and the local ad network's behaviour.
// Read in order from config/services.json of the install (see Resources::InstallSettingsFile), the
// configuration folder's services.json, then services.json in the data directory, then
// "key=value" overrides (the command line, tests); later sources win key by key. Keys and identifiers are
// never logged: errors name the setting, not its value.
#include <string>
#include <vector>

namespace platform {

struct ServiceSettings {
    static constexpr int MAX_TIMEOUT_MS = 60000;
    static constexpr int MAX_ANSWER_BYTES = 16 << 20;
    // Remote configuration: empty address means the service's dependencies are unavailable.
    std::string remoteConfigUrl;
    int remoteConfigTimeoutMs = 2500;  // whole request, connect included
    int remoteConfigMaxBytes = 65536;  // a larger answer is a failed fetch
    // Analytics upload: empty address keeps events on disk only.
    std::string analyticsUploadUrl;
    int analyticsBatchSize = 20;  // events per upload
    // Leaderboard.
    std::string leaderboardId;
    std::string leaderboardSubmitUrl;  // empty: scores stay in the local table
    // Store page of the rating prompt: "https://" + host + "/store/apps/details?id=" + identifier.
    std::string storeHost;
    std::string applicationId;
    // Advertisements.
    std::string adSdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    std::string adPlatform;               // the mediation platform's name in "ad_platform"
    std::string adNetworkName = "Local";  // "ad_source" of the local network's impressions
    double adFillRate = 1.0;              // chance that a load fills, 0..1
    double adLoadSeconds = 1.0;           // real seconds a load takes
    double adInitSeconds = 0.5;           // real seconds the network takes to initialise
    double adCloseDelaySeconds = 5.0;     // real seconds before a full-screen ad can be closed
    double adRevenue = 0.0015;            // revenue of one impression, USD
    int adSeed = 0;                       // seed of the network's own fill draws (0: from the clock)
    // The placements a player does not choose. Off on a computer, where nobody is paid for them; a phone
    // build (or a test of the ad flow) turns them on. The rewarded placements are always offered.
    int adBanner = 0;         // 1: the banner at the top of the screen
    int adInterstitials = 0;  // 1: interstitials paced by game time

    /// Sets one setting from its text; false (and an error naming the key) for an unknown key, a value
    /// that does not parse or a number outside the setting's range (the error names the range); the
    /// setting then keeps its value.
    bool Set(const std::string& key, const std::string& value);
    /// True for a key that names a setting.
    static bool Knows(const std::string& key);
    /// Applies a JSON object of key → string, number or bool; a missing file is fine, a damaged one logs an
    /// error and leaves the settings as they were. Returns false on damage.
    bool ApplyFile(const std::string& path);
    /// Applies "key=value" texts in order; false when any was refused (the others still apply).
    bool ApplyOverrides(const std::vector<std::string>& overrides);

    /// config/services.json of the install, services.json of `configDirectory` (when given), of the data
    /// directory, then `overrides`.
    static ServiceSettings Load(const std::string& dataDirectory, const std::vector<std::string>& overrides,
                                const std::string& configDirectory = "");
    /// The settings the running app uses (set at start-up).
    static ServiceSettings& Current();
};

}  // namespace platform
