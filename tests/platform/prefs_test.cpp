/*
 * Drives a key-value store kept in prefs.sqlite from two sides: through PrefsStore, and through
 * the file system or a raw SQLite connection that sees what was really committed. The persistence
 * tests let one store close at the end of a scope and judge it by what a second one reads from the
 * same folder. The contention tests first take a lock through OtherConnection, so that sets and
 * removals stay pending until RetryPending, a later set or Close writes them. The log's error
 * count outlives a store, so tests that check it reset it before the step they measure.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/log.h"
#include "save/data_fixture.h"

using platform::PrefsStore;
using namespace std::string_literals;

// The inner scope matters: the first store must be destroyed before the second opens, so the
// values can only come from disk.
TEST(PrefsStore, ValuesSurviveCloseAndReopen) {
    TempDir dir;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        EXPECT_TRUE(store.SetString("playerData", "{\"gold\":1.0}"));
        EXPECT_TRUE(store.SetString("playerData", "{\"gold\":2.0}"));  // replaces
        EXPECT_TRUE(store.SetString("empty", ""));
        // The s suffix builds a std::string with its full length, so the zero byte and the "end"
        // after it are part of the value. A plain literal would stop at the zero byte and the test
        // would no longer cover it.
        EXPECT_TRUE(store.SetString("text", "Ça va? 日本語 \"quotes\"\n\0end"s));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        // Removing a key that is already absent returns false, so the result tells whether there
        // was something to remove.
        EXPECT_FALSE(store.DeleteKey("gone"));
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path));
    EXPECT_EQ(reopened.GetString("playerData"), "{\"gold\":2.0}");
    EXPECT_EQ(reopened.GetString("empty"), "");
    EXPECT_EQ(reopened.GetString("text"), "Ça va? 日本語 \"quotes\"\n\0end"s);
    EXPECT_FALSE(reopened.HasKey("gone"));
    // A key never set gives no value at all, which keeps it distinct from "empty" above, whose
    // stored value is a string of length zero.
    EXPECT_FALSE(reopened.GetString("never").has_value());
}

TEST(PrefsStore, UnopenableLocationFallsBackToMemory) {
    TempDir dir;
    // A regular file stands at the path given as the folder, so no database can be created beneath
    // it. Open reports failure and logs it, yet the same object goes on taking sets and answering
    // reads from memory.
    const std::string blocker = dir.path + "/not-a-folder";
    std::ofstream(blocker) << "a file where the data folder should be";
    platform::log::ResetCounts();
    PrefsStore store;
    EXPECT_FALSE(store.Open(blocker));
    EXPECT_GE(platform::log::GetCounts().errors, 1);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.SetString("settingsData", "{}"));
    EXPECT_EQ(store.GetString("settingsData"), "{}");
}

namespace {
// Reads the file byte for byte. A file that is missing gives an empty string rather than an error,
// so comparing with non-empty text also proves that the file exists.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}
}  // namespace

TEST(PrefsStore, ADamagedDatabaseIsMovedAsideUnderANumberAndAFreshOneStarted) {
    TempDir dir;
    const std::string file = dir.path + "/prefs.sqlite";
    // The bytes lack the header SQLite expects, so the file is refused as a database. An empty
    // file would not do here, as SQLite accepts one as a new database.
    const std::string garbage(4096, 'Q');
    // With number 1 already taken, the damaged file has to go to .damaged-2. Reusing 1 would
    // overwrite the older copy, which is compared again at the end.
    std::ofstream(file + ".damaged-1", std::ios::binary) << "an older one";
    std::ofstream(file, std::ios::binary) << garbage;
    platform::log::ResetCounts();
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        EXPECT_FALSE(store.IsReadOnly());
        EXPECT_GE(platform::log::GetCounts().errors, 1);
        EXPECT_EQ(store.MovedAsidePath(), file + ".damaged-2");
        EXPECT_TRUE(store.SetString("playerData", "{}"));
    }
    EXPECT_EQ(FileText(file + ".damaged-1"), "an older one");
    EXPECT_EQ(FileText(file + ".damaged-2"), garbage);  // nothing deleted
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path));
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetString("playerData"), "{}");
}

TEST(PrefsStore, TheFolderAndTheDatabaseArePrivateWhateverTheUmask) {
    TempDir dir;
    const std::string data = dir.path + "/quiver";
    // A umask of 0 removes no permission bits, so the modes checked below are the store's own
    // doing. Under a umask of 077, a file created with 0666 would also end up as 0600 and hide a
    // missing restriction.
    const mode_t old = ::umask(0);
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(data));
        EXPECT_TRUE(store.SetString("k", "v"));
    }
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((data + "/prefs.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

namespace {

// Another connection to the store that takes its write lock and lets go when asked.
struct OtherConnection {
    explicit OtherConnection(const std::string& dir) {
        EXPECT_EQ(sqlite3_open((dir + "/prefs.sqlite").c_str(), &db), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(db); }
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
    // statement that needs it. Other connections can still read, but not write, until Unlock.
    bool Lock() { return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Ends whichever transaction is open, including the read and exclusive ones that a test begins
    // directly on db.
    void Unlock() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    // The committed text of `key`, read past the game's connection (and whatever it keeps pending).
    std::optional<std::string> Stored(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<std::string> text;
        if (sqlite3_step(st) == SQLITE_ROW)
            text.emplace(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        sqlite3_finalize(st);
        return text;
    }
    sqlite3* db = nullptr;
};

// Tries the pending sets as the frames do until they are written (or about 10 s have gone by).
bool RetryUntilWritten(PrefsStore& store) {
    for (int i = 0; i < 200 && store.HasPending(); ++i) {
        store.RetryPending();
        // The second check skips the sleep once the retry has succeeded; 200 rounds of 50 ms give
        // the 10 s limit.
        if (store.HasPending()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !store.HasPending();
}

}  // namespace

TEST(PrefsStore, ALockHeldBrieflyByAnotherConnectionKeepsASetPendingWithoutWaitingAndWritesItOnceFree) {
    TempDir dir;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path));
    OtherConnection other(dir.path);
    ASSERT_TRUE(other.Lock());
    // The other connection lets go soon: a set that waited for the lock at all would get it and return
    // after the release, not before.
    std::atomic<bool> released{false};
    // The flag is raised before the lock is let go. If a set returns and the flag is still false,
    // the lock was certainly held throughout; in the opposite order, a set that had waited could
    // slip in between and look as if it had not.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        released = true;
        other.Unlock();
    });
    const std::string first = "{\"gold\":1.0}", latest = "Ça va? 日本語 \"quotes\"\n\0end"s;
    const bool firstWritten = store.SetString("playerData", first);
    const bool returnedWhileHeld = !released;
    const bool latestWritten = store.SetString("playerData", latest);
    const bool stillHeld = !released;
    EXPECT_TRUE(returnedWhileHeld) << "the set waited for the other connection's lock";
    EXPECT_FALSE(firstWritten) << "a set the store did not take is not reported as written";
    // On a slow machine the 150 ms may pass before the second set, which may then be written
    // directly. Its pending state is therefore checked only when the lock was seen to be held
    // afterwards.
    if (stillHeld) {
        EXPECT_FALSE(latestWritten);
        EXPECT_TRUE(store.IsPending("playerData"));
        EXPECT_TRUE(store.IsHeldElsewhere());
    }
    EXPECT_EQ(store.GetString("playerData"), latest) << "the game reads back what it set last";
    // The holder thread uses the same connection as Stored, so it has to finish before the test
    // reads through it.
    holder.join();
    ASSERT_TRUE(RetryUntilWritten(store));
    EXPECT_FALSE(store.IsHeldElsewhere());
    EXPECT_EQ(other.Stored("playerData"), latest) << "the latest value reaches the store, text exact";
    EXPECT_EQ(store.GetString("playerData"), latest);
}

TEST(PrefsStore, AReadMeetingAnotherConnectionsBriefCommitGetsTheStoredTextNotNothing) {
    TempDir dir;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        ASSERT_TRUE(store.SetString("playerData", "{\"gold\":7.0}"));
    }
    // In the rollback journal (kept when the write-ahead log cannot be taken up: here another connection
    // is reading as the store opens), a writer's commit shuts readers out for its moment.
    OtherConnection other(dir.path);
    // The open read transaction keeps a shared lock, which stops the store from changing the
    // journal mode while it opens. This matters because under a write-ahead log BEGIN EXCLUSIVE
    // would not shut readers out and the read below would meet no obstacle.
    ASSERT_EQ(sqlite3_exec(other.db, "PRAGMA journal_mode=DELETE; BEGIN; SELECT count(*) FROM prefs", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path));
    other.Unlock();
    ASSERT_EQ(sqlite3_exec(other.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        other.Unlock();
    });
    // Unlike a set, which returns at once and stays pending, a read has nothing to hand back yet,
    // so it must last out the roughly 50 ms of the lock.
    EXPECT_EQ(store.GetString("playerData"), "{\"gold\":7.0}") << "a saved key read as absent";
    holder.join();
}

TEST(PrefsStore, WhatWaitsForALockIsWrittenAtTheNextSetOrTheNextCloseAndNamedWhenItCannotBe) {
    struct Case {
        const char* name;
        bool unlockBeforeClose;
        bool setAfterUnlock;  // a later save point writes what waited with its own value
    };
    for (const Case& c :
         {Case{"written by the next set", true, true}, Case{"written on closing", true, false},
          Case{"still held on closing", false, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        ASSERT_TRUE(store.SetString("gone", "x"));
        ASSERT_TRUE(store.SetString("kept", "old"));
        OtherConnection other(dir.path);
        ASSERT_TRUE(other.Lock());
        EXPECT_FALSE(store.SetString("kept", "new"));
        EXPECT_FALSE(store.DeleteKey("gone"));
        // An empty value waits alongside a removal, so the two must stay distinguishable while
        // pending: "added" reads back as an empty string, "gone" as absent.
        EXPECT_FALSE(store.SetString("added", ""));
        EXPECT_FALSE(store.HasKey("gone")) << "a removal that waits is seen as done";
        EXPECT_EQ(store.GetString("kept"), "new");
        EXPECT_EQ(store.GetString("added"), "");
        EXPECT_EQ(other.Stored("kept"), "old") << "nothing is written while the lock is held";
        if (c.unlockBeforeClose) other.Unlock();
        if (c.setAfterUnlock) {
            // One successful set also carries the three waiting changes with it, so nothing is
            // left pending before Close.
            EXPECT_TRUE(store.SetString("later", "1"));
            EXPECT_FALSE(store.HasPending());
        }
        platform::log::ResetCounts();
        store.Close();
        if (!c.unlockBeforeClose) {
            // Close gives one error for all the lost changes together, and its message names each
            // key. The stored values stay as they were before the lock.
            EXPECT_EQ(platform::log::GetCounts().errors, 1);
            const std::string message = platform::log::LastMessage();
            for (const char* key : {"\"added\"", "\"gone\"", "\"kept\""})
                EXPECT_NE(message.find(key), std::string::npos) << message;
            other.Unlock();
            EXPECT_EQ(other.Stored("kept"), "old");
            EXPECT_EQ(other.Stored("gone"), "x");
            continue;
        }
        EXPECT_EQ(platform::log::GetCounts().errors, 0);
        EXPECT_EQ(other.Stored("kept"), "new");
        EXPECT_EQ(other.Stored("added"), "");
        EXPECT_FALSE(other.Stored("gone").has_value());
    }
}

TEST(PrefsStore, AStoreThatCanBeReadButNotWrittenIsReadAndRefusesSets) {
    TempDir dir;
    const std::string data = dir.path + "/quiver";
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(data));
        ASSERT_TRUE(store.SetString("playerData", "{\"gold\":5.0}"));
    }
    ::chmod(dir.path.c_str(), 0755);
    ::chmod(data.c_str(), 0555);
    ::chmod((data + "/prefs.sqlite").c_str(), 0444);
    // Permission bits do not hold back root, so the store is opened through AsUnprivilegedChild.
    // The folder at 0555 refuses new files such as a journal, and the database at 0444 refuses
    // writes. Each failed step returns its own number, which the final check explains.
    const int status = AsUnprivilegedChild([&] {
        PrefsStore store;
        if (!store.Open(data)) return 1;
        if (!store.IsReadOnly()) return 2;
        if (store.GetString("playerData") != "{\"gold\":5.0}") return 3;
        if (store.SetString("playerData", "{}")) return 4;
        return 0;
    });
    ::chmod(data.c_str(), 0700);
    EXPECT_EQ(status, 0) << "1: not opened, 2: not read-only, 3: not read, 4: a set claimed success";
}
