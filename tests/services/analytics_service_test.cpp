/*
 * Drives the static event log through folders that cannot be written, a folder that comes and
 * goes, and a value JSON cannot hold. The tests choose a directory or keep the fixture's own, log
 * events, then check the return value, the error count and the last message. The directory and the
 * log counts are shared static state, so the order of setting, resetting and logging matters. A
 * run of failures logs one error; a successful write or a new directory lets the next failure be
 * logged.
 */
#include "services/analytics_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "save/data_fixture.h"

namespace fs = std::filesystem;

class Analytics : public DataTest {};

TEST_F(Analytics, UnwritableDestinationsDropEventsWithOneErrorAndNeverThrow) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& dataDir)> directory;
    };
    const Case cases[] = {
        {"no directory set", [](const std::string&) { return std::string(); }},
        {"a missing folder", [](const std::string& d) { return d + "/missing/folder"; }},
        {"the event file is a folder",
         [](const std::string& d) {
             // A folder with the file's own name makes opening it for writing fail although its
             // parent exists.
             fs::create_directories(fs::path(d) / "blocked" / AnalyticsService::FILE_NAME);
             return d + "/blocked";
         }},
    };
    for (const Case& c : cases) {
        AnalyticsService::SetDirectory(c.directory(dir.path));
        platform::log::ResetCounts();
        bool first = true, second = true;
        EXPECT_NO_THROW(first = AnalyticsService::LogEvent("c_show_rate_us")) << c.what;
        EXPECT_NO_THROW(second = AnalyticsService::LogEvent("ad_impression", {{"value", 0.25}})) << c.what;
        EXPECT_FALSE(first) << c.what;
        EXPECT_FALSE(second) << c.what;
        EXPECT_EQ(platform::log::GetCounts().errors, 1) << c.what << ": one error, not one per event";
        EXPECT_TRUE(platform::log::LastMessage().starts_with("tROAS Error : analytics event c_show_rate_us"))
            << platform::log::LastMessage();
    }
}

TEST_F(Analytics, AWrittenEventLetsTheNextFailureBeLoggedAgain) {
    const std::string folder = dir.path + "/later";
    AnalyticsService::SetDirectory(folder);
    EXPECT_FALSE(AnalyticsService::LogEvent("c_custom_first_open"));
    fs::create_directory(folder);
    EXPECT_TRUE(AnalyticsService::LogEvent("c_show_rate_us"));
    fs::remove_all(folder);
    EXPECT_FALSE(AnalyticsService::LogEvent("c_ad_rewarded_total"));
    EXPECT_EQ(platform::log::GetCounts().errors, 2);
    EXPECT_NE(platform::log::LastMessage().find("c_ad_rewarded_total"), std::string::npos)
        << platform::log::LastMessage();
}

TEST_F(Analytics, ANonFiniteNumberIsWrittenAsZeroAndLoggedByName) {
    EXPECT_TRUE(AnalyticsService::LogEvent(
        "ad_impression",
        {{"ad_platform", std::string("local")}, {"value", std::numeric_limits<double>::quiet_NaN()}}));
    const auto event = nlohmann::json::parse(AnalyticsLines().back());
    // Comparing the text shows that the zero stays a floating number; JSON has no NaN, and the
    // library would write null for it.
    EXPECT_EQ(event["parameters"].dump(), "{\"ad_platform\":\"local\",\"value\":0.0}");
    EXPECT_EQ(platform::log::GetCounts().errors, 1);
    EXPECT_NE(platform::log::LastMessage().find("value"), std::string::npos) << platform::log::LastMessage();
}
