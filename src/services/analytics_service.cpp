#include "services/analytics_service.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/json_writer.h"
#include "platform/log.h"
#include "platform/private_file.h"

namespace {
std::string& DirectoryRef() {
    static std::string directory;
    return directory;
}

// True once a dropped event has been logged; cleared by a written event or a new directory.
bool& FailureReported() {
    static bool reported = false;
    return reported;
}

// A fresh random id for each stored event (128 bits, hexadecimal): an upload repeated after an exit
// before its answer carries the same ids, so the receiver can drop the repeats. Its generator is its own,
// so analytics never moves the seeded game.
std::string NewEventId() {
    static std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device() ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }()};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                  static_cast<unsigned long long>(generator()));
    return buffer;
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Keeps the part below a second: 1700000000123 milliseconds gives 123.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 print as 2025-01.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return buffer;
}

// Always false, so LogEvent can return its result directly.
bool Drop(const std::string& name, const std::string& reason) {
    if (!FailureReported())
        platform::log::Error(
            "tROAS Error : analytics event {} dropped: {}; further drops are not logged until an event is "
            "written",
            name, reason);
    FailureReported() = true;
    return false;
}

std::string ErrnoText() {
    return std::error_code(errno, std::generic_category()).message();
}
}  // namespace

void AnalyticsService::SetDirectory(const std::string& directory) {
    DirectoryRef() = directory;
    FailureReported() = false;
}
const std::string& AnalyticsService::Directory() {
    return DirectoryRef();
}

std::string AnalyticsService::FilePath() {
    if (DirectoryRef().empty()) return {};
    return (std::filesystem::path(DirectoryRef()) / FILE_NAME).string();
}

bool AnalyticsService::LogEvent(const std::string& name) {
    return LogEvent(name, {});
}

bool AnalyticsService::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    const std::string path = FilePath();
    if (path.empty()) return Drop(name, "no data directory set");

    JsonWriter w;
    w.BeginObject();
    w.Key("name");
    w.String(name);
    w.Key("parameters");
    w.BeginObject();
    for (const auto& [key, value] : parameters) {
        w.Key(key);
        if (const auto* text = std::get_if<std::string>(&value)) {
            w.String(*text);
            continue;
        }
        double number = std::get<double>(value);
        if (!std::isfinite(number)) {
            platform::log::Error("tROAS Error : analytics event {} parameter {} held {}; written as 0.0",
                                 name, key, number);
            number = 0.0;
        }
        w.Double(number);
    }
    w.EndObject();
    w.Key("timestamp");
    w.String(UtcTimestamp());
    w.Key("id");
    w.String(NewEventId());
    w.EndObject();
    std::string line = w.Text();
    line += '\n';

    // The file is the player's own: created 0600 and never written through a link planted in its place.
    const int fd = platform::OpenPrivateAppend(path);
    if (fd < 0)
        return Drop(name,
                    "cannot open " + path + ": " +
                        (errno == ELOOP ? std::string("it is a link to elsewhere, which is not followed")
                                        : ErrnoText()));
    // One write of the whole line, so that an upload never reads half of it from a short write we kept.
    const ssize_t n = ::write(fd, line.data(), line.size());
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (n != static_cast<ssize_t>(line.size()) || !closed) {
        errno = n < 0 ? writeErrno : ENOSPC;
        return Drop(name, "cannot write " + path + ": " + ErrnoText());
    }
    FailureReported() = false;
    return true;
}

void AnalyticsService::LogEventSafely(const std::string& name, const std::vector<Parameter>& parameters) {
    try {
        LogEvent(name, parameters);
    } catch (const std::exception& e) {
        platform::log::Error("tROAS Error : {}", e.what());
    } catch (...) {
        platform::log::Error("tROAS Error : unknown failure while logging {}", name);
    }
}
