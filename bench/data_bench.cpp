// Costs of the stored documents: serialising and parsing a progress record and a 300-item store, and
// writing a document to the preference store including its commit. Run with the median aggregate, e.g.
//   build/quiver_bench --benchmark_filter=Document
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "items/loot_manager.h"
#include "items/player_item_data.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "save/save_documents.h"

namespace {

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
    JsonWriter w;
    for (auto _ : state) {
        SaveDocuments::WritePlayerData(p, w);
        benchmark::DoNotOptimize(w.Text().data());
    }
}

void BM_DocumentReadProgress(benchmark::State& state) {
    const std::string text = SaveDocuments::WritePlayerData(SampleProgress());
    for (auto _ : state) {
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
        d.InitializeItemsByTypeLists();
    }
}

// One SetString is one committed transaction (WAL, full sync), so this is the real cost of a save point.
void BM_DocumentStoreWriteItemStore300(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiver-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        platform::PrefsStore store;
        if (!store.Open(pattern)) {
            state.SkipWithError("store did not open");
            return;
        }
        const std::string text = SaveDocuments::WritePlayerItemData(SampleStore(300));
        for (auto _ : state) benchmark::DoNotOptimize(store.SetString("playerItemData", text));
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

const bool quiet = (platform::log::SetQuiet(true), true);

}  // namespace

BENCHMARK(BM_DocumentWriteProgress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentReadProgress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentWriteItemStore300)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentReadItemStore300)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocumentStoreWriteItemStore300)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
