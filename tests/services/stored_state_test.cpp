// Service state kept in the store that an older build, a clock set back or a damaged file left out of its
// range: each heals at the next start instead of holding the service up for good or sending broken data.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/prefs.h"
#include "platform/remote_config_service.h"
#include "scenarios/harness.h"
#include "services/analytics_service.h"
#include "services/analytics_uploader.h"
#include "services/leaderboard_manager.h"
#include "services/remote_config_manager.h"
#include "support/loopback_http_server.h"

using namespace platform;

namespace {

// Whole seconds since the epoch, the unit in which the throttle end is compared below.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Needs a live `LeaderboardManager`, because the identifier is read through its instance. The
// table therefore stores this function and calls it only once the game is up.
std::string LeaderboardKey() {
    return LocalGameServices::StoreKey(LeaderboardManager::instance->LEADERBOARD_ID);
}

// Every body the server took is a JSON array of whole events, and together they hold every event on disk.
void ExpectWholeUploads(GameHarness& game, LoopbackHttpServer& server) {
    ASSERT_TRUE(game.RunUntil([] { return AnalyticsUploader::instance != nullptr; }));
    // With the error code a missing file does not throw: the size becomes -1 and the wait below
    // fails instead.
    std::error_code ec;
    const auto size = static_cast<long long>(std::filesystem::file_size(AnalyticsService::FilePath(), ec));
    // Reaching exactly the file size shows that a bad offset such as 1e10 was brought back into
    // the file and that the rest was then sent.
    ASSERT_TRUE(game.WaitReal([size] { return AnalyticsUploader::instance->SentBytes() == size; }));
    size_t events = 0;
    for (const std::string& request : server.Requests()) {
        if (request.rfind("POST", 0) != 0) continue;  // the remote configuration's requests
        // The body starts after the blank line, four characters past the match. Exceptions are
        // off, so a broken body yields a value that is not an array and fails the next check with
        // the request printed.
        const auto body = nlohmann::json::parse(request.substr(request.find("\r\n\r\n") + 4), nullptr, false);
        ASSERT_TRUE(body.is_array()) << request;
        for (const auto& e : body) EXPECT_TRUE(e.is_object() && e.contains("name"));
        events += body.size();
    }
    // The test logs three events itself; the game may add others, hence a lower bound.
    EXPECT_GE(events, 3u);
}

// One damaged entry: the text to store, the key to store it under, and the check to run after the
// next start. `key` is a function because some keys exist only while the game runs.
struct StoredState {
    const char* what;
    std::function<std::string()> key;
    const char* text;
    std::function<void(GameHarness&, LoopbackHttpServer&)> expect;
};

}  // namespace

// Each case starts a healthy game, logs events, overwrites one stored value and boots again; the
// check then looks at the second start.
TEST(StoredServiceState, OutOfRangeOrDamagedValuesHealAtTheNextStart) {
    // The stored ends lie absurdly far ahead: 2^40 seconds is more than 34,000 years, and 2^63 - 1
    // is the largest 64-bit value. After the start the end may be no later than the longest
    // allowed throttle from now, with 5 seconds of slack.
    const auto throttleEndsWithinADay = [](GameHarness& game, LoopbackHttpServer&) {
        ASSERT_TRUE(game.RunUntil(
            [] { return RemoteConfigManager::instance && RemoteConfigManager::instance->isConfigRead; }));
        EXPECT_LE(RemoteConfigManager::instance->service->ThrottledUntil(),
                  Now() + RemoteConfigService::MAX_THROTTLE_SECONDS + 5);
    };
    const StoredState cases[] = {
        {"a throttle end of 2^40", [] { return std::string(RemoteConfigService::THROTTLE_KEY); },
         "1099511627776", throttleEndsWithinADay},
        {"a throttle end of 2^63 - 1", [] { return std::string(RemoteConfigService::THROTTLE_KEY); },
         "9223372036854775807", throttleEndsWithinADay},
        {"an upload offset of 1e10", [] { return std::string(AnalyticsUploader::SENT_KEY); }, "1e10",
         ExpectWholeUploads},
        {"an upload offset inside an event", [] { return std::string(AnalyticsUploader::SENT_KEY); }, "7",
         ExpectWholeUploads},
        {"a damaged leaderboard", LeaderboardKey, "[{\"score\": 5}, {tr",
         [](GameHarness& game, LoopbackHttpServer&) {
             ASSERT_TRUE(game.RunUntil([] {
                 return LeaderboardManager::instance &&
                        LeaderboardManager::instance->services->IsAuthenticated();
             }));
             LeaderboardManager::instance->ReportScoreToLeaderboard(42);
             game.Frame();
             // The unreadable text is moved aside under a numbered key, not discarded.
             EXPECT_EQ(PrefsStore::Default().GetString(LeaderboardKey() + ".corrupt-1"),
                       "[{\"score\": 5}, {tr");
             const auto rows =
                 LeaderboardManager::instance->services->Scores(LeaderboardManager::instance->LEADERBOARD_ID);
             // Only the new score is listed: the 5 in the readable part of the damaged text is not
             // salvaged. The size check is fatal because `rows[0]` is read next.
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].score, 42);
         }},
    };
    for (const StoredState& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server(LoopbackHttpServer::Answer(200, "{}"));
        GameHarness game(1280, 720, 1, [&server](AppOptions& o) {
            o.serviceSettings.push_back("analyticsUploadUrl=" + server.Url("/collect"));
            // A batch of two makes three events take more than one upload, so the split between
            // batches is exercised as well.
            o.serviceSettings.push_back("analyticsBatchSize=2");
            o.serviceSettings.push_back("remoteConfigUrl=" + server.Url("/config"));
            o.serviceSettings.push_back("remoteConfigTimeoutMs=400");
        });
        // The first start must get this far, since the key lookup and the logging below use these
        // services.
        ASSERT_TRUE(
            game.RunUntil([] { return LeaderboardManager::instance && AnalyticsUploader::instance; }));
        for (const char* name : {"c_one", "c_two", "c_three"}) AnalyticsService::LogEvent(name);
        // Written while the game is up and just before the boot, so the next start is the one that
        // meets the damaged value.
        PrefsStore::Default().SetString(c.key(), c.text);
        game.Boot();
        c.expect(game, server);
    }
}
