/*
 * Destroys the coroutine frame a Routine still owns, and records in the promise which clock a
 * waiting coroutine follows and the time on it at which the wait ends.
 */
#include "platform/routine.h"

#include <exception>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing the current exception lets the handlers below tell its type.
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
        // Emptying the source keeps one frame from being destroyed twice.
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::GameSeconds;
    h.promise().until = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().until = Time::unscaledTime + seconds;
}

}  // namespace platform
