// The service settings: files and overrides in order, later sources winning key by key, and refusals that
// name the setting but never its value.
#include "platform/service_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "save/data_fixture.h"

using namespace platform;

// Each row applies one override to freshly constructed settings, so a refusal can be proved by
// comparing the field with a default-constructed object. The value is what follows the first '=':
// "adSdkKey=a=b" must store "a=b", and "storeHost=" is a valid way to empty a string.
TEST(ServiceSettings, OverridesParseByTypeAndRefuseWhatTheyCannotRead) {
    struct Case {
        const char* text;
        bool accepted;
        // A predicate instead of an expected value, because the fields differ in type. Rows
        // without a known setting name have no field to look at and return true; for them the
        // result and the error count are the whole check.
        std::function<bool(const ServiceSettings&)> holds;
    };
    // The numeric rows pin the limits: a fill rate of 0 passes and 2 does not, while a timeout,
    // batch size or byte limit of 0 is refused. "nan" and "inf" need their own rows since they can
    // parse as floating-point numbers, and NaN compares false with both ends of a range, so a test
    // such as v < 0 || v > 1 would let it in.
    const Case cases[] = {
        {"adFillRate=0.25", true, [](const ServiceSettings& s) { return s.adFillRate == 0.25; }},
        {"remoteConfigTimeoutMs=900", true,
         [](const ServiceSettings& s) { return s.remoteConfigTimeoutMs == 900; }},
        {"storeHost=", true, [](const ServiceSettings& s) { return s.storeHost.empty(); }},
        {"adSdkKey=a=b", true, [](const ServiceSettings& s) { return s.adSdkKey == "a=b"; }},
        {"remoteConfigTimeoutMs=soon", false,
         [](const ServiceSettings& s) {
             return s.remoteConfigTimeoutMs == ServiceSettings{}.remoteConfigTimeoutMs;
         }},
        {"adFillRate=1x", false,
         [](const ServiceSettings& s) { return s.adFillRate == ServiceSettings{}.adFillRate; }},
        {"noSuchSetting=1", false, [](const ServiceSettings&) { return true; }},
        {"=1", false, [](const ServiceSettings&) { return true; }},
        {"adFillRate", false,
         [](const ServiceSettings& s) { return s.adFillRate == ServiceSettings{}.adFillRate; }},
        {"adFillRate=2", false,
         [](const ServiceSettings& s) { return s.adFillRate == ServiceSettings{}.adFillRate; }},
        {"adFillRate=nan", false,
         [](const ServiceSettings& s) { return s.adFillRate == ServiceSettings{}.adFillRate; }},
        {"adFillRate=0", true, [](const ServiceSettings& s) { return s.adFillRate == 0; }},
        {"adCloseDelaySeconds=inf", false,
         [](const ServiceSettings& s) {
             return s.adCloseDelaySeconds == ServiceSettings{}.adCloseDelaySeconds;
         }},
        {"adLoadSeconds=-1", false,
         [](const ServiceSettings& s) { return s.adLoadSeconds == ServiceSettings{}.adLoadSeconds; }},
        {"analyticsBatchSize=0", false,
         [](const ServiceSettings& s) {
             return s.analyticsBatchSize == ServiceSettings{}.analyticsBatchSize;
         }},
        {"remoteConfigTimeoutMs=0", false,
         [](const ServiceSettings& s) {
             return s.remoteConfigTimeoutMs == ServiceSettings{}.remoteConfigTimeoutMs;
         }},
        {"remoteConfigTimeoutMs=-1", false,
         [](const ServiceSettings& s) {
             return s.remoteConfigTimeoutMs == ServiceSettings{}.remoteConfigTimeoutMs;
         }},
        {"remoteConfigMaxBytes=0", false,
         [](const ServiceSettings& s) {
             return s.remoteConfigMaxBytes == ServiceSettings{}.remoteConfigMaxBytes;
         }},
    };
    for (const Case& c : cases) {
        ServiceSettings s;
        // The counts outlive a row, so without this reset an error from one refused row would be
        // charged to the next.
        log::ResetCounts();
        EXPECT_EQ(s.ApplyOverrides({c.text}), c.accepted) << c.text;
        EXPECT_TRUE(c.holds(s)) << c.text;
        // A refusal logs exactly one error, and an accepted override logs none.
        EXPECT_EQ(log::GetCounts().errors, c.accepted ? 0 : 1) << c.text;
    }
    ServiceSettings ranged;
    ranged.ApplyOverrides({"adFillRate=2"});
    // The message has to state the permitted range as well as the setting, so this wording is part
    // of what is tested.
    EXPECT_NE(log::LastMessage().find("adFillRate must lie within 0..1"), std::string::npos)
        << log::LastMessage();
    ServiceSettings secret;
    // The misspelt name forces a refusal while the text still carries a secret, which is when
    // quoting the whole override in the error would leak it.
    secret.ApplyOverrides({"adSdkKeyTypo=TOPSECRETVALUE"});
    EXPECT_EQ(log::LastMessage().find("TOPSECRETVALUE"), std::string::npos) << "values are never logged";
}

