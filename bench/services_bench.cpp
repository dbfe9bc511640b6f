// What the services add to a frame: the menu with the banner up and ads loaded, and with a full-screen
// ad on screen (its countdown ticking). Cost and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "app/app.h"
#include "bench_game.h"
#include "flow/master_manager.h"
#include "platform/log.h"
#include "services/ad_manager.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
void MenuFrames(benchmark::State& state, bool fullScreenAd) {
    log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-services";
    AppOptions o = bench::HeadlessOptions(dir, 1);
    o.serviceSettings = {"adFillRate=1", "adCloseDelaySeconds=100000"};
    App app(o);
    app.RunUntil(
        [] {
            return bench::MenuReady() && AdManager::instance && AdManager::instance->IsInterstitialReady();
        },
        30);
    if (fullScreenAd) AdManager::instance->ShowInterstitialAd();
    app.RunFor(1);
    size_t frames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        app.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(std::max<size_t>(frames, 1));
    std::filesystem::remove_all(dir);
}

void BM_MenuFrameWithBanner(benchmark::State& state) {
    MenuFrames(state, false);
}
void BM_MenuFrameUnderInterstitial(benchmark::State& state) {
    MenuFrames(state, true);
}
}  // namespace

BENCHMARK(BM_MenuFrameWithBanner)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_MenuFrameUnderInterstitial)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
