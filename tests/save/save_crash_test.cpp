// A process killed in the middle of a save loses at most the save it was making: after every kill the
// database passes its integrity check, every document reads, and nothing acknowledged is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "save/data_fixture.h"
#include "save/save_documents.h"

namespace {

// The child: saves the progress record and the item store in turns, each with a new value, and reports
// every save that returned true on `ack` (the value saved).
[[noreturn]] void SaveForever(const std::string& directory, int ack) {
    platform::log::SetQuiet(true);
    platform::PrefsStore store;
    if (!store.Open(directory)) ::_exit(3);
    SaveLoadManager save;
    save.store = &store;
    save.Awake();
    for (int64_t n = static_cast<int64_t>(save.playerData.gold) + 1;; ++n) {
        save.playerData.gold = static_cast<double>(n);
        if (!save.SavePlayerData()) ::_exit(4);
        save.playerItemData.equippedItems[0]->currentRerollCount = static_cast<int32_t>(n);
        if (!save.SavePlayerItemData()) ::_exit(5);
        if (::write(ack, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(6);
    }
}

std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

TEST(SaveCrash, AKillDuringSavesLosesNothingAcknowledged) {
    TempDir dir;
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pause(0, 40);
    int64_t acknowledged = 0;
    double landed = 0;  // the gold stored after the previous kill: the next child counts on from it
    for (int kill = 0; kill < 24; ++kill) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ack[0]);
            SaveForever(dir.path, ack[1]);
        }
        ::close(ack[1]);
        // Let it save for a random moment, then kill it without warning.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        for (int64_t n = 0; ::read(ack[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) acknowledged = n;
        ::close(ack[0]);

        SCOPED_TRACE("after kill " + std::to_string(kill) + ", acknowledged " + std::to_string(acknowledged));
        // A child killed before its first acknowledgement may not have made the database yet (a loaded
        // machine can take longer than the pause to start it).
        const std::string file = dir.path + "/prefs.sqlite";
        if (acknowledged > 0 || std::filesystem::exists(file)) {
            EXPECT_EQ(IntegrityCheck(file), "ok");
        }
        platform::PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        // Before the first acknowledgement the child may die inside its first start, with documents absent.
        const auto text = [&](const char* key) -> std::optional<std::string> {
            const auto stored = store.GetString(key);
            if (acknowledged > 0) {
                EXPECT_TRUE(stored) << key << " is missing";
            }
            return stored;
        };
        SettingsData settings;
        if (const auto t = text("settingsData")) {
            const DocumentReadResult r = SaveDocuments::ReadSettingsData(*t, settings);
            EXPECT_TRUE(r.readable && r.repairs.empty()) << *t;
        }
        PlayerItemData items;
        if (const auto t = text("playerItemData")) {
            const DocumentReadResult r = SaveDocuments::ReadPlayerItemData(*t, items);
            ASSERT_TRUE(r.readable && r.repairs.empty()) << *t;
            EXPECT_GE(items.equippedItems[0]->currentRerollCount, acknowledged);
        }
        PlayerData progress;
        if (const auto t = text("playerData")) {
            const DocumentReadResult r = SaveDocuments::ReadPlayerData(*t, progress);
            ASSERT_TRUE(r.readable && r.repairs.empty()) << *t;
            // The save in flight may or may not have landed; everything before it has.
            EXPECT_GE(progress.gold, static_cast<double>(acknowledged));
            EXPECT_LE(progress.gold, std::max(landed, static_cast<double>(acknowledged)) + 1);
            landed = progress.gold;
        }
    }
    EXPECT_GT(acknowledged, 0) << "no save was ever acknowledged";
}
