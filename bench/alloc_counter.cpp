/*
 * Replaces the global operator new and delete with versions on malloc and free that count each
 * request, an array counting once. The total only grows and frees do not lower it, so a caller
 * subtracts two readings. While tracing is on, operator new also hands the size to Trace, which
 * prints call stacks within limits read once from the environment.
 */
#include "alloc_counter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> allocations{0};
std::atomic<bool> tracing{false};
std::atomic<long> traceLeft{0}, traceSkip{0};
std::atomic<bool> traceRead{false};
thread_local bool inTrace = false;

void Trace(std::size_t size) {
    if (inTrace) return;
    inTrace = true;  // backtrace() may allocate on its first call
    if (!traceRead.exchange(true)) {
        const char* n = std::getenv("QUIVER_ALLOC_TRACE");
        traceLeft = n ? std::atol(n) : 0;
        const char* skip = std::getenv("QUIVER_ALLOC_TRACE_SKIP");
        traceSkip = skip ? std::atol(skip) : 0;
    }
    // fetch_sub returns the value before the subtraction: a skip of 2 yields 2, 1, then 0, so the
    // third allocation is the first to pass. Skipped ones never reach traceLeft.
    if (traceSkip.fetch_sub(1) <= 0 && traceLeft.fetch_sub(1) > 0) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        std::fprintf(stderr, "allocation of %zu bytes:\n", size);
        backtrace_symbols_fd(frames, n, 2);
    }
    inTrace = false;
}
}  // namespace

namespace bench {
size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
void TraceAllocations(bool on) {
    tracing.store(on, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed)) Trace(size);
    // malloc(0) may return null, which would look like failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
