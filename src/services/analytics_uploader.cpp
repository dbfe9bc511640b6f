/*
 * Posts the unsent tail of the event file, one batch at a time. Start and a timer in Update call
 * UploadNow, which reads the file, cuts a batch from the stored offset and sends it. Only a 2xx
 * answer moves that offset forward, and the response handler then sends the next batch; after a
 * failure the same events go again.
 */
#include "services/analytics_uploader.h"

#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "services/analytics_service.h"

using namespace platform;

// From offset 0, a text of {a}, a blank line, {b} and an unfinished {c gives [{a},{b}] with taken
// 9: the blank line's byte is counted though it adds nothing.
std::string AnalyticsUploader::NextBatch(const std::string& text, size_t offset, int maxEvents,
                                         size_t& taken) {
    std::string body = "[";
    size_t at = offset;
    int count = 0;
    while (count < maxEvents && at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        if (end > at) {
            if (count > 0) body += ',';
            body.append(text, at, end - at);
            ++count;
        }
        at = end + 1;
    }
    taken = at - offset;
    return body + "]";
}

void AnalyticsUploader::Awake() {
    instance = this;
}

void AnalyticsUploader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AnalyticsUploader::Start() {
    if (url.empty()) return;
    http = std::make_unique<HttpClient>();
    UploadNow();
}

void AnalyticsUploader::Update() {
    if (!http) return;
    sinceCheck += Time::unscaledDeltaTime;
    if (sinceCheck < CHECK_SECONDS) return;
    sinceCheck = 0;
    UploadNow();
}

long long AnalyticsUploader::SentBytes() const {
    auto text = PrefsStore::Default().GetString(SENT_KEY);
    if (!text) return 0;
    try {
        return std::max(0LL, std::stoll(*text));
    } catch (...) {
        // Unreadable text counts as nothing sent, so the file goes out from its start.
        return 0;
    }
}

bool AnalyticsUploader::UploadNow() {
    if (!http || uploading) return false;
    std::ifstream in(AnalyticsService::FilePath(), std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    long long sent = SentBytes();
    if (static_cast<size_t>(sent) > text.size()) sent = 0;  // the file was cleared: start again
    size_t taken = 0;
    // At least 1, as a batch of 0 would take no bytes and never move on.
    std::string body = NextBatch(text, static_cast<size_t>(sent), std::max(1, batchSize), taken);
    if (taken == 0) return false;
    uploading = true;
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = std::move(body);
    // The end offset is fixed now, because the file may grow while the request runs.
    http->Send(std::move(request), [this, end = sent + static_cast<long long>(taken)](const HttpResponse& r) {
        // Cleared first, or the UploadNow call below would return at once.
        uploading = false;
        if (r.completed && r.status / 100 == 2) {
            PrefsStore::Default().SetString(SENT_KEY, std::to_string(end));
            UploadNow();  // the next batch, if one waits
            return;
        }
        log::Warning("Analytics upload failed ({}); the events stay on disk for the next try",
                     r.completed ? "status " + std::to_string(r.status) : r.error);
    });
    return true;
}
