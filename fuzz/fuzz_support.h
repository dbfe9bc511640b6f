#pragma once
// Shared by the fuzz targets: a quiet log and a loud stop when a property fails.
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

// Stops the fuzzer with the property that failed, so the input is kept as a crash.
#define FUZZ_CHECK(condition)                                                                           \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::fprintf(stderr, "fuzz property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                               \
        }                                                                                               \
    } while (false)

// Fuzzed text makes the readers warn a lot; the console would dominate the run.
inline const bool FUZZ_QUIET = (platform::log::SetQuiet(true), true);
