// The one main of the benchmark binary; every bench/*.cpp registers its benchmarks.
#include <benchmark/benchmark.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    platform::log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
