#include <emscripten.h>

#include <limits>

#include "platform/background_job.h"

namespace platform {
namespace {
// A page has one thread, so the steps run on it: not in the frame that starts them, but once the screen
// the game is opening has settled (the sound bank starts with the persistent scene, just as the mask opens
// onto the menu, and a page cannot sound before the player's first touch anyway), and then a few
// milliseconds' worth at a time between frames, so that no frame waits for the whole work.
constexpr int DELAY_MS = 1500;
constexpr double TURN_MS = 4;

using Steps = std::shared_ptr<std::function<bool()>>;

/// Runs steps until they are done or `budgetMs` has passed; true while steps remain.
bool RunSteps(const Steps& steps, double budgetMs) {
    if (!steps || !*steps) return false;
    const double start = emscripten_get_now();
    while (emscripten_get_now() - start < budgetMs) {
        if (!(*steps)()) {
            *steps = nullptr;  // done, whether from the turns or from Join
            return false;
        }
    }
    return true;
}

void RunTurn(void* arg) {
    auto* steps = static_cast<Steps*>(arg);
    if (RunSteps(*steps, TURN_MS)) {
        emscripten_async_call(RunTurn, steps, 0);
        return;
    }
    delete steps;
}
}  // namespace

struct BackgroundJob::Worker {
    bool started = false;
    Steps pending;
};

BackgroundJob::BackgroundJob() : state(std::make_unique<Worker>()) {}

BackgroundJob::~BackgroundJob() {
    Join();
}

void BackgroundJob::Start(std::function<bool()> step) {
    if (state->started) return;
    state->started = true;
    state->pending = std::make_shared<std::function<bool()>>(std::move(step));
    emscripten_async_call(RunTurn, new Steps(state->pending), DELAY_MS);
}

bool BackgroundJob::Started() const {
    return state->started;
}

void BackgroundJob::Join() {
    RunSteps(state->pending, std::numeric_limits<double>::infinity());
}

}  // namespace platform
