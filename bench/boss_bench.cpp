// The boss fight of the real game, headless without drawing: the Warlock of chapter 3 running its whole
// move set (missile volleys, orb rituals, summoned wizards, the laser, shadow strikes) at an archer who
// does not fall. Reports the median and 99th percentile of a frame and heap allocations per frame once a
// minute of the fight has warmed the pools.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/app.h"
#include "app/game_manager.h"
#include "bench_game.h"
#include "combat/player_manager.h"
#include "enemies/warlock.h"
#include "flow/master_manager.h"
#include "frame_timer.h"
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
    App app(bench::HeadlessOptions(dir, 7));
    bench::RunToMenu(app);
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
    bench::FrameTimer timer(1 << 16);
    for (auto _ : state) {
        timer.Time([&] { app.Frame(); });
    }
    timer.Report(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
