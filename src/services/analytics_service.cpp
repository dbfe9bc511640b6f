#include "services/analytics_service.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "core/json_writer.h"

namespace {
std::string& DirectoryRef() {
    static std::string directory;
    return directory;
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return buffer;
}
}  // namespace

void AnalyticsService::SetDirectory(const std::string& directory) {
    DirectoryRef() = directory;
}
const std::string& AnalyticsService::Directory() {
    return DirectoryRef();
}

std::string AnalyticsService::FilePath() {
    if (DirectoryRef().empty()) return {};
    return (std::filesystem::path(DirectoryRef()) / FILE_NAME).string();
}

void AnalyticsService::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void AnalyticsService::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    const std::string path = FilePath();
    if (path.empty()) throw std::runtime_error("analytics event " + name + " dropped: no data directory set");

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
        } else {
            w.Double(std::get<double>(value));
        }
    }
    w.EndObject();
    w.Key("timestamp");
    w.String(UtcTimestamp());
    w.EndObject();
    std::string line = w.Text();
    line += '\n';

    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        throw std::runtime_error("analytics event " + name + " dropped: cannot open " + path);
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("analytics event " + name + " dropped: cannot write " + path);
}
