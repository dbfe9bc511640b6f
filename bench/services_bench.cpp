// What the services add to a frame: the menu with the banner up and ads loaded, and with a full-screen
// ad on screen (its countdown ticking), each frame run and drawn in software as on screen. Cost (median and
// 99th percentile) and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "bench_game.h"
#include "flow/master_manager.h"
#include "frame_timer.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/host.h"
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
    if (!fullScreenAd) o.serviceSettings.push_back("adBanner=1");
    App app(o);
    app.RunUntil(
        [] {
            return bench::MenuReady() && AdManager::instance && AdManager::instance->IsInterstitialReady();
        },
        30);
    // The sounds render on a worker thread at start-up; its allocations must not count as a frame's.
    bench::WaitForSoundClips(app);
    if (fullScreenAd) AdManager::instance->ShowInterstitialAd();
    app.RunFor(1);
    Graphics* gfx = app.host().graphics();
    // Warm: glyphs, cached pictures, and both of the drawing's alternating triangle lists.
    for (int i = 0; i < 3 && gfx; ++i) {
        app.Frame();
        app.engine().Render(*gfx);
    }
    bench::FrameTimer timer(4096);
    for (auto _ : state)
        timer.Time([&] {
            app.Frame();
            if (gfx) app.engine().Render(*gfx);
        });
    timer.Report(state);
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
