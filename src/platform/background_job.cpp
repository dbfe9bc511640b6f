/*
 * Runs the steps back to back on one std::thread, which Start launches at most once and which
 * Join, also run by the destructor, waits for.
 */
#include "platform/background_job.h"

#include <thread>

namespace platform {

struct BackgroundJob::Worker {
    std::thread worker;
    bool started = false;
};

BackgroundJob::BackgroundJob() : state(std::make_unique<Worker>()) {}

BackgroundJob::~BackgroundJob() {
    Join();
}

void BackgroundJob::Start(std::function<bool()> step) {
    if (state->started) return;
    state->started = true;
    state->worker = std::thread([step = std::move(step)] {
        while (step()) {
        }
    });
}

bool BackgroundJob::Started() const {
    return state->started;
}

void BackgroundJob::Join() {
    // Not joinable before Start or after an earlier Join, so either case returns at once.
    if (state->worker.joinable()) state->worker.join();
}

}  // namespace platform
