// Costs of the stored documents: serialising and parsing a progress record and a 300-item store, and
// real saves of both through the save manager, each commit included. Run with the median aggregate, e.g.
//   build/quiver_bench --benchmark_filter=Document
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "items/loot_manager.h"
#include "items/player_item_data.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "save/save_documents.h"
#include "save/save_load_manager.h"

namespace {

// Measures turning the two saved documents into text and back, and committing them to a real
// store. The sample builders give fixed input, which the write and read benchmarks convert in
// memory. The save benchmarks go through BenchSave, which sets up a store in a temporary directory
// and hands a change-and-save callback to TimeSaves. That function times each call itself and
// reports the time by hand, so those benchmarks must be registered with manual timing.
PlayerData SampleProgress() {
    PlayerData p;
    p.Initialize();
    p.currentLevel = 37;
    p.currentXp = 7.25;
    p.gold = 123456.789;
    p.shards = 98765.4321;
    p.gems = 57;
    p.talentPoints = {10, 8, 6, 12, 3, 4, 9};
    p.relicList = {Relic::POWER_SHOT, Relic::MULTI_ARROW, Relic::EXPLOSION, Relic::FIRE_ARROW, Relic::PIERCE};
    p.currentHp = 512.5;
    return p;
}

// Seeding the shared generator first makes every call draw from the same random sequence. The
// first argument cycles through 1 to 50: i = 49 gives 50 and i = 50 starts again at 1.
PlayerItemData SampleStore(int count) {
    platform::Random::InitState(11);
    PlayerItemData d;
    d.Initialize();
    for (int i = 0; i < count; ++i)
        d.AddItemToInventory(LootManager::GetRandomItem(1 + i % 50, ItemRarity::RANDOM));
    return d;
}

void BM_DocumentWriteProgress(benchmark::State& state) {
    const PlayerData p = SampleProgress();
    // One writer serves all iterations, so its construction is not part of the measured cost.
    JsonWriter w;
    for (auto _ : state) {
        SaveDocuments::WritePlayerData(p, w);
        benchmark::DoNotOptimize(w.Text().data());
    }
}

void BM_DocumentReadProgress(benchmark::State& state) {
    const std::string text = SaveDocuments::WritePlayerData(SampleProgress());
    for (auto _ : state) {
        // A fresh record for each parse keeps values from the previous pass out of it;
        // constructing it is part of the measured time.
        PlayerData p;
        benchmark::DoNotOptimize(SaveDocuments::ReadPlayerData(text, p).readable);
    }
}

void BM_DocumentWriteItemStore300(benchmark::State& state) {
    const PlayerItemData d = SampleStore(300);
    JsonWriter w;
    for (auto _ : state) {
        SaveDocuments::WritePlayerItemData(d, w);
        benchmark::DoNotOptimize(w.Text().data());
    }
    state.counters["bytes"] = static_cast<double>(w.Text().size());
}

void BM_DocumentReadItemStore300(benchmark::State& state) {
    const std::string text = SaveDocuments::WritePlayerItemData(SampleStore(300));
    for (auto _ : state) {
        PlayerItemData d;
        benchmark::DoNotOptimize(SaveDocuments::ReadPlayerItemData(text, d).readable);
        // Building the per-type lists is timed along with the parse.
        d.InitializeItemsByTypeLists();
    }
}

// A real save point: the live record changes before every save (an unchanged text would let SQLite skip
// the write), then SaveLoadManager serialises it and commits it (WAL, full sync). Reports the median and
// the 99th percentile of single saves, in milliseconds, besides the mean.
template <typename Save>
void TimeSaves(benchmark::State& state, SaveLoadManager& save, Save&& changeAndSave) {
    std::vector<double> millis;
    // Room for more than the 2000 registered iterations, so the vector does not reallocate between
    // saves.
    millis.reserve(4096);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = changeAndSave(save);
        // The clock is read before the result is checked or stored, so only the callback counts:
        // the small change to the record and its save.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the save failed");
        state.SetIterationTime(seconds);
        millis.push_back(seconds * 1e3);
    }
    if (millis.empty()) return;
    std::sort(millis.begin(), millis.end());
    state.counters["p50_ms"] = millis[millis.size() / 2];
    // Indices into the sorted times: 2000 samples give 1000 for the median and 1980 for the 99th
    // percentile.
    state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
}

template <typename Save>
void BenchSave(benchmark::State& state, const char* key, Save&& changeAndSave) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiver-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on the string holds the name of the created
    // directory.
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        // The inner block destroys the manager and then the store before the directory is removed.
        // The store is declared first because the manager keeps a pointer to it and must go before
        // it.
        platform::PrefsStore store;
        if (!store.Open(pattern)) {
            state.SkipWithError("store did not open");
            return;
        }
        SaveLoadManager save;
        save.store = &store;
        save.Awake();
        // The samples are assigned after Awake, so nothing it does to these records can replace
        // them.
        save.playerData = SampleProgress();
        save.playerItemData = SampleStore(300);
        save.playerItemData.InitializeItemsByTypeLists();
        TimeSaves(state, save, changeAndSave);
        state.counters["bytes"] =
            static_cast<double>(store.GetString(SaveLoadManager::PLAYER_ITEM_DATA_KEY).value_or("").size());
    }
    // With an error code the removal does not throw; a failed clean-up is ignored.
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

void BM_DocumentSaveProgress(benchmark::State& state) {
    BenchSave(state, SaveLoadManager::PLAYER_DATA_KEY, [](SaveLoadManager& save) {
        save.playerData.gold += 1.0;
        return save.SavePlayerData();
    });
}

void BM_DocumentSaveItemStore300(benchmark::State& state) {
    BenchSave(state, SaveLoadManager::PLAYER_ITEM_DATA_KEY, [](SaveLoadManager& save) {
        // back() needs a non-empty inventory, which the 300 sample items provide. Raising one
        // counter is enough to make the text differ from the last save.
        save.playerItemData.inventoryItems.back()->currentRerollCount += 1;
        return save.SavePlayerItemData();
    });
}

// Initialising this constant silences the log at start-up; the comma expression runs the call and
// then yields true.
const bool quiet = (platform::log::SetQuiet(true), true);

}  // namespace

BENCHMARK(BM_DocumentWriteProgress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentReadProgress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentWriteItemStore300)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentReadItemStore300)->Repetitions(9)->ReportAggregatesOnly(true);
// The fixed count gives both percentiles the same number of samples in every run.
BENCHMARK(BM_DocumentSaveProgress)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSaveItemStore300)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
