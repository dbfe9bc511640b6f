#pragma once
// The analytics service: each event is appended as one JSON line (name, parameters, UTC timestamp) to
// analytics.jsonl in the directory set at start-up. Failures throw std::runtime_error; callers catch them
// (LootManager::SendAnalyticsEvent logs "tROAS Error : ..."), so a failing service never stops the game.
#include <string>
#include <utility>
#include <variant>
#include <vector>

class AnalyticsService {
  public:
    using Value = std::variant<std::string, double>;
    using Parameter = std::pair<std::string, Value>;

    static constexpr const char* FILE_NAME = "analytics.jsonl";

    /// The folder that receives analytics.jsonl (the data directory). Empty until set.
    static void SetDirectory(const std::string& directory);
    static const std::string& Directory();
    /// The full path of the event file; empty while no directory is set.
    static std::string FilePath();

    /// Appends an event without parameters. Throws std::runtime_error when the line cannot be written.
    static void LogEvent(const std::string& name);
    /// Appends an event with named string or number parameters, in the order given. Throws as above.
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
};
