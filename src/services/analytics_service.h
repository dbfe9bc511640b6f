#pragma once
// The analytics service: each event is appended as one JSON line (name, parameters, UTC timestamp and
// a random id) to analytics.jsonl in the directory set at start-up; the id travels with the upload, so a
// batch sent again after an exit before its answer can be told apart. An event that cannot be written (no
// directory, a missing folder, an unwritable file) is dropped with one "tROAS Error : ..." error line and the
// game goes on; later failures stay quiet until an event is written again or the directory changes, so the
// log is not flooded.
#include <string>
#include <utility>
#include <variant>
#include <vector>

class AnalyticsService {
  public:
    using Value = std::variant<std::string, double>;
    using Parameter = std::pair<std::string, Value>;

    static constexpr const char* FILE_NAME = "analytics.jsonl";

    /// The folder that receives analytics.jsonl (the data directory). Empty until set. Setting it lets the
    /// next failure be logged again.
    static void SetDirectory(const std::string& directory);
    static const std::string& Directory();
    /// The full path of the event file; empty while no directory is set.
    static std::string FilePath();

    /// Appends an event without parameters. Returns false when it was dropped (logged as above); never throws
    /// for a failure of the file system. The game logs through LogEventSafely; only tests read this answer.
    static bool LogEvent(const std::string& name);
    /// Appends an event with named string or number parameters, in the order given. A number that is not
    /// finite has no JSON form: it is written as 0.0 and logged as an error naming the parameter. Returns as
    /// above.
    static bool LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    /// LogEvent that never lets a failure out: anything thrown is logged as "tROAS Error : " and the
    /// failure's text. The one path every event of the game takes: the rooms above the services reach it
    /// through LootManager::SendAnalyticsEvent, the ad and rating managers call it directly.
    static void LogEventSafely(const std::string& name, const std::vector<Parameter>& parameters = {});
};
