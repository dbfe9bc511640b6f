// The browser's HTTP client: requests go through the page's fetch, asynchronously; the answers come back
// on the main thread (the only one) through main_thread, as they do on desktop.
#include <emscripten/fetch.h>

#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/http_client.h"
#include "platform/main_thread.h"

namespace platform {
namespace {
// What a request needs until it is answered, held on the heap because the fetch outlives Send.
// `inFlight` points into the client, so it may be used only while `alive` is true.
struct Pending {
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    std::shared_ptr<std::atomic<bool>> alive;
    std::atomic<size_t>* inFlight;
};

// Lower-cases the header block to match the name in any case. "Retry-After: 120" gives 120; a date
// has no leading digits and gives -1, as does a number too large for a long.
long RetryAfter(emscripten_fetch_t* fetch) {
    size_t size = emscripten_fetch_get_response_headers_length(fetch);
    // One byte more than the reported length, for the terminating zero.
    std::string headers(size + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::string_view NAME = "retry-after:";
    size_t at = headers.find(NAME);
    if (at == std::string::npos) return -1;
    size_t b = at + NAME.size();
    while (b < headers.size() && (headers[b] == ' ' || headers[b] == '\t')) ++b;
    size_t e = b;
    while (e < headers.size() && std::isdigit(static_cast<unsigned char>(headers[e]))) ++e;
    long seconds = -1;
    if (e > b && std::from_chars(headers.data() + b, headers.data() + e, seconds).ec == std::errc())
        return seconds;
    return -1;
}

// Both fetch callbacks end here. Whatever is needed from the fetch is copied into `response`
// before the close frees it; `p` is a separate allocation and lives on until the posted
// continuation.
void Finish(emscripten_fetch_t* fetch, bool reached) {
    auto* p = static_cast<Pending*>(fetch->userData);
    HttpResponse response;
    if (reached && fetch->status != 0) {
        // An answer of exactly `maxBytes` passes. One byte more leaves the response not completed,
        // with status 0 and no body.
        if (fetch->numBytes > p->request.maxBytes) {
            response.error = "answer larger than " + std::to_string(p->request.maxBytes) + " bytes";
        } else {
            response.completed = true;
            response.status = fetch->status;
            response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            response.retryAfterSeconds = RetryAfter(fetch);
        }
    } else {
        response.error = fetch->status == 0 ? "no answer (timeout, refused or blocked)" : fetch->statusText;
    }
    emscripten_fetch_close(fetch);
    main_thread::Post([p, response = std::move(response)] {
        std::unique_ptr<Pending> owned(p);
        // Must come before the counter is touched, as that belongs to the client.
        if (!owned->alive->load()) return;  // the client is gone: so is whoever asked
        owned->inFlight->fetch_sub(1);
        if (owned->done) owned->done(response);
    });
}

bool AllowedScheme(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
}  // namespace

HttpClient::HttpClient() : alive(std::make_shared<std::atomic<bool>>(true)) {}

// Fetches under way are not cancelled; their continuations see the flag, free their Pending and do
// nothing else.
HttpClient::~HttpClient() {
    alive->store(false);
}

void HttpClient::Send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    inFlight.fetch_add(1);
    auto* p = new Pending{std::move(request), std::move(done), alive, &inFlight};
    // A refusal is posted like a real answer, so `done` does not run inside Send and the counter
    // falls in the same way.
    if (!AllowedScheme(p->request.url)) {
        main_thread::Post([p] {
            std::unique_ptr<Pending> owned(p);
            if (!owned->alive->load()) return;
            owned->inFlight->fetch_sub(1);
            HttpResponse response;
            response.error = "only http and https addresses are followed";
            if (owned->done) owned->done(response);
        });
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, p->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(p->request.timeoutMs);
    attr.userData = p;
    attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
    // An HTTP error such as 404 also arrives here, but its status is not 0, so it counts as a
    // completed answer.
    attr.onerror = [](emscripten_fetch_t* f) { Finish(f, f->status != 0); };
    static const char* jsonHeaders[] = {"Content-Type", nullptr, nullptr};
    if (p->request.method == "POST") {
        jsonHeaders[1] = p->request.contentType.c_str();
        attr.requestHeaders = jsonHeaders;
        // The body is not copied here: it stays in the Pending, which lasts until after the fetch
        // is closed.
        attr.requestData = p->request.body.data();
        attr.requestDataSize = p->request.body.size();
    }
    emscripten_fetch(&attr, p->request.url.c_str());
}

HttpResponse HttpClient::Perform(const HttpRequest&, const std::atomic<bool>*) {
    HttpResponse response;
    response.error = "a page cannot wait for an answer; use Send";
    return response;
}

// The constructor starts no thread, so the worker's body has nothing to do.
void HttpClient::Work() {}

}  // namespace platform
