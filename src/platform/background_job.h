#pragma once
// Work that should not hold up the frame it was started in, given as a step run again and again until it
// says it is done: a worker thread runs the steps where there are threads; a browser page without shared
// memory runs them later on its one thread, a few milliseconds' worth between two frames.
#include <functional>
#include <memory>

namespace platform {

class BackgroundJob {
  public:
    BackgroundJob();
    /// Waits for the work.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    /// Starts calling `step` until it returns false (once; a second call does nothing). Keep each step
    /// short, a few milliseconds at most: in a page, a frame may wait for one.
    void Start(std::function<bool()> step);
    /// True once Start was called.
    bool Started() const;
    /// Waits until the work is over (in a page: runs the steps left, now).
    void Join();

  private:
    struct Worker;
    std::unique_ptr<Worker> state;
};

}  // namespace platform
