// Software drawing of 1280×720 frames (the headless screenshot path, and a window without a GPU): the idle
// main menu, a stage whose first enemies walk in, and a busy stage where the archer keeps drawing and
// shooting into a later stage's crowd. The game runs a frame between two drawings, so each drawing sees
// what moved; only the drawing is timed and counted (median, 99th percentile, heap allocations per drawn
// frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/game_manager.h"
#include "bench_game.h"
#include "combat/player_manager.h"
#include "flow/master_manager.h"
#include "frame_timer.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
constexpr size_t TIMED_FRAMES = 4096;

// The game booted to its main menu in a fresh data directory, which goes with it.
struct BenchGame {
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    explicit BenchGame(const char* name) : dir(std::filesystem::temp_directory_path() / name) {
        app = std::make_unique<App>(bench::HeadlessOptions(dir, 1));
        bench::RunToMenu(*app);
        // The sounds render on a worker thread at start-up; its allocations must not count as drawing's.
        bench::WaitForSoundClips(*app);
    }
    ~BenchGame() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    App& operator*() { return *app; }
    App* operator->() { return app.get(); }
};

// From the menu into `stage` of the first chapter, with an archer that outlives the benchmark.
void EnterStage(App& app, int stage) {
    SaveLoadManager::instance->playerData.currentStage = stage;
    MasterManager::instance->LoadGame();
    app.RunUntil(
        [] {
            return GameManager::instance && PlayerManager::instance && PlayerManager::instance->isReady &&
                   GameManager::instance->stagesStarted > 0 && !GameManager::instance->inStageTransition;
        },
        30);
    PlayerManager::instance->maxHp = PlayerManager::instance->currentHp = 1e9;
}

// Writes the frame about to be measured to $QUIVER_ART_OUT/`name`.png, to check what is being drawn.
void Picture(App& app, const char* name) {
    if (const char* out = std::getenv("QUIVER_ART_OUT"))
        app.host().SaveScreenshot(app.engine(), std::string(out) + "/" + name + ".png");
}

// Runs `step` and a game frame, then times one drawing; repeats for the benchmark's iterations.
template <typename Step>
void MeasureDrawnFrames(benchmark::State& state, App& app, Step&& step) {
    Graphics& gfx = *app.host().graphics();
    // Warm: glyphs, cached pictures, and both of the drawing's alternating triangle lists.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) app.Frame();
        app.engine().Render(gfx);
    }
    bench::FrameTimer timer(TIMED_FRAMES);
    long frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        step(frame++);
        app.Frame();
        state.ResumeTiming();
        timer.Time([&] { app.engine().Render(gfx); });
    }
    timer.Report(state);
}

void BM_SoftwareDrawMenuFrame(benchmark::State& state) {
    BenchGame app("quiver-bench-draw-menu");
    app->RunFor(1);
    Picture(*app, "bench-draw-menu");
    MeasureDrawnFrames(state, *app, [](long) {});
}
BENCHMARK(BM_SoftwareDrawMenuFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

void BM_SoftwareDrawStageFrame(benchmark::State& state) {
    BenchGame app("quiver-bench-draw-stage");
    EnterStage(*app, 1);
    app->RunFor(4);  // the title has gone and the first enemies walk in
    Picture(*app, "bench-draw-stage");
    MeasureDrawnFrames(state, *app, [](long) {});
}
BENCHMARK(BM_SoftwareDrawStageFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

// The archer draws for half a second and looses, over and over, aiming along the ground: the aim arc,
// arrows in flight and stuck, hits, damage numbers and falling bodies are all on screen.
void BM_SoftwareDrawBusyStageFrame(benchmark::State& state) {
    BenchGame app("quiver-bench-draw-busy");
    EnterStage(*app, 12);
    const Vector2 from{640, 300}, to{540, 280};
    auto shoot = [&](long frame) {
        switch (frame % 40) {
            case 0:
                app->host().Inject(InputEvent::Kind::Press, from);
                break;
            case 10:
                app->host().Inject(InputEvent::Kind::Move, to);
                break;
            case 30:
                app->host().Inject(InputEvent::Kind::Release, to);
                break;
            default:
                break;
        }
    };
    for (long f = 0; f < 60 * 8; ++f) {  // the crowd gathers under fire
        shoot(f);
        app->Frame();
    }
    Picture(*app, "bench-draw-busy");
    MeasureDrawnFrames(state, *app, shoot);
}
BENCHMARK(BM_SoftwareDrawBusyStageFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace
