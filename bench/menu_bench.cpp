// The items screen with a store of 300 items (the largest the game is tuned for): opening it (the grid is
// laid out and the slots in view filled) and one frame of scrolling it by the wheel, drawn (median and 99th
// percentile frame, heap allocations per frame).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "bench_game.h"
#include "flow/master_manager.h"
#include "frame_timer.h"
#include "items/loot_manager.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/input.h"
#include "save/save_load_manager.h"
#include "ui/inventory_screen.h"
#include "ui/scroll_view.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
constexpr int STORE_SIZE = 300;

// The game booted at its menu, with its data in a temporary folder named `name`.
std::unique_ptr<App> AtMenu(const char* name) {
    auto app =
        std::make_unique<App>(bench::HeadlessOptions(std::filesystem::temp_directory_path() / name, 7));
    bench::RunToMenu(*app);
    return app;
}

std::unique_ptr<App> MenuWith300Items(const char* name) {
    auto app = AtMenu(name);
    auto& items = SaveLoadManager::instance->playerItemData;
    for (int i = 0; i < STORE_SIZE; ++i)
        items.AddItemToInventory(
            LootManager::GetItem(1 + i % 40, static_cast<ItemType>(i % 4), static_cast<ItemRarity>(i % 3)));
    return app;
}

void BM_OpenItemsScreen300(benchmark::State& state) {
    auto app = MenuWith300Items("quiver-bench-items-open");
    for (auto _ : state) {
        UIManager::instance->OnItemsButtonPressed();  // enables the screen: grid, slots and summary
        state.PauseTiming();
        UIManager::instance->OnBackButtonPressed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenItemsScreen300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollItemsFrame300(benchmark::State& state) {
    auto app = MenuWith300Items("quiver-bench-items-scroll");
    UIManager::instance->OnItemsButtonPressed();
    app->RunFor(0.5);
    ScrollView* view = InventoryScreen::instance->inventoryScrollObject;
    const Vector2 middle = view->viewport->WorldRect().center() * Canvas::ScaleFactor();
    app->host().Inject(InputEvent::Kind::Move, middle);
    // One sweep down and back first: the slots' pictures are made once, on the first sweep (timed on its
    // own by BM_ScrollItemsFirstSweep300).
    float direction = -1;
    auto frame = [&] {
        if (view->Offset() >= view->MaxOffset()) direction = 1;
        if (view->Offset() <= 0 && direction > 0) direction = -1;
        app->host().Inject(InputEvent::Kind::Wheel, {0, direction});
        app->Frame();  // input, the scroll and its visibility pass
        if (Graphics* gfx = app->host().graphics()) app->engine().Render(*gfx);  // and the drawing
    };
    do frame();
    while (direction < 0 || view->Offset() > 0);
    direction = -1;
    bench::FrameTimer timer(100000);
    for (auto _ : state) {
        timer.Time(frame);
    }
    timer.Report(state);
    if (Graphics* gfx = app->host().graphics())
        state.counters["pictures"] = static_cast<double>(gfx->PictureCount());
}
BENCHMARK(BM_ScrollItemsFrame300)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first sweep through the bag, down and back: every slot face is drawn once into its picture.
void BM_ScrollItemsFirstSweep300(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto app = MenuWith300Items("quiver-bench-items-sweep");
        UIManager::instance->OnItemsButtonPressed();
        app->RunFor(0.5);
        ScrollView* view = InventoryScreen::instance->inventoryScrollObject;
        app->host().Inject(InputEvent::Kind::Move,
                           view->viewport->WorldRect().center() * Canvas::ScaleFactor());
        state.ResumeTiming();
        bench::FrameTimer timer(4096);
        float direction = -1;
        do {
            timer.Time([&] {
                if (view->Offset() >= view->MaxOffset()) direction = 1;
                app->host().Inject(InputEvent::Kind::Wheel, {0, direction});
                app->Frame();
                if (Graphics* gfx = app->host().graphics()) app->engine().Render(*gfx);
            });
        } while (direction < 0 || view->Offset() > 0);
        timer.Report(state);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollItemsFirstSweep300)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

namespace {
// The main screen drawn the same way, as the yardstick for the items screen's drawing cost.
void BM_MainMenuDrawnFrame(benchmark::State& state) {
    auto app = MenuWith300Items("quiver-bench-menu-main");
    app->RunFor(0.5);
    for (auto _ : state) {
        app->Frame();
        if (Graphics* gfx = app->host().graphics()) app->engine().Render(*gfx);
    }
}
BENCHMARK(BM_MainMenuDrawnFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
}  // namespace

namespace {
// A bag of 100,000 items (a 30 MB item document): a frame of scrolling its grid, and a dismantle from the
// item popup (the item leaves both lists, the grid is refilled and both documents are saved), with the
// item document's save alone beside it: the part that must grow with the bag.
constexpr int HUGE_BAG = 100000;

std::unique_ptr<App> MenuWithHugeBag(const char* name) {
    auto app = AtMenu(name);
    auto& items = SaveLoadManager::instance->playerItemData;
    for (int i = 0; i < HUGE_BAG; ++i)  // in inventory order already: real levels fall along the bag
        items.inventoryItems.push_back(
            LootManager::GetItem(40 - i * 39 / HUGE_BAG, static_cast<ItemType>(i % 4), ItemRarity::COMMON));
    items.InitializeItemsByTypeLists();
    SaveLoadManager::instance->SavePlayerItemData();
    UIManager::instance->OnItemsButtonPressed();
    app->RunFor(0.5);
    return app;
}

void BM_ScrollHugeBagFrame(benchmark::State& state) {
    auto app = MenuWithHugeBag("quiver-bench-huge-scroll");
    ScrollView* view = InventoryScreen::instance->inventoryScrollObject;
    app->host().Inject(InputEvent::Kind::Move, view->viewport->WorldRect().center() * Canvas::ScaleFactor());
    bench::FrameTimer timer(100000);
    for (auto _ : state)
        timer.Time([&] {
            app->host().Inject(InputEvent::Kind::Wheel, {0, -1});
            app->Frame();
            if (Graphics* gfx = app->host().graphics()) app->engine().Render(*gfx);
        });
    timer.Report(state);
}
BENCHMARK(BM_ScrollHugeBagFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_DismantleFromHugeBag(benchmark::State& state) {
    auto app = MenuWithHugeBag("quiver-bench-huge-dismantle");
    InventoryScreen* s = InventoryScreen::instance;
    auto& items = SaveLoadManager::instance->playerItemData;
    for (auto _ : state) {
        state.PauseTiming();
        s->itemPopupItem = items.inventoryItems[items.inventoryItems.size() / 2];
        state.ResumeTiming();
        s->OnDismantleSuccesful();
        app->Frame();
    }
}
BENCHMARK(BM_DismantleFromHugeBag)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SaveHugeItemDocument(benchmark::State& state) {
    auto app = MenuWithHugeBag("quiver-bench-huge-save");
    auto& items = SaveLoadManager::instance->playerItemData.inventoryItems;
    int k = 0;
    for (auto _ : state) {
        items[static_cast<size_t>(k++ % 1000) * 50]->level += 1;  // a changed document each time
        SaveLoadManager::instance->SavePlayerItemData();
    }
}
BENCHMARK(BM_SaveHugeItemDocument)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
}  // namespace
