#include <emscripten.h>

#include "platform/background_job.h"

namespace platform {
namespace {
// A page has one thread, so the work runs on it, in one piece: not in the frame that starts it, but once
// the screen the game is opening has settled. (The sound bank starts with the persistent scene, just as
// the mask opens onto the menu, and a page cannot sound before the player's first touch anyway.)
constexpr int DELAY_MS = 1500;

using Work = std::shared_ptr<std::function<void()>>;

void RunNow(const Work& work) {
    if (!work || !*work) return;
    std::function<void()> run = std::move(*work);
    *work = nullptr;  // it runs once, whether from the timer or from Join
    run();
}

void RunLater(void* arg) {
    std::unique_ptr<Work> work(static_cast<Work*>(arg));
    RunNow(*work);
}
}  // namespace

struct BackgroundJob::Worker {
    bool started = false;
    Work pending;
};

BackgroundJob::BackgroundJob() : state(std::make_unique<Worker>()) {}

BackgroundJob::~BackgroundJob() {
    Join();
}

void BackgroundJob::Start(std::function<void()> work) {
    if (state->started) return;
    state->started = true;
    state->pending = std::make_shared<std::function<void()>>(std::move(work));
    emscripten_async_call(RunLater, new Work(state->pending), DELAY_MS);
}

bool BackgroundJob::Started() const {
    return state->started;
}

void BackgroundJob::Join() {
    RunNow(state->pending);
}

}  // namespace platform
