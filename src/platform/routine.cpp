/*
 * Manages the memory and the end of coroutine frames and records what a timed wait is waiting for.
 * Frames come from and return to free lists shared by the process under one lock; the waits only
 * note a kind and a deadline in the promise, for whoever resumes the routine to check.
 */
#include "platform/routine.h"

#include <exception>
#include <mutex>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

namespace {
constexpr std::size_t FRAME_STEP = 64, FRAME_CLASSES = 32;
struct FreeFrame {
    FreeFrame* next;
};
// Reached from a global, so kept frames are never taken for leaks; the lock keeps a routine finished on
// a worker thread (a test's, a tool's) from racing the game's.
std::mutex freeFramesLock;
FreeFrame* freeFrames[FRAME_CLASSES] = {};
std::size_t FrameClass(std::size_t size) {
    // Rounds up to whole steps: 100 bytes give class 2 (128 bytes), 1984 give 31, the last class
    // kept, and 1985 give 32, which goes to the heap.
    return (size + FRAME_STEP - 1) / FRAME_STEP;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= FRAME_CLASSES) return ::operator new(size);
    {
        std::lock_guard lock(freeFramesLock);
        if (FreeFrame* f = freeFrames[c]) {
            freeFrames[c] = f->next;
            return f;
        }
    }
    // Takes the class's full size, not `size`, so that any later frame of the class fits.
    return ::operator new(c* FRAME_STEP);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= FRAME_CLASSES) {
        ::operator delete(frame);
        return;
    }
    std::lock_guard lock(freeFramesLock);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. Swallowing it lets the coroutine reach its final
        // suspend, where the frame stays until destroyed.
        throw;
    } catch (const std::exception& e) {
        log::Error("A routine failed and stopped: {}", e.what());
    } catch (...) {
        log::Error("A routine failed and stopped");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::GameSeconds;
    // The deadline is fixed on suspending: at time 12, a wait of 1.5 seconds gives 13.5.
    h.promise().until = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().until = Time::unscaledTime + seconds;
}

}  // namespace platform
