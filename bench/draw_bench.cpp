// Software drawing of a 1280×720 stage frame (the headless screenshot path, and a window without a GPU).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "app/app.h"
#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "flow/master_manager.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {

void BM_SoftwareDrawStageFrame(benchmark::State& state) {
    log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-draw";
    std::filesystem::remove_all(dir);
    AppOptions o;
    o.host.headless = true;
    o.seed = 1;
    o.dataDir = dir.string();
    App app(o);
    app.RunUntil(
        [] {
            return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
                   !MasterManager::instance->IsSwitching();
        },
        30);
    UIManager::instance->playButton->Click();
    app.RunUntil([] { return GameManager::instance && GameManager::instance->stagesStarted > 0; }, 30);
    app.RunFor(4);  // the title has gone and the first enemies walk in
    Graphics& gfx = *app.host().graphics();
    app.engine().Render(gfx);  // warm: glyphs, cached pictures
    long allocs = 0;
    for (auto _ : state) {
        size_t before = bench::AllocationCount();
        app.engine().Render(gfx);
        allocs = static_cast<long>(bench::AllocationCount() - before);
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SoftwareDrawStageFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
