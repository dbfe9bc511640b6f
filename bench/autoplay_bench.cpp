// The balance simulator's cost: a whole chapter played by the autoplay archer without drawing, in one
// worker. Reports simulated game time per wall second (the simulator's speed-up over real time) and the
// mean cost of a 60 Hz frame; and the start of an app that never draws.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/app.h"
#include "autoplay/autoplay_archer.h"
#include "autoplay/run_observer.h"
#include "bench_game.h"
#include "flow/master_manager.h"
#include "items/loot_manager.h"
#include "platform/log.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {

/// This thread's processor time: on a shared machine it moves less with the neighbours' load than the wall
/// clock, and it leaves out the sound bank's worker.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// One chapter from the menu's Play to the results. `geared` wears a level-20 epic set and plays all
/// twenty stages; a fresh player falls half-way.
void BM_AutoplayChapter(benchmark::State& state) {
    log::SetQuiet(true);
    const bool geared = state.range(0) != 0;
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-autoplay";
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AppOptions o = bench::HeadlessOptions(dir, 5);
        o.host.neverDraws = true;  // as the simulator's workers run
        // As the simulator's careers: an advertisement filling after a fall would hold the run forever.
        o.serviceSettings = {"adFillRate=0"};
        auto app = std::make_unique<App>(o);
        bench::RunToMenu(*app);
        if (geared) {
            auto& items = SaveLoadManager::instance->playerItemData;
            for (ItemType type : {ItemType::BOW, ItemType::CLOAK, ItemType::HAT, ItemType::ARMBAND})
                items.EquipItem(LootManager::GetItem(20, type, ItemRarity::EPIC));
        }
        AutoplaySettings settings;
        settings.skill = 1;
        AutoplayArcher archer(settings);
        RunObserver observer;
        const double startGame = Time::unscaledTime;
        const long startFrame = Time::frameCount;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadSeconds();
        while (Time::unscaledTime - startGame < 3600) {
            archer.Step(app->host());
            app->Frame();
            observer.Step();
            if (observer.TakeFinished()) break;
        }
        cpuSeconds += ThreadSeconds() - cpuStart;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += Time::unscaledTime - startGame;
        frames += Time::frameCount - startFrame;
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["us_per_frame"] = 1e6 * wallSeconds / static_cast<double>(frames);
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpuSeconds;
    state.counters["cpu_us_per_frame"] = 1e6 * cpuSeconds / static_cast<double>(frames);
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayChapter)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

/// Process-level start: the app built to its first frame, headless, nothing drawn.
void BM_HeadlessStartWithoutDrawing(benchmark::State& state) {
    log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-start";
    for (auto _ : state) {
        App app(bench::HeadlessOptions(dir, 1));
        app.Frame();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartWithoutDrawing)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
