#include "platform/background_job.h"

namespace platform {

struct BackgroundJob::Worker {
    bool started = false;
};

BackgroundJob::BackgroundJob() : state(std::make_unique<Worker>()) {}

BackgroundJob::~BackgroundJob() = default;

void BackgroundJob::Start(std::function<void()> work) {
    if (state->started) return;
    state->started = true;
    work();
}

bool BackgroundJob::Started() const {
    return state->started;
}

void BackgroundJob::Join() {}

}  // namespace platform
