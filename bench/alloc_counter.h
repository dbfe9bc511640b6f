#pragma once
// Counts heap allocations made through the global operator new (replaced once for the whole benchmark
// binary), so benchmarks can report allocations per frame.
#include <cstddef>

namespace bench {
size_t AllocationCount();
/// While on, and when QUIVER_ALLOC_TRACE=N is set, the first N allocations print their call stack to
/// standard error (`binary(+offset)` lines for addr2line), after the first QUIVER_ALLOC_TRACE_SKIP=M
/// (default 0): how a frame's allocations are found.
void TraceAllocations(bool on);
}  // namespace bench
