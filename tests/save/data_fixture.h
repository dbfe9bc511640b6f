#pragma once
// A fresh temporary data directory holding an open preference store and the analytics file, a reseeded
// generator and cleared statistics: the state of a first start on a new device.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/player_stats.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "save/save_load_manager.h"
#include "services/analytics_service.h"

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quiver-test-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

// Runs `body` in a child process without root's right to write anything (tests may run as root, and
// permission bits then mean nothing), and returns its exit status (99 when it did not exit).
inline int AsUnprivilegedChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        platform::log::SetQuiet(true);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        ASSERT_TRUE(store.Open(dir.path));
        AnalyticsService::SetDirectory(dir.path);
        platform::Random::InitState(1);
        PlayerStats::Reset();
        platform::log::ResetCounts();
    }
    void TearDown() override { AnalyticsService::SetDirectory(""); }

    /// Starts the save manager on this store, as the app does when it starts.
    std::unique_ptr<SaveLoadManager> Start() {
        auto manager = std::make_unique<SaveLoadManager>();
        manager->store = &store;
        manager->Awake();
        return manager;
    }

    std::string Stored(const std::string& key) { return store.GetString(key).value_or("<absent>"); }

    std::vector<std::string> AnalyticsLines() {
        std::vector<std::string> lines;
        std::ifstream in(AnalyticsService::FilePath());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir;
    platform::PrefsStore store;
};
