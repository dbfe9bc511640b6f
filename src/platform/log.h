#pragma once
// The game's log: three levels, to the console and to a file in the data directory.
// Messages are fmt format strings; never pass keys or identifiers from config/ to these.
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <string>

namespace platform::log {

/// Routes the log to the console and to `filePath` (created if missing). Safe to call again to move the file;
/// an unwritable path keeps the console sink and logs an error.
void Init(const std::string& filePath);

/// Silences the console below critical (tests and benchmarks; the counts and the file still see all).
void SetQuiet(bool quiet);

template <typename... Args>
void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void Warning(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::error(fmt, std::forward<Args>(args)...);
}
/// Logs a critical message (shown even when the console is quiet), flushes and aborts. Only for a
/// programmer's mistake that leaves nothing safe to return; everything else logs an error and carries on.
template <typename... Args>
[[noreturn]] void Fatal(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::critical(fmt, std::forward<Args>(args)...);
    spdlog::default_logger()->flush();
    std::abort();
}
template <typename... Args>
void Debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::debug(fmt, std::forward<Args>(args)...);
}

/// Counts of warnings and errors logged since start (or the last reset); tests assert on these.
struct Counts {
    int warnings = 0;
    int errors = 0;
};
Counts GetCounts();
void ResetCounts();
/// The most recent error or warning message text (tests check the wording of fixed messages).
std::string LastMessage();

}  // namespace platform::log
