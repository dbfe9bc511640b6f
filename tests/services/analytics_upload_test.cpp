// The batched upload of analytics events to a loopback collection server: every event once, in order, in
// batches; a failed upload keeps them on disk for the next try and the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "scenarios/harness.h"
#include "services/analytics_service.h"
#include "services/analytics_uploader.h"
#include "support/loopback_http_server.h"

namespace {
std::function<void(AppOptions&)> UploadTo(const std::string& url) {
    return [url](AppOptions& o) {
        o.serviceSettings.push_back("analyticsUploadUrl=" + url);
        o.serviceSettings.push_back("analyticsBatchSize=2");
    };
}

long long FileSize() {
    std::error_code ec;
    auto size = std::filesystem::file_size(AnalyticsService::FilePath(), ec);
    return ec ? 0 : static_cast<long long>(size);
}

// The events of the requests from the `first`th on, in the order they arrived.
std::vector<std::string> UploadedNames(LoopbackHttpServer& server, size_t first, size_t* largestBatch) {
    std::vector<std::string> names;
    *largestBatch = 0;
    const auto requests = server.Requests();
    for (size_t i = first; i < requests.size(); ++i) {
        const std::string& request = requests[i];
        auto body = nlohmann::json::parse(request.substr(request.find("\r\n\r\n") + 4), nullptr, false);
        if (!body.is_array()) continue;
        *largestBatch = std::max(*largestBatch, body.size());
        for (const auto& e : body) names.push_back(e["name"]);
    }
    return names;
}
}  // namespace

TEST(AnalyticsUpload, EveryEventArrivesOnceInOrderInBatchesAndFailuresWaitOnDisk) {
    LoopbackHttpServer server(LoopbackHttpServer::Answer(500, ""));
    GameHarness game(1280, 720, 1, UploadTo(server.Url("/collect")));
    ASSERT_TRUE(game.RunUntil([] { return AnalyticsUploader::instance != nullptr; }));
    for (const char* name : {"c_one", "c_two", "c_three", "c_four", "c_five"})
        AnalyticsService::LogEvent(name);
    AnalyticsUploader* uploader = AnalyticsUploader::instance;

    // The server fails: nothing counts as sent and the file keeps every event.
    ASSERT_TRUE(game.WaitReal([uploader] { return uploader->UploadNow() || !uploader->IsUploading(); }));
    ASSERT_TRUE(game.WaitReal([uploader] { return !uploader->IsUploading(); }));
    EXPECT_EQ(uploader->SentBytes(), 0);
    const long long size = FileSize();
    EXPECT_GT(size, 0);

    // The next start finds them still waiting and sends them all.
    server.SetReply(LoopbackHttpServer::Answer(204, ""));
    const size_t failedRequests = server.Requests().size();
    game.Boot();
    ASSERT_TRUE(game.RunUntil([] { return AnalyticsUploader::instance != nullptr; }));
    ASSERT_TRUE(game.WaitReal([] { return AnalyticsUploader::instance->SentBytes() == FileSize(); }));

    size_t largest = 0;
    // The failed tries were answered 500; only what came after counts as taken.
    std::vector<std::string> taken = UploadedNames(server, failedRequests, &largest);
    std::vector<std::string> expected;
    {
        std::ifstream in(AnalyticsService::FilePath());
        for (std::string line; std::getline(in, line);)
            expected.push_back(nlohmann::json::parse(line)["name"]);
    }
    EXPECT_EQ(taken, expected);
    EXPECT_LE(largest, 2u);
}

TEST(AnalyticsUpload, BatchesTakeWholeLinesOnly) {
    struct Case {
        const char* text;
        size_t offset;
        int max;
        const char* body;
        size_t taken;
    };
    const Case cases[] = {
        {"{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n", 0, 2, "[{\"a\":1},{\"b\":2}]", 16},
        {"{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n", 16, 2, "[{\"c\":3}]", 8},
        {"{\"a\":1}\n{\"b\":", 0, 5, "[{\"a\":1}]", 8},
        {"{\"a\":1}\n", 8, 5, "[]", 0},
        {"\n\n{\"a\":1}\n", 0, 5, "[{\"a\":1}]", 10},
    };
    for (const Case& c : cases) {
        size_t taken = 99;
        EXPECT_EQ(AnalyticsUploader::NextBatch(c.text, c.offset, c.max, taken), c.body) << c.text;
        EXPECT_EQ(taken, c.taken) << c.text;
    }
}

TEST(AnalyticsUpload, EachEventCarriesItsOwnIdAndABatchSentAgainCarriesTheSameIds) {
    // The first delivery is received but answered with a failure, as when the app exits before the answer.
    LoopbackHttpServer server(LoopbackHttpServer::Answer(500, ""));
    GameHarness game(1280, 720, 1, UploadTo(server.Url("/collect")));
    ASSERT_TRUE(game.RunUntil([] { return AnalyticsUploader::instance != nullptr; }));
    for (const char* name : {"c_one", "c_two", "c_three"}) AnalyticsService::LogEvent(name);
    AnalyticsUploader* uploader = AnalyticsUploader::instance;
    ASSERT_TRUE(game.WaitReal([uploader] { return uploader->UploadNow() || !uploader->IsUploading(); }));
    ASSERT_TRUE(game.WaitReal([uploader] { return !uploader->IsUploading(); }));
    const size_t firstTry = server.Requests().size();
    ASSERT_GT(firstTry, 0u);
    server.SetReply(LoopbackHttpServer::Answer(204, ""));
    game.Boot();
    ASSERT_TRUE(game.RunUntil([] { return AnalyticsUploader::instance != nullptr; }));
    ASSERT_TRUE(game.WaitReal([] { return AnalyticsUploader::instance->SentBytes() == FileSize(); }));

    // name -> the ids it arrived with, over every request.
    std::map<std::string, std::set<std::string>> idsByName;
    std::set<std::string> ids;
    for (const std::string& request : server.Requests()) {
        auto body = nlohmann::json::parse(request.substr(request.find("\r\n\r\n") + 4), nullptr, false);
        if (!body.is_array()) continue;
        for (const auto& e : body) {
            ASSERT_TRUE(e.contains("id") && e["id"].is_string()) << e.dump();
            const std::string id = e["id"];
            EXPECT_EQ(id.size(), 32u);
            EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
            idsByName[e["name"]].insert(id);
            ids.insert(id);
        }
    }
    // Each event kept one id through both deliveries, and no two events share one.
    for (const char* name : {"c_one", "c_two", "c_three"}) EXPECT_EQ(idsByName[name].size(), 1u) << name;
    std::set<std::string> stored;
    std::ifstream in(AnalyticsService::FilePath());
    size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) stored.insert(nlohmann::json::parse(line)["id"]);
    EXPECT_EQ(stored.size(), lines);
    for (const std::string& id : ids) EXPECT_EQ(stored.count(id), 1u) << id;
}
