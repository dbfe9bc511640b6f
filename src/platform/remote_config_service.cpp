/*
 * Fetches a JSON object of settings over HTTP, stores it, and serves it only after a separate
 * activation. Fetch writes a good answer to the store under one key; Activate copies that document
 * to a second key and swaps it into the values the getters read. The constructor loads the second
 * key, so activated values survive a restart. A 429 answer sets a stored end time that blocks
 * further fetches, across restarts too. Stored and fetched text pass the same nesting check before
 * parsing.
 */
#include "platform/remote_config_service.h"

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/time.h"

namespace platform {

bool RemoteConfigService::NestedWithin(std::string_view text, int maxDepth) {
    // Counts brackets outside strings; run before any tree is built, so a deep answer costs one pass.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 1, [1] passes and [[1]] fails at its second bracket.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

namespace {
// Gives an empty object for an absent key as well as for damaged text, so callers need only test
// for the members they want.
nlohmann::json LoadObject(const PrefsStore& store, const char* key) {
    auto text = store.GetString(key);
    if (!text) return nlohmann::json::object();
    // The stored text was an answer once; one nested too deep (stored by an older build) is refused too.
    const bool shallow = RemoteConfigService::NestedWithin(*text, RemoteConfigService::MAX_NESTING + 1);
    // The one extra level allowed is the wrapper Fetch stores around an answer: 64 levels become
    // 65. The parser is told not to throw and returns a discarded value on bad text.
    nlohmann::json doc = shallow ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!shallow || doc.is_discarded() || !doc.is_object()) {
        log::Error("Stored remote configuration {} is damaged; it is ignored", key);
        return nlohmann::json::object();
    }
    return doc;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissingConfiguration:
            return "UnavailableMissingConfiguration";
    }
    return "Unknown";
}

// `settings` is copied but `store` is kept by reference, so the store must outlive the service.
RemoteConfigService::RemoteConfigService(const ServiceSettings& settings, PrefsStore& store)
    : settings(settings), store(store) {
    nlohmann::json stored = LoadObject(store, ACTIVE_KEY);
    if (stored.contains("values") && stored["values"].is_object())
        values.active = std::move(stored["values"]);
    if (stored.contains("fetchTime") && stored["fetchTime"].is_number_integer())
        lastFetchTime = stored["fetchTime"].get<int64_t>();
    if (auto t = store.GetString(THROTTLE_KEY)) {
        // stoll throws on text that does not start with a number and on a number too large for it;
        // either case counts as no throttle.
        try {
            throttledUntil = std::stoll(*t);
        } catch (...) {
            throttledUntil = 0;
        }
        // A stored end beyond the longest throttle (a damaged value, a clock set back) holds no longer
        // than that from now.
        const int64_t latest = Now() + MAX_THROTTLE_SECONDS;
        if (throttledUntil > latest) {
            log::Warning("Stored remote configuration throttle ends too late; it is cut to {} s from now",
                         MAX_THROTTLE_SECONDS);
            throttledUntil = latest;
        }
    }
}

void RemoteConfigService::Later(std::function<void()> fn) {
    main_thread::Post(alive, std::move(fn));
}

int64_t RemoteConfigService::Now() {
    return Time::WallClockSeconds();
}

void RemoteConfigService::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus s = settings.remoteConfigUrl.empty()
                                   ? DependencyStatus::UnavailableMissingConfiguration
                                   : DependencyStatus::Available;
    Later([done = std::move(done), s] { done(s); });
}

void RemoteConfigService::SetDefaults(nlohmann::json defaults, std::function<void()> done) {
    // Replaces earlier defaults whole, before `done` runs; anything but an object clears them.
    values.defaults = defaults.is_object() ? std::move(defaults) : nlohmann::json::object();
    Later(std::move(done));
}

bool RemoteConfigService::Parse(const std::string& body, nlohmann::json& out) {
    if (!NestedWithin(body, MAX_NESTING)) {
        log::Warning("Remote configuration answer nested deeper than {} levels; refused", MAX_NESTING);
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    // Assigned only after all checks, so a refused answer leaves `out` untouched.
    out = std::move(doc);
    return true;
}

void RemoteConfigService::Fetch(std::function<void(TaskOutcome)> done) {
    // A fetch refused here sends no request; `done` still goes through Later and is not called
    // directly.
    if (throttledUntil > Now()) {
        status = LastFetchStatus::Failure;
        reason = FetchFailureReason::Throttled;
        Later([done = std::move(done)] { done(TaskOutcome::Faulted); });
        return;
    }
    status = LastFetchStatus::Pending;
    HttpRequest request;
    request.url = settings.remoteConfigUrl;
    request.timeoutMs = settings.remoteConfigTimeoutMs;
    // Raised to at least 1 before the cast, since a negative limit would turn into a huge size_t.
    request.maxBytes = static_cast<size_t>(std::max(1, settings.remoteConfigMaxBytes));
    http.Send(std::move(request), [this, done = std::move(done)](const HttpResponse& r) {
        nlohmann::json fetched;
        if (r.completed && r.status == 429) {
            // A negative value means no usable Retry-After: -1 gives 60 s, 90 gives 90 s, and
            // 200000 is cut to 86400 s.
            long wait = r.retryAfterSeconds >= 0 ? r.retryAfterSeconds : DEFAULT_THROTTLE_SECONDS;
            throttledUntil = Now() + std::min(wait, MAX_THROTTLE_SECONDS);
            store.SetString(THROTTLE_KEY, std::to_string(throttledUntil));
            status = LastFetchStatus::Failure;
            reason = FetchFailureReason::Throttled;
        } else if (r.completed && r.status == 200 && Parse(r.body, fetched)) {
            const int64_t now = Now();
            // The answer goes to the store alone; the getters keep the old values until Activate.
            store.SetString(FETCHED_KEY, nlohmann::json{{"values", fetched}, {"fetchTime", now}}.dump());
            lastFetchTime = now;
            status = LastFetchStatus::Success;
            reason = FetchFailureReason::None;
        } else {
            if (!r.completed)
                log::Warning("Remote configuration request failed: {}", r.error);
            else
                log::Warning("Remote configuration answer unusable (status {}, {} bytes)", r.status,
                             r.body.size());
            status = LastFetchStatus::Failure;
            reason = FetchFailureReason::Error;
        }
        // Called last, so `done` sees the final Status and Reason.
        done(status == LastFetchStatus::Success ? TaskOutcome::Completed : TaskOutcome::Faulted);
    });
}

void RemoteConfigService::Activate(std::function<void()> done) {
    // Read back from the store, so a document fetched in an earlier run can be activated too; with
    // none, the active values stay and `done` still runs.
    nlohmann::json fetched = LoadObject(store, FETCHED_KEY);
    if (fetched.contains("values") && fetched["values"].is_object())
        store.SetString(ACTIVE_KEY, fetched.dump());
    // The values read switch over with the continuation, after this start has read its own.
    Later([this, fetched = std::move(fetched), done = std::move(done)]() mutable {
        if (fetched.contains("values") && fetched["values"].is_object())
            values.active = std::move(fetched["values"]);
        done();
    });
}

int64_t RemoteConfigService::GetLong(const std::string& key) const {
    return values.GetLong(key);
}

double RemoteConfigService::GetDouble(const std::string& key) const {
    return values.GetDouble(key);
}

bool RemoteConfigService::GetBool(const std::string& key) const {
    return values.GetBool(key);
}

}  // namespace platform
