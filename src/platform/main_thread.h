#pragma once
// Work handed back to the main thread: worker threads post continuations here and the engine runs them
// at the start of each frame, so game state is only ever touched on the main thread.
#include <functional>

namespace platform::main_thread {

/// Queues `fn` to run on the main thread at the next drain. Safe from any thread.
void Post(std::function<void()> fn);
/// Runs every continuation queued before the call, in posting order; those posted meanwhile wait for the
/// next drain. Main thread only.
void Drain();
/// Continuations waiting to run.
size_t Pending();
/// Drops everything queued (an engine that goes away must not run continuations of the old session).
void Clear();

}  // namespace platform::main_thread
