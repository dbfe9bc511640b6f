// The preference store's open at start: the whole open (with its check) and the check alone, on a store
// holding a long career's documents (Arg 0: 200 items, about 60 KB) or a huge bag (Arg 1: 100,000 items,
// about 30 MB). Compare with BM_HeadlessBootToMenu for the check's share of a start. And what one save costs
// the frame that makes it when another connection holds the store's lock (Arg 1) against a free store (Arg
// 0).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"

using namespace platform;

namespace {

std::string Bag(int items) {
    const std::string item =
        R"({"stats":[{"statType":10,"value":6.6},{"statType":11,"value":8.8}],"level":3,"itemSpriteName":)"
        R"("bow_10_c","itemType":0,"itemRarity":2,"rerolledStatIndex":-1,"currentUpgradeCount":0,)"
        R"("isRerolled":false,"rerollStatIndex":0,"currentRerollCount":0})";
    std::string text = R"({"equippedItems":[null,null,null,null],"inventoryItems":[)";
    for (int i = 0; i < items; ++i) text += (i ? "," : "") + item;
    return text + "]}";
}

std::filesystem::path MakeStore(int items) {
    const auto dir = std::filesystem::temp_directory_path() / ("quiver-bench-store-" + std::to_string(items));
    std::filesystem::remove_all(dir);
    PrefsStore store;
    store.Open(dir.string());
    store.SetString("playerItemData", Bag(items));
    store.SetString("playerData", R"({"gold":12345.0,"currentLevel":31,"maxChapter":4})");
    store.SetString("settingsData", R"({"isSoundOn":true,"languageString":"english"})");
    return dir;
}

int Items(const benchmark::State& state) {
    return state.range(0) == 0 ? 200 : 100000;
}

void BM_StoreOpenWithCheck(benchmark::State& state) {
    log::SetQuiet(true);
    const auto dir = MakeStore(Items(state));
    for (auto _ : state) {
        PrefsStore store;
        benchmark::DoNotOptimize(store.Open(dir.string()));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreOpenWithCheck)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_StoreQuickCheckAlone(benchmark::State& state) {
    const auto dir = MakeStore(Items(state));
    const std::string path = (dir / "prefs.sqlite").string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreQuickCheckAlone)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_StoreSetMeetingALock(benchmark::State& state) {
    log::SetQuiet(true);
    const auto dir = MakeStore(200);
    PrefsStore store;
    store.Open(dir.string());
    sqlite3* other = nullptr;
    sqlite3_open((dir / "prefs.sqlite").string().c_str(), &other);
    const bool held = state.range(0) == 1;
    const std::string progress = R"({"gold":12345.0,"currentLevel":31,"maxChapter":4})";
    for (auto _ : state) {
        // Each timed set is the first to meet the lock: the store was written freely just before.
        state.PauseTiming();
        store.SetString("settingsData", R"({"isSoundOn":true})");
        if (held) sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.SetString("playerData", progress));
        state.PauseTiming();
        if (held) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(other);
    store.Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreSetMeetingALock)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
