#pragma once
// HTTP(S) requests over libcurl on one worker thread. Answers come back as continuations run on the main
// thread (through main_thread), so callers never see another thread. Every request is bounded: a whole-
// request timeout and a largest body, so a slow, silent or flooding server ends as a failed request.
// TLS peers are always verified; only http and https addresses are followed.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;  // POST only
    std::string contentType = "application/json";
    int timeoutMs = 2500;       // the whole request, connecting included
    size_t maxBytes = 1 << 20;  // a longer answer fails the request
};

struct HttpResponse {
    /// The request reached the server and an answer came back whole (whatever its status).
    bool completed = false;
    long status = 0;  // HTTP status, 0 when not completed
    std::string body;
    /// Seconds from a Retry-After header given in seconds; -1 when absent or not a number.
    long retryAfterSeconds = -1;
    /// Why it did not complete (timeout, refused, too large, ...); empty when completed.
    std::string error;
};

class HttpClient {
  public:
    HttpClient();
    /// Stops the worker: a request in flight is abandoned and no continuation of this client runs after.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues `request`; `done` runs on the main thread with the answer at a later frame's drain.
    void Send(HttpRequest request, std::function<void(const HttpResponse&)> done);
    /// Requests queued or in flight.
    size_t InFlight() const { return inFlight.load(); }

    /// Performs `request` on the calling thread (the worker's body; tests of the bounds call it directly).
    /// `abandon`, when given, is polled during the transfer and stops it when true.
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>* abandon = nullptr);

  private:
    struct Job {
        HttpRequest request;
        std::function<void(const HttpResponse&)> done;
    };
    void Work();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::atomic<bool> stopping{false};
    std::atomic<size_t> inFlight{0};
    std::shared_ptr<std::atomic<bool>> alive;
    std::thread worker;
};

}  // namespace platform
