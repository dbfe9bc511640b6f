/*
 * Sends the event file to a configured URL in batches, remembering in the preference store how
 * many bytes have been accepted. Start and a periodic check in Update call UploadNow, which reads
 * the file, corrects the stored offset if needed and posts the complete lines after it as a JSON
 * array. A successful answer advances the offset and starts the next batch at once; a failure
 * leaves it alone, so the same events go out again later. Without a URL no client is created and
 * both paths do nothing.
 */
#include "services/analytics_uploader.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "services/analytics_service.h"

using namespace platform;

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
        // The step covers the newline and also skips blank lines. From offset 0 with a limit of 2,
        // "A\n\nB\nC" gives [A,B] and taken 5; C waits for its newline.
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
    // Only a whole number counts: "1e10" is no offset of 1.
    long long sent = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, sent);
    // Trailing characters, overflow and negative numbers all give 0, so the caller can cast the
    // result to size_t.
    return ec == std::errc() && ptr == end ? std::max(0LL, sent) : 0;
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
    // An offset inside an event (a damaged store) would send half a line: back to the boundary before it.
    if (sent > 0 && text[static_cast<size_t>(sent) - 1] != '\n') {
        // For "ab\ncd\n" and an offset of 5, the newline found at 2 moves the offset to 3, and
        // "cd" is sent whole again.
        const size_t boundary = text.rfind('\n', static_cast<size_t>(sent) - 1);
        sent = boundary == std::string::npos ? 0 : static_cast<long long>(boundary + 1);
        log::Warning("Analytics upload offset falls inside an event; uploading again from byte {}", sent);
    }
    size_t taken = 0;
    // A batch size of zero or less would take nothing and stall the upload, so at least one event
    // is allowed.
    std::string body = NextBatch(text, static_cast<size_t>(sent), std::max(1, batchSize), taken);
    if (taken == 0) return false;
    uploading = true;
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = std::move(body);
    // The end offset is fixed at sending time, so lines appended while the request runs are not
    // counted as sent.
    http->Send(std::move(request), [this, end = sent + static_cast<long long>(taken)](const HttpResponse& r) {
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
