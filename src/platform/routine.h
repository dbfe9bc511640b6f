#pragma once
// Routines: C++20 coroutines started on a behaviour. A routine runs up to its first wait when started,
// then resumes once per frame when its wait is over. It stops when its object is deactivated or destroyed,
// or when stopped by handle. Waits:
//   co_await WaitForSeconds{1.0f};           game seconds (frozen while the time scale is 0)
//   co_await WaitForSecondsRealtime{0.3f};   real seconds
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return ready; }};
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Condition };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        /// Frames come from free lists in 64-byte steps (up to 2 KiB) and go back to them when done, so a
        /// routine started again and again (an enemy's loop each time it leaves its pool) reuses the frame
        /// of the last one instead of allocating. Larger frames use the heap directly.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    /// Hands the coroutine frame over to the scheduler.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

  private:
    Handle handle;
};

/// Identifies a started routine; a default handle refers to none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
