/*
 * Runs a store against real files in a temporary folder, with most tests closing it and then
 * examining what is left on disk through a second store, plain file reads or stat. The other cases
 * cover a location that cannot be opened, a write lock held by a second SQLite connection, and
 * permissions that allow reading only. Log error counts are shared by the whole process, so tests
 * that check them reset them first.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/log.h"
#include "save/data_fixture.h"

using platform::PrefsStore;
using namespace std::string_literals;

TEST(PrefsStore, ValuesSurviveCloseAndReopen) {
    TempDir dir;
    {
        // The inner scope destroys this store before the next one opens the same folder, so the
        // later reads cannot come from its memory.
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        EXPECT_TRUE(store.SetString("playerData", "{\"gold\":1.0}"));
        EXPECT_TRUE(store.SetString("playerData", "{\"gold\":2.0}"));  // replaces
        EXPECT_TRUE(store.SetString("empty", ""));
        // The s suffix keeps the embedded zero byte and the "end" after it; as a plain C string
        // the value would stop at the zero.
        EXPECT_TRUE(store.SetString("text", "Ça va? 日本語 \"quotes\"\n\0end"s));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        EXPECT_FALSE(store.DeleteKey("gone"));
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path));
    EXPECT_EQ(reopened.GetString("playerData"), "{\"gold\":2.0}");
    EXPECT_EQ(reopened.GetString("empty"), "");
    EXPECT_EQ(reopened.GetString("text"), "Ça va? 日本語 \"quotes\"\n\0end"s);
    EXPECT_FALSE(reopened.HasKey("gone"));
    // A key that was never set gives an empty optional, distinct from the stored empty string
    // above.
    EXPECT_FALSE(reopened.GetString("never").has_value());
}

TEST(PrefsStore, UnopenableLocationFallsBackToMemory) {
    TempDir dir;
    const std::string blocker = dir.path + "/not-a-folder";
    // The temporary stream closes at the end of this statement, so the text is written before Open
    // meets a file in place of a folder.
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
    const std::string garbage(4096, 'Q');
    // Number 1 is already taken, so the garbage has to go to ".damaged-2" and leave this file's
    // text intact.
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
    // The path describes this opening only: the database is sound by now, so nothing was moved.
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetString("playerData"), "{}");
}

TEST(PrefsStore, TheFolderAndTheDatabaseArePrivateWhateverTheUmask) {
    TempDir dir;
    const std::string data = dir.path + "/quiver";
    // With a umask of 0 the system strips no permission bits, so the modes checked below must come
    // from the store itself.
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

TEST(PrefsStore, ALockHeldBrieflyByAnotherConnectionDelaysASetWithoutFailingIt) {
    TempDir dir;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path + "/prefs.sqlite").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write
    // and leave nothing for the set to run into.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(store.SetString("playerData", "{\"gold\":1.0}"));
    // The thread still uses the connection until its COMMIT returns, so it must be joined before
    // the close.
    holder.join();
    sqlite3_close(other);
    EXPECT_EQ(store.GetString("playerData"), "{\"gold\":1.0}");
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
    // Root is not bound by permission bits, hence the unprivileged child. The folder has no write
    // bit either, so no journal can be created beside the database. Each failed check returns its
    // own number, which the parent compares with 0.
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
