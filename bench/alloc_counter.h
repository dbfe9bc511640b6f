#pragma once
// Counts heap allocations made through the global operator new (replaced once for the whole benchmark
// binary), so benchmarks can report allocations per frame.
#include <cstddef>

namespace bench {
size_t AllocationCount();
}
