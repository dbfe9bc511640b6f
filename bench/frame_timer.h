#pragma once
// Times single frames of a benchmark loop and counts their heap allocations, then reports the median and
// 99th-percentile frame cost and the allocations per frame as the benchmark's counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_counter.h"

namespace bench {
class FrameTimer {
  public:
    explicit FrameTimer(size_t capacity) { micros.reserve(capacity); }
    /// Runs `frame` once, timed and counted; the timings past the reserved capacity are not kept.
    template <typename F>
    void Time(F&& frame) {
        size_t before = AllocationCount();
        TraceAllocations(true);
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        TraceAllocations(false);
        allocs += AllocationCount() - before;
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
    }
    /// Sets "p50_us", "p99_us" and "allocs_per_frame" on `state`.
    void Report(benchmark::State& state) {
        std::sort(micros.begin(), micros.end());
        if (!micros.empty()) {
            state.counters["p50_us"] = micros[micros.size() / 2];
            state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        }
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max(1L, frames);
    }

  private:
    std::vector<double> micros;
    size_t allocs = 0;
    long frames = 0;
};
}  // namespace bench
