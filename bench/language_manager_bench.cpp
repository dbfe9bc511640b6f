// Lookup and number-format costs: both run for every damage number and counter update.
#include <benchmark/benchmark.h>

#include "core/language_manager.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

// Loading happens inside the initialiser of a static local, so it runs once, on the first call,
// and the benchmarks that share this manager time only their lookups. They also share its state:
// an entry one of them adds stays for those that run later.
LanguageManager& French() {
    static LanguageManager languages;
    static bool loaded = [] {
        platform::log::SetQuiet(true);
        languages.Initialize("french");
        return true;
    }();
    (void)loaded;
    return languages;
}

void BM_GetStringChosenLanguage(benchmark::State& state) {
    const LanguageManager& languages = French();
    for (auto _ : state) benchmark::DoNotOptimize(languages.GetString("staminaWarning"));
}
BENCHMARK(BM_GetStringChosenLanguage);

void BM_GetStringEnglishFallback(benchmark::State& state) {
    LanguageManager& languages = French();
    // The library may call this function several times while it settles on an iteration count;
    // emplace leaves an existing key alone, so repeated calls change nothing.
    languages.englishDictionary.emplace("benchOnlyEnglish", "English only");
    for (auto _ : state) benchmark::DoNotOptimize(languages.GetString("benchOnlyEnglish"));
}
BENCHMARK(BM_GetStringEnglishFallback);

void BM_NumberToString(benchmark::State& state) {
    const double values[] = {7.46, 999, 1999, 123456, 1234567, 1e15};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LanguageManager::NumberToString(values[i], 1));
        // Steps through the six values and wraps from index 5 to 0, so the result is an average
        // over small, large and fractional numbers.
        i = (i + 1) % std::size(values);
    }
}
BENCHMARK(BM_NumberToString);

void BM_ToUpperRelicTitle(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LanguageManager::ToUpper("Flèches perforantes"));
}
BENCHMARK(BM_ToUpperRelicTitle);

void BM_InitializeFrench(benchmark::State& state) {
    platform::log::SetQuiet(true);
    LanguageManager languages;
    // The same manager is reused, so every pass after the first loads over one that is already
    // initialised.
    for (auto _ : state) languages.Initialize("french");
}
BENCHMARK(BM_InitializeFrench)->Unit(benchmark::kMicrosecond);

}  // namespace
