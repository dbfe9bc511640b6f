// The boss fight of the real game, headless without drawing: the Warlock of chapter 3 running its whole
// move set (missile volleys, orb rituals, summoned wizards, the laser, shadow strikes) at an archer who
// does not fall. Reports the median and 99th percentile of a frame and heap allocations per frame once a
// minute of the fight has warmed the pools.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "alloc_counter.h"
#include "app/app.h"
#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "enemies/warlock.h"
#include "flow/master_manager.h"
#include "save/save_load_manager.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

namespace {

Warlock* FindWarlock() {
    if (!SpawnManager::instance) return nullptr;
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (auto* w = dynamic_cast<Warlock*>(e)) return w;
    return nullptr;
}

void BM_BossFightFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-boss";
    std::filesystem::remove_all(dir);
    AppOptions o;
    o.host.headless = true;
    o.seed = 7;
    o.dataDir = dir.string();
    App app(o);
    app.RunUntil(
        [] {
            return UIManager::instance && MasterManager::instance && !MasterManager::instance->IsSwitching();
        },
        30);
    auto& record = SaveLoadManager::instance->playerData;
    record.currentChapter = record.maxChapter = 3;
    record.currentStage = 20;
    MasterManager::instance->LoadGame();
    app.RunUntil([] { return FindWarlock() != nullptr; }, 30);
    Warlock* boss = FindWarlock();
    PlayerManager* player = PlayerManager::instance;
    if (!boss || !player) {
        state.SkipWithError("the boss stage did not start");
        return;
    }
    player->maxHp = player->currentHp = 1e12;  // the fight must not end the run
    boss->currentHp = boss->finalMaxHp = 1e12;
    for (int i = 0; i < 3600; ++i) app.Frame();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    size_t allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        size_t before = bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        app.Frame();
        auto t1 = std::chrono::steady_clock::now();
        allocs += bench::AllocationCount() - before;
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max(1L, frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
