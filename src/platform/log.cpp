/*
 * Owns the process-wide spdlog logger and the sinks behind it. Static initialisation installs a
 * logger with console and counter, so messages logged before Init already go somewhere; Init then
 * replaces it with one that may also write to a file. The console and counter sinks live in one
 * shared State and are reused by each logger, which is why the counts and the quiet setting
 * survive a call to Init.
 */
#include "platform/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "platform/private_file.h"

namespace platform::log {
namespace {

// Remembers counts and the last warning/error so tests can check fixed messages without parsing output.
class CountingSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::atomic<int> warnings{0}, errors{0};
    std::string last;

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level == spdlog::level::warn) warnings++;
        // Critical messages count as errors too.
        if (msg.level >= spdlog::level::err) errors++;
        // Keeps the bare message text, without the time and level that a formatter adds.
        if (msg.level >= spdlog::level::warn) last.assign(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

// Appends to a descriptor opened by OpenPrivateAppend (spdlog's own file sink would follow a link).
class PrivateFileSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    // Takes ownership of the descriptor, which is closed with the sink.
    explicit PrivateFileSink(int fd) : fd(fd) {}
    ~PrivateFileSink() override { ::close(fd); }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        const char* at = line.data();
        size_t left = line.size();
        // write may take only part of the line, so the loop goes on from where it stopped. An
        // interrupted call is retried; any other failure drops the rest of this line, without
        // logging from inside a sink.
        while (left > 0) {
            const ssize_t n = ::write(fd, at, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            at += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Nothing to flush: each line goes straight to write, with no buffer in between.
    void flush_() override {}

  private:
    int fd;
};

struct State {
    std::shared_ptr<CountingSink> counter = std::make_shared<CountingSink>();
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;
    State() {
        logger = std::make_shared<spdlog::logger>("quiver", spdlog::sinks_init_list{console, counter});
        // The logger lets debug through and each sink filters for itself, so the console can be
        // stricter than the file.
        logger->set_level(spdlog::level::debug);
        console->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
        spdlog::set_default_logger(logger);
    }
};

State& S() {
    static State s;
    return s;
}
// Forces S() to run during start-up instead of at the first explicit use.
[[maybe_unused]] const bool installed = (S(), true);

}  // namespace

void Init(const std::string& filePath) {
    auto& s = S();
    std::vector<spdlog::sink_ptr> sinks{s.console, s.counter};
    // The log is the player's own: a file we make is private, whatever the umask, and never a link's target.
    const int fd = OpenPrivateAppend(filePath);
    if (fd >= 0) {
        auto file = std::make_shared<PrivateFileSink>(fd);
        file->set_level(spdlog::level::debug);
        sinks.push_back(file);
    } else {
        // The default logger is still the previous one here, so this reaches the console and the
        // counter.
        spdlog::error("Cannot open the log file {}: {}", filePath,
                      errno == ELOOP ? "it is a link to elsewhere, which is not followed"
                                     : std::error_code(errno, std::generic_category()).message());
    }
    s.logger = std::make_shared<spdlog::logger>("quiver", sinks.begin(), sinks.end());
    s.logger->set_level(spdlog::level::debug);
    s.logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(s.logger);
}

void SetQuiet(bool quiet) {
    // Changes the console sink alone; raising the logger's level would also starve the counter and
    // the file.
    S().console->set_level(quiet ? spdlog::level::critical : spdlog::level::info);
}

Counts GetCounts() {
    return {S().counter->warnings.load(), S().counter->errors.load()};
}
void ResetCounts() {
    S().counter->warnings = 0;
    S().counter->errors = 0;
    S().counter->last.clear();
}
std::string LastMessage() {
    return S().counter->last;
}

}  // namespace platform::log
