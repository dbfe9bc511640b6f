#pragma once
// A piece of work that should not hold up the frame it was started in: a worker thread where there are
// threads, else run later on the caller's thread (a browser page without shared memory), in one piece.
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
    /// Starts `work` (once; a second call while one ran does nothing).
    void Start(std::function<void()> work);
    /// True once Start was called.
    bool Started() const;
    /// Waits until the work is over.
    void Join();

  private:
    struct Worker;
    std::unique_ptr<Worker> state;
};

}  // namespace platform
