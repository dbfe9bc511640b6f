/*
 * Keeps one mutex-guarded queue of callbacks: posting appends to it, and draining takes the whole
 * batch under the lock, then runs it unlocked.
 */
#include "platform/main_thread.h"

#include <mutex>
#include <vector>

namespace platform::main_thread {
namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void Post(std::function<void()> fn) {
    std::lock_guard guard(Lock());
    Queue().push_back(std::move(fn));
}

void Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard guard(Lock());
        if (Queue().empty()) return;
        // The lock is released before the batch runs, so a callback may post again without
        // deadlocking on this non-recursive mutex.
        batch.swap(Queue());
    }
    for (auto& fn : batch)
        if (fn) fn();
}

size_t Pending() {
    std::lock_guard guard(Lock());
    return Queue().size();
}

void Clear() {
    std::lock_guard guard(Lock());
    Queue().clear();
}

}  // namespace platform::main_thread
