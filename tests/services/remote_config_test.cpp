// Remote configuration against a real HTTP server on the loopback address: what a start reads, what the
// next start reads, and how bad servers and bad values end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/log.h"
#include "platform/prefs.h"
#include "save/data_fixture.h"
#include "scenarios/harness.h"
#include "services/ad_manager.h"
#include "services/remote_config_manager.h"
#include "support/loopback_http_server.h"

using namespace platform;

namespace {
// Builds the callable the harness applies to the start options. An empty `url` leaves the address
// setting out altogether, which is how a test asks for a start without a server. Both arguments
// are captured by value, so the callable stays valid after the temporaries passed in are gone. The
// short default timeout keeps the stalled server case from slowing the run.
std::function<void(AppOptions&)> ConfigFrom(const std::string& url, int timeoutMs = 400) {
    return [url, timeoutMs](AppOptions& o) {
        if (!url.empty()) o.serviceSettings.push_back("remoteConfigUrl=" + url);
        o.serviceSettings.push_back("remoteConfigTimeoutMs=" + std::to_string(timeoutMs));
        // The flooded reply below asks for 1 << 20 = 1,048,576 bytes, sixteen times this bound.
        o.serviceSettings.push_back("remoteConfigMaxBytes=65536");
    };
}

// Frames until the keys have been read; the fetch runs on a worker in real time, so this waits in real
// time too, bounded by `realSeconds`.
bool WaitForRead(GameHarness& game, double realSeconds = 5) {
    // The steady clock does not move when the system time is changed, so the limit holds even if
    // the wall clock jumps.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // The instance is tested first because it may not exist yet in the early frames; only then is
    // its flag looked at.
    while (!(RemoteConfigManager::instance && RemoteConfigManager::instance->isConfigRead)) {
        if (std::chrono::steady_clock::now() > end) return false;
        game.Frame();
        // Each pass runs one frame and then yields for 2 ms, which gives the fetch worker real
        // time without running thousands of frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Snapshot of the static configuration fields the tests compare. `Current`, `INITIAL` and
// `REGISTERED` all fill it by position, so the member order is part of their meaning: two swapped
// integers would still compile and compare the wrong fields.
struct Values {
    int adInterval, revive, rateUs, relicRefresh;
    bool is10Stage, tutorial;
};
Values Current() {
    using R = RemoteConfigManager;
    return {R::adInterval,        R::playerReviveCount, R::rateUsInterval,
            R::relicRefreshCount, R::is10Stage,         R::isTutorialOn};
}
// Reads the fields once and uses non-fatal checks, so one failing run reports every field that
// differs. `what` names the start or case being checked.
void ExpectValues(const Values& want, const std::string& what) {
    const Values got = Current();
    EXPECT_EQ(got.adInterval, want.adInterval) << what;
    EXPECT_EQ(got.revive, want.revive) << what;
    EXPECT_EQ(got.rateUs, want.rateUs) << what;
    EXPECT_EQ(got.relicRefresh, want.relicRefresh) << what;
    EXPECT_EQ(got.is10Stage, want.is10Stage) << what;
    EXPECT_EQ(got.tutorial, want.tutorial) << what;
}
// What the fields hold when no read has happened, and what an out-of-range value falls back to.
constexpr Values INITIAL{60, 2, 5, 2, true, true};
// What a read gives when no fetched document is active. It differs from `INITIAL` in the revive
// count, the relic refresh count and the stage flag, so a comparison can tell a read of the
// defaults from no read at all.
constexpr Values REGISTERED{60, 1, 5, 1, false, true};
}  // namespace

// Three starts against one server. Each start reads what an earlier start stored and fetches a
// document for the next one, so a served value shows up one start late: 90 is served at the first
// and read at the second, 120 is served at the second and read at the third.
TEST(RemoteConfig, AServedValueTakesEffectAtTheNextStartAndNotInThisOne) {
    LoopbackHttpServer server(
        LoopbackHttpServer::Answer(200, R"({"adInterval_Android": 90, "player_revive_count": 3,
        "rateUsInterval_Android": 7, "chapter_10_level": true, "enemy_hp_multiplier": 1.5})"));
    GameHarness game(1280, 720, 1, ConfigFrom(server.Url()));
    ASSERT_TRUE(WaitForRead(game));
    ExpectValues(REGISTERED, "first start: the registered defaults");
    // The served 1.5 is not in effect yet. This key has no registered default, so it reads as 0
    // and falls back to 1.
    EXPECT_EQ(RemoteConfigManager::enemyHpMultiplier, 1);

    // The reply must change before the boot: the second start then fetches 120 while it still
    // reads the stored 90.
    server.SetReply(LoopbackHttpServer::Answer(200, R"({"adInterval_Android": 120})"));
    game.Boot();
    ASSERT_TRUE(WaitForRead(game));
    // The relic refresh count stays at its default of 1 because the first document did not carry
    // that key.
    ExpectValues({90, 3, 7, 1, true, true}, "second start: the values fetched at the first");
    EXPECT_EQ(RemoteConfigManager::enemyHpMultiplier, 1.5f);
    ASSERT_NE(AdManager::instance, nullptr);
    EXPECT_EQ(AdManager::instance->adIntervalSeconds, 90);
    ASSERT_TRUE(game.RunUntil(MenuTakesTaps));
    EXPECT_EQ(MasterManager::instance->rateStageInterval, 7);

    game.Boot();
    ASSERT_TRUE(WaitForRead(game));
    EXPECT_EQ(RemoteConfigManager::adInterval, 120) << "the third start reads the second's fetch";
    EXPECT_EQ(RemoteConfigManager::playerReviveCount, 1) << "a key the new document lacks reads its default";
    // One request per start: reading the keys causes no further fetch and nothing was retried.
    EXPECT_EQ(server.Requests().size(), 3u);
}

// Without an address the read flag stays false, so `WaitForRead` would only time out here. The
// test runs to the menu and two seconds beyond it instead, then checks that the fields still hold
// `INITIAL` rather than `REGISTERED`.
TEST(RemoteConfig, NoAddressMeansUnavailableAndTheInitialValuesForTheWholeRun) {
    GameHarness game(1280, 720, 1, ConfigFrom(""));
    // Clears what was logged while the harness was being built, so the error count below covers
    // only the run that follows.
    log::ResetCounts();
    ASSERT_TRUE(game.RunUntil(MenuTakesTaps));
    game->RunFor(2);
    EXPECT_FALSE(RemoteConfigManager::instance->isConfigRead);
    ExpectValues(INITIAL, "dependencies unavailable");
    EXPECT_EQ(AdManager::instance->adIntervalSeconds, 60);
    EXPECT_EQ(log::GetCounts().errors, 0)
        << "no address is the ordinary offline start, not an error: " << log::LastMessage();
}

// Every case goes through two starts. The first shows that the failure ends in the registered
// defaults, the second that no part of the bad answer was stored for later.
TEST(RemoteConfig, BadServersEndInTheRegisteredDefaultsWithoutHoldingUpTheMenu) {
    std::string closedUrl;
    {
        // The server is destroyed at the end of this block, which leaves an address whose port no
        // longer has this listener behind it.
        LoopbackHttpServer gone;
        closedUrl = gone.Url();
    }
    // One bad server. With `useClosedPort` set, the game is pointed at the dead address and
    // `reply` is never asked for.
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        bool useClosedPort;
    };
    using S = LoopbackHttpServer;
    // The value 5 differs from the default of 60, so a document wrongly accepted from a failing
    // server would show in the ad interval.
    const std::string served = R"({"adInterval_Android": 5})";
    const Case cases[] = {
        {"a closed port", S::Answer(200, served), true},
        {"a server slower than the timeout", S::Answer(200, served).Stall(3.0), false},
        {"a server that hangs up", S::Answer(200, served).HangUp(), false},
        {"a server error", S::Answer(500, served), false},
        {"malformed JSON", S::Answer(200, R"({"adInterval_Android": )"), false},
        {"a document that is not an object", S::Answer(200, "[1, 2, 3]"), false},
        {"a body past the size bound", S::Answer(200, R"({"adInterval_Android": 5, "pad": ")").Flood(1 << 20),
         false},
        {"an answer nested 32,760 deep",
         S::Answer(200, R"({"adInterval_Android": 5, "a": )" + std::string(32760, '[') +
                            std::string(32760, ']') + "}"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the game so that it is destroyed after it, and the address stays served
        // for both starts.
        LoopbackHttpServer server(c.reply);
        GameHarness game(1280, 720, 1, ConfigFrom(c.useClosedPort ? closedUrl : server.Url()));
        // The menu comes up on its own frames, whatever the network does.
        ASSERT_TRUE(game.RunUntil(MenuTakesTaps));
        ASSERT_TRUE(WaitForRead(game, 3.0)) << "the fetch is bounded by its timeout";
        ExpectValues(REGISTERED, c.what);
        game.Boot();
        ASSERT_TRUE(WaitForRead(game, 3.0));
        ExpectValues(REGISTERED, std::string(c.what) + ", next start: nothing was kept");
    }
}

// Serves 60,000 nested arrays inside an object, which must fail as a fetch and leave nothing for
// the next start. The 90 in front of the nesting is well formed, so its absence later shows that
// the document is refused as a whole.
TEST(RemoteConfig, AnAnswerNestedDeeperThanTheLimitIsRefusedBeforeAnyTreeIsBuilt) {
    const int depth = 60000;
    LoopbackHttpServer server(LoopbackHttpServer::Answer(
        200,
        R"({"adInterval_Android": 90, "deep": )" + std::string(depth, '[') + std::string(depth, ']') + "}"));
    GameHarness game(1280, 720, 1, [&server](AppOptions& o) {
        ConfigFrom(server.Url())(o);
        // The body is a little over 120,000 bytes, more than the 65,536 set by `ConfigFrom`. This
        // later entry raises the bound so that size is not the reason for the refusal.
        o.serviceSettings.push_back("remoteConfigMaxBytes=1000000");
    });
    ASSERT_TRUE(WaitForRead(game));
    // Checked before the next boot, because that start runs a fetch of its own.
    EXPECT_EQ(RemoteConfigManager::instance->service->Status(), LastFetchStatus::Failure);
    game.Boot();
    ASSERT_TRUE(WaitForRead(game));
    ExpectValues(REGISTERED, "next start: nothing was kept");
}

// Checks the depth scan and the parser together, since both must give the same verdict on each
// text. The enclosing object counts as a level: `limit - 1` arrays inside it reach the limit
// exactly and pass, while `limit` arrays make one level too many.
TEST(RemoteConfig, NestingIsCountedOutsideStringsUpToTheLimit) {
    const int limit = RemoteConfigService::MAX_NESTING;
    // `nested(3)` gives "[[[]]]". The brackets balance, so depth is the only reason such a text
    // can be refused.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        std::string text;
        bool within;
    };
    // Brackets inside a string add no depth, and an escaped quote does not end the string. In the
    // last text siblings close before the next one opens, so nine openings reach a depth of only
    // four.
    const Case cases[] = {
        {"{\"a\": " + nested(limit - 1) + "}", true},
        {"{\"a\": " + nested(limit) + "}", false},
        {"{\"a\": \"" + std::string(500, '[') + "\"}", true},
        {"{\"a\": \"\\\"" + std::string(500, '{') + "\"}", true},
        {"{\"a\": [{}, {}, [], [[1]]], \"b\": {\"c\": {}}}", true},
    };
    for (const Case& c : cases) {
        nlohmann::json out;
        EXPECT_EQ(RemoteConfigService::NestedWithin(c.text, limit), c.within) << c.text.substr(0, 80);
        EXPECT_EQ(RemoteConfigService::Parse(c.text, out), c.within) << c.text.substr(0, 80);
    }
}

TEST(RemoteConfig, A429ThrottlesFetchesForItsRetryAfterAcrossStarts) {
    LoopbackHttpServer server(LoopbackHttpServer::Answer(429, "", {"Retry-After: 120"}));
    GameHarness game(1280, 720, 1, ConfigFrom(server.Url()));
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(WaitForRead(game));
    ExpectValues(REGISTERED, "throttled first start");
    // This pointer belongs to the current start; after the boot below the service is fetched from
    // the instance again.
    auto* service = RemoteConfigManager::instance->service.get();
    EXPECT_EQ(service->Reason(), FetchFailureReason::Throttled);
    const auto expected =
        std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() + 120;
    // The tolerance of 5 seconds covers the gap between taking `before` and the moment the answer
    // was handled.
    EXPECT_NEAR(static_cast<double>(service->ThrottledUntil()), static_cast<double>(expected), 5);

    // The server would now answer properly, so a count that stays at 1 shows that the throttle end
    // was carried over to the new start.
    server.SetReply(LoopbackHttpServer::Answer(200, R"({"adInterval_Android": 90})"));
    game.Boot();
    ASSERT_TRUE(WaitForRead(game));
    EXPECT_EQ(server.Requests().size(), 1u) << "no request while throttled";
    EXPECT_EQ(RemoteConfigManager::instance->service->Reason(), FetchFailureReason::Throttled);
}

// Values as stored active by an earlier start, read through the range rules.
class RemoteConfigRanges : public DataTest {};

TEST_F(RemoteConfigRanges, OutOfRangeValuesFallBackToTheirInitialValues) {
    // `holds` runs after the read and looks at the static fields, so it needs no captures.
    struct Case {
        const char* document;
        std::function<bool()> holds;
        const char* what;
    };
    using R = RemoteConfigManager;
    // Integer cases: 4294967386 is 2^32 + 90, so the cut to 32 bits leaves 90. A revive count of 0
    // gives the initial 2, not the registered 1. Multipliers: 0 falls back to 1, while other small
    // or large values are clamped to 0.1 and 10, so 0.001 becomes 0.1 and 1000 becomes 10. Only
    // stamina accepts negatives, clamped by size: -50 becomes -10.
    const Case cases[] = {
        {R"({"adInterval_Android": 0})", [] { return R::adInterval == 60; }, "ad interval 0"},
        {R"({"adInterval_Android": -30})", [] { return R::adInterval == 60; }, "negative ad interval"},
        {R"({"adInterval_Android": 45.9})", [] { return R::adInterval == 45; }, "a fraction is cut"},
        {R"({"adInterval_Android": 4294967386})", [] { return R::adInterval == 90; },
         "64-bit cut to 32 bits"},
        {R"({"adInterval_Android": "soon"})", [] { return R::adInterval == 60; }, "text reads as 0"},
        {R"({"player_revive_count": 0})", [] { return R::playerReviveCount == 2; }, "revive 0"},
        {R"({"rateUsInterval_Android": -1})", [] { return R::rateUsInterval == 5; }, "rate interval -1"},
        {R"({"relic_refresh_max_count": 0})", [] { return R::relicRefreshCount == 2; }, "refresh 0"},
        {R"({"enemy_damage_multiplier": 0})", [] { return R::enemyDamageMultiplier == 1; }, "damage 0"},
        {R"({"enemy_damage_multiplier": -2})", [] { return R::enemyDamageMultiplier == 1; }, "damage < 0"},
        {R"({"enemy_hp_multiplier": 2.5})", [] { return R::enemyHpMultiplier == 2.5f; }, "hp in range"},
        {R"({})", [] { return R::enemyHpMultiplier == 1; }, "hp has no default: 0 falls back"},
        {R"({"enemy_move_speed": 1e300})", [] { return R::enemyMoveSpeedMultiplier == 1; },
         "no finite float"},
        {R"({"player_hp_multiplier": 0})", [] { return R::playerHpMultiplier == 1; }, "player hp 0"},
        {R"({"player_stamina_regen_multiplier": -0.5})", [] { return R::playerStaminaMultiplier == -0.5f; },
         "a negative stamina multiplier stays"},
        {R"({"player_stamina_regen_multiplier": 0})", [] { return R::playerStaminaMultiplier == 1; },
         "stamina 0"},
        {R"({"enemy_move_speed": 0.001})", [] { return R::enemyMoveSpeedMultiplier == 0.1f; },
         "a speed that would stall every stage is clamped"},
        {R"({"enemy_hp_multiplier": 1000})", [] { return R::enemyHpMultiplier == 10; }, "hp above the bound"},
        {R"({"enemy_damage_multiplier": 0.1})", [] { return R::enemyDamageMultiplier == 0.1f; },
         "the bound itself holds"},
        {R"({"player_hp_multiplier": 9.5})", [] { return R::playerHpMultiplier == 9.5f; }, "inside holds"},
        {R"({"player_stamina_regen_multiplier": -50})", [] { return R::playerStaminaMultiplier == -10; },
         "a negative stamina multiplier keeps its sign within the bound"},
        {R"({"player_stamina_regen_multiplier": 0.01})", [] { return R::playerStaminaMultiplier == 0.1f; },
         "a tiny stamina multiplier"},
        {R"({"chapter_10_level": true, "tutorial_on": false})",
         [] { return R::is10Stage && !R::isTutorialOn; }, "booleans are taken as they are"},
    };
    for (const Case& c : cases) {
        // Wraps the case in the stored form, for example {"values": {"adInterval_Android": 0}}.
        // Each pass overwrites the document of the pass before.
        store.SetString(RemoteConfigService::ACTIVE_KEY, std::string(R"({"values": )") + c.document + "}");
        ServiceSettings settings;
        RemoteConfigService service(settings, store);
        service.SetDefaults(RemoteConfigManager::DefaultValues(), [] {});
        // The fields are static and keep the previous case's result; without this reset a stale
        // value could make the next case pass or fail.
        RemoteConfigManager::SetInitialValues();
        RemoteConfigManager::ReadValues(service.Values());
        EXPECT_TRUE(c.holds()) << c.what;
    }
    // The fields outlive this test, so they are put back for whatever runs next in the same
    // process.
    RemoteConfigManager::SetInitialValues();
}
