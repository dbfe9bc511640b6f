// Engine costs: headless boot to an interactive menu, and a busy frame of the scene model.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "app/app.h"
#include "bench_game.h"
#include "flow/master_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {

// Wall time from process-level start of the app to the menu taking taps (about 3.4 s of game time).
void BM_HeadlessBootToMenu(benchmark::State& state) {
    log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-boot";
    for (auto _ : state) {
        auto app = std::make_unique<App>(bench::HeadlessOptions(dir, 1));
        bench::RunToMenu(*app);
        state.counters["game_s"] = Time::unscaledTime;
        // Shutting down (which waits for the sound worker) is not part of reaching the menu.
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessBootToMenu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

struct Idle : Behaviour {
    float accumulated = 0;
    void Update() override { accumulated += Time::deltaTime; }
};

// 2,000 idle behaviours, 200 running tweens and 200 timed calls: cost and heap allocations per frame.
void BM_BusySceneFrame(benchmark::State& state) {
    log::SetQuiet(true);
    Engine engine;
    SceneManager::Register("Bench", [](Scene&) {});
    engine.scenes.LoadSceneAsync("Bench", LoadSceneMode::Single);
    engine.Frame(1 / 60.0f);
    Scene* scene = engine.scenes.GetActiveScene();
    std::vector<Idle*> idle;
    for (int i = 0; i < 2000; ++i) idle.push_back(scene->CreateObject("idle")->AddComponent<Idle>());
    static float values[200];
    for (int i = 0; i < 200; ++i) {
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + i * 0.01f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    static int fired = 0;
    for (int i = 0; i < 200; ++i) idle[i]->InvokeRepeating("Tick", 0.1f + i * 0.001f, 0.25f, [] { fired++; });
    for (int i = 0; i < 120; ++i) engine.Frame(1 / 60.0f);  // warm up
    size_t before = bench::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        engine.Frame(1 / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / std::max(1L, frames));
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