TEST(ServiceSettings, TheDataDirectoryFileAndOverridesWinKeyByKey) {
    TempDir dir;
    {
        // The inner scope closes the stream, so the text is flushed to disk before Load reads it.
        std::ofstream f(dir.path + "/services.json");
        f << R"({"adFillRate": 0.5, "adLoadSeconds": 3, "leaderboardId": "FROMDATADIRECTORY1", "adSeed": 9})";
    }
    // adLoadSeconds is 3 in the file and 7 in the override, so 7 must win, while the file's other
    // three keys stay in force.
    ServiceSettings s = ServiceSettings::Load(dir.path, {"adLoadSeconds=7"});
    EXPECT_EQ(s.adFillRate, 0.5) << "the data directory's file over the install's";
    EXPECT_EQ(s.adLoadSeconds, 7) << "an override over both";
    EXPECT_EQ(s.leaderboardId, "FROMDATADIRECTORY1");
    EXPECT_EQ(s.adSeed, 9);
    // Neither the file nor the override sets this key, so the check relies on the install's own
    // settings holding a non-empty one.
    EXPECT_FALSE(s.adSdkKey.empty()) << "keys the data directory does not set come from the install";

    {
        std::ofstream f(dir.path + "/services.json");
        // Reopening truncates the earlier file. The JSON breaks off after a complete "adFillRate"
        // pair, so a reader that applied keys as it met them would wrongly take 0.5.
        f << R"({"adFillRate": 0.5,)";
    }
    log::ResetCounts();
    ServiceSettings damaged = ServiceSettings::Load(dir.path, {});
    // Load with an empty directory gives the install's values as the baseline. It also runs after
    // the reset, so the single error counted below covers both loads: one from the damaged file,
    // none from the baseline.
    EXPECT_EQ(damaged.adFillRate, ServiceSettings::Load("", {}).adFillRate)
        << "a damaged file changes nothing";
    EXPECT_EQ(log::GetCounts().errors, 1);
}

TEST(ServiceSettings, TheWorkingFolderNeverRedirectsTheInstallAndTheConfigFolderSitsUnderTheDataFolder) {
    TempDir here, config, data;
    std::filesystem::create_directories(here.path + "/config");
    {
        // A decoy laid out as config/services.json, whose values must not show up after the load
        // below.
        std::ofstream f(here.path + "/config/services.json");
        f << R"({"remoteConfigUrl": "http://127.0.0.1:9/elsewhere.json", "adFillRate": 0.125})";
    }
    const std::filesystem::path was = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is changed for the one Load call
    // only and put back before any check runs.
    std::filesystem::current_path(here.path);
    const ServiceSettings started = ServiceSettings::Load("", {});
    std::filesystem::current_path(was);
    // This expects the install's settings to leave remoteConfigUrl empty; giving it a value there
    // would fail this line too.
    EXPECT_EQ(started.remoteConfigUrl, "")
        << "a config/ of the folder the game starts in is not the install's";
    EXPECT_NE(started.adFillRate, 0.125);
    EXPECT_FALSE(started.adSdkKey.empty()) << "the install's own settings are read";

    {
        std::ofstream f(config.path + "/services.json");
        f << R"({"adFillRate": 0.25, "adLoadSeconds": 4})";
    }
    {
        std::ofstream f(data.path + "/services.json");
        f << R"({"adLoadSeconds": 6})";
    }
    // The configuration folder is the last argument but ranks below the data folder. It sets both
    // keys and the data folder only one, so adFillRate stays 0.25 while adLoadSeconds goes from 4
    // to 6.
    const ServiceSettings s = ServiceSettings::Load(data.path, {}, config.path);
    EXPECT_EQ(s.adFillRate, 0.25) << "the configuration folder's file over the install's";
    EXPECT_EQ(s.adLoadSeconds, 6) << "the data folder's file over the configuration folder's";
}
