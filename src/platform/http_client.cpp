/*
 * Runs HTTP requests one at a time on a worker thread and hands each answer to the main thread.
 * Send queues a job under the lock and wakes Work, which takes it out, calls Perform with the lock
 * released and posts the continuation through main_thread. Perform blocks in curl while three
 * callbacks fill or stop a Transfer on its stack. Two flags govern shutdown: stopping ends the
 * worker and its current transfer, and alive, shared with posted continuations, silences those
 * that run after the client is gone.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>

#include "platform/main_thread.h"

namespace platform {
namespace {
struct Transfer {
    std::string body;
    size_t maxBytes;
    bool tooLarge = false;
    long retryAfter = -1;
    const std::atomic<bool>* abandon;
};

// The size is checked before appending, so the body never passes maxBytes, though it may equal it:
// with a limit of 10 and 8 bytes held, a chunk of 2 is kept and one of 3 ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Curl does not null-terminate header data, so the string is built from the length.
    std::string line(data, n);
    constexpr std::string_view NAME = "retry-after:";
    if (line.size() > NAME.size()) {
        std::string head = line.substr(0, NAME.size());
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == NAME) {
            size_t b = NAME.size();
            while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
            size_t e = b;
            while (e < line.size() && std::isdigit(static_cast<unsigned char>(line[e]))) ++e;
            long seconds = -1;
            // "Retry-After: 120" gives 120. A date starts with a letter, so e equals b and the
            // field keeps its value, as it does when the number overflows a long.
            if (e > b && std::from_chars(line.data() + b, line.data() + e, seconds).ec == std::errc())
                t->retryAfter = seconds;
        }
    }
    return n;
}

// A nonzero return makes curl abort the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abandon && t->abandon->load() ? 1 : 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
}  // namespace

HttpResponse HttpClient::Perform(const HttpRequest& request, const std::atomic<bool>* abandon) {
    // Built once, on the first call, before any handle exists; later calls on any thread reuse it.
    static CurlGlobal global;
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP library could not start";
        return response;
    }
    Transfer t{{}, request.maxBytes, false, -1, abandon};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    // Progress reports are off by default; without this OnProgress would not be called and abandon
    // would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (request.method == "POST") {
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Curl keeps this pointer without copying, so the request must outlive the transfer. The
        // explicit size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.completed = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(t.body);
        response.retryAfterSeconds = t.retryAfter;
    } else if (t.tooLarge) {
        response.error = "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
    } else {
        response.error = curl_easy_strerror(code);
    }
    // The list must last until the transfer ends; for a GET it is null, which curl accepts.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

HttpClient::HttpClient() : alive(std::make_shared<std::atomic<bool>>(true)), worker([this] { Work(); }) {}

HttpClient::~HttpClient() {
    alive->store(false);
    {
        // Under the lock: set between the worker's look at its queue and its wait, the signal would be lost.
        std::lock_guard guard(lock);
        stopping.store(true);
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void HttpClient::Send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    inFlight.fetch_add(1);
    {
        std::lock_guard guard(lock);
        jobs.push_back({std::move(request), std::move(done)});
    }
    wake.notify_one();
}

void HttpClient::Work() {
    while (true) {
        Job job;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [this] { return stopping.load() || !jobs.empty(); });
            // Jobs still queued at this point are dropped without their done being called.
            if (stopping.load()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        HttpResponse response = Perform(job.request, &stopping);
        // The copy keeps the flag readable after the client is destroyed, so the continuation can
        // test it before touching this.
        auto token = alive;
        main_thread::Post([this, token, done = std::move(job.done), response = std::move(response)] {
            if (!token->load()) return;  // the client is gone: so is whoever asked
            inFlight.fetch_sub(1);
            if (done) done(response);
        });
    }
}

}  // namespace platform
