#include "platform/remote_config_service.h"

#include <chrono>
#include <cmath>

#include "platform/log.h"
#include "platform/main_thread.h"

namespace platform {
namespace {
nlohmann::json LoadObject(const PrefsStore& store, const char* key) {
    auto text = store.GetString(key);
    if (!text) return nlohmann::json::object();
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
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

RemoteConfigService::RemoteConfigService(const ServiceSettings& settings, PrefsStore& store)
    : settings(settings), store(store) {
    nlohmann::json stored = LoadObject(store, ACTIVE_KEY);
    if (stored.contains("values") && stored["values"].is_object()) active = stored["values"];
    if (stored.contains("fetchTime") && stored["fetchTime"].is_number_integer())
        lastFetchTime = stored["fetchTime"].get<int64_t>();
    if (auto t = store.GetString(THROTTLE_KEY)) {
        try {
            throttledUntil = std::stoll(*t);
        } catch (...) {
            throttledUntil = 0;
        }
    }
}

void RemoteConfigService::Later(std::function<void()> fn) {
    main_thread::Post([token = std::weak_ptr<bool>(alive), fn = std::move(fn)] {
        if (!token.expired()) fn();
    });
}

int64_t RemoteConfigService::Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void RemoteConfigService::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus s = settings.remoteConfigUrl.empty()
                                   ? DependencyStatus::UnavailableMissingConfiguration
                                   : DependencyStatus::Available;
    Later([done = std::move(done), s] { done(s); });
}

void RemoteConfigService::SetDefaults(nlohmann::json values, std::function<void()> done) {
    defaults = values.is_object() ? std::move(values) : nlohmann::json::object();
    Later(std::move(done));
}

bool RemoteConfigService::Parse(const std::string& body, nlohmann::json& out) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    out = std::move(doc);
    return true;
}

void RemoteConfigService::Fetch(std::function<void(TaskOutcome)> done) {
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
    request.maxBytes = static_cast<size_t>(std::max(1, settings.remoteConfigMaxBytes));
    http.Send(std::move(request), [this, done = std::move(done)](const HttpResponse& r) {
        nlohmann::json values;
        if (r.completed && r.status == 429) {
            long wait = r.retryAfterSeconds >= 0 ? r.retryAfterSeconds : DEFAULT_THROTTLE_SECONDS;
            throttledUntil = Now() + std::min(wait, MAX_THROTTLE_SECONDS);
            store.SetString(THROTTLE_KEY, std::to_string(throttledUntil));
            status = LastFetchStatus::Failure;
            reason = FetchFailureReason::Throttled;
        } else if (r.completed && r.status == 200 && Parse(r.body, values)) {
            const int64_t now = Now();
            store.SetString(FETCHED_KEY, nlohmann::json{{"values", values}, {"fetchTime", now}}.dump());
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
        done(status == LastFetchStatus::Success ? TaskOutcome::Completed : TaskOutcome::Faulted);
    });
}

void RemoteConfigService::Activate(std::function<void()> done) {
    nlohmann::json fetched = LoadObject(store, FETCHED_KEY);
    if (fetched.contains("values") && fetched["values"].is_object())
        store.SetString(ACTIVE_KEY, fetched.dump());
    // The values read switch over with the continuation, after this start has read its own.
    Later([this, fetched = std::move(fetched), done = std::move(done)]() mutable {
        if (fetched.contains("values") && fetched["values"].is_object())
            active = std::move(fetched["values"]);
        done();
    });
}

const nlohmann::json* RemoteConfigService::Find(const std::string& key) const {
    if (auto it = active.find(key); it != active.end()) return &*it;
    if (auto it = defaults.find(key); it != defaults.end()) return &*it;
    return nullptr;
}

int64_t RemoteConfigService::GetLong(const std::string& key) const {
    const double d = GetDouble(key);
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    const nlohmann::json* v = Find(key);
    if (v && v->is_number_integer()) return v->get<int64_t>();
    return static_cast<int64_t>(d);
}

double RemoteConfigService::GetDouble(const std::string& key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        return end && *end == '\0' && !s.empty() ? d : 0;
    }
    return 0;
}

bool RemoteConfigService::GetBool(const std::string& key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        return s == "true" || s == "1";
    }
    return false;
}

}  // namespace platform
