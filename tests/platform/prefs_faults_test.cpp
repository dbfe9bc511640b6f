// Stores the game cannot use as they are: damaged pages or key index, a foreign table, a view or a trigger
// in the table's place, a lock held by another process, a link planted in the data directory. None may
// lose a readable save, and none may leave every later save failing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs.h"
#include "save/data_fixture.h"
#include "save/save_documents.h"
#include "save/save_load_manager.h"
#include "scenarios/harness.h"
#include "services/analytics_service.h"

using platform::PrefsStore;
namespace fs = std::filesystem;

namespace {

const std::string PROGRESS = R"({"currentLevel":7,"gold":1234.0,"note":"caf\u00e9 \"quoted\""})";

// Runs the sqlite3 shell on `db` with `sql`; its output.
std::string Sqlite(const std::string& db, const std::string& sql) {
    // The SQL goes through a file instead of the command line, so its quotes need no escaping for
    // the shell. The path itself stands in single quotes and must not contain one.
    const std::string script = db + ".sql";
    std::ofstream(script) << sql << "\n";
    // Error messages are merged into the output by 2>&1, and the text stays empty if the shell
    // cannot be started.
    std::string out;
    if (FILE* p = ::popen(("sqlite3 -batch '" + db + "' < '" + script + "' 2>&1").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    fs::remove(script);
    return out;
}

// Stops at the newline that ends the shell's output. Text that does not start with a number, such
// as an error message, gives 0.
int Number(const std::string& text) {
    return std::atoi(text.c_str());
}

// Overwrites `bytes` bytes at `offset` of page `page` (counted from 1) with `fill`.
void Damage(const std::string& db, int page, int offset, int bytes, char fill) {
    // Page n starts at (n - 1) * pageSize: with pages of 4096 bytes, offset 0 of page 3 is byte
    // 8192.
    const int pageSize = Number(Sqlite(db, "PRAGMA page_size;"));
    // Opening for both reading and writing keeps the rest of the file; std::ios::out alone would
    // empty it.
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(page - 1) * pageSize + offset);
    f << std::string(static_cast<size_t>(bytes), fill);
}

// The number inside ties each value to its key, so a row recovered under the wrong key is noticed.
// The padding makes 200 rows spread over several pages.
std::string Filler(int i) {
    return "{\"filler\":" + std::to_string(i) + ",\"pad\":\"" + std::string(150, 'x') + "\"}";
}

// For a TEXT primary key SQLite builds an index of its own, sqlite_autoindex_prefs_1, which the
// first damaged store below looks up by name.
const char* TABLE = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// Puts the progress in first and then the fillers, in one transaction. The table must exist
// already and have two columns, key and value in that order.
std::string Rows(int fillers) {
    std::string sql = "BEGIN; INSERT INTO prefs VALUES('playerData', '" + PROGRESS + "');";
    for (int i = 0; i < fillers; ++i)
        sql += "INSERT INTO prefs VALUES('filler" + std::to_string(i) + "', '" + Filler(i) + "');";
    return sql + "COMMIT;";
}

// One way to spoil a store. `make` receives a path where no file exists yet and is a plain
// function pointer, so its lambdas cannot capture anything.
struct DamagedStore {
    const char* name;
    void (*make)(const std::string& db);
    bool progressSurvives;  // the saved progress is still readable in the damaged file
};

const DamagedStore DAMAGED_STORES[] = {
    {"a damaged key index page",
     [](const std::string& db) {
         // With 41 short keys the index fits in its root page, so damage there hits the entries
         // themselves while the table's own pages stay whole.
         Sqlite(db, std::string(TABLE) + Rows(40));
         const int index = Number(
             Sqlite(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1';"));
         const int pageSize = Number(Sqlite(db, "PRAGMA page_size;"));
         // SQLite fills a page with cells from its end, so the last 32 bytes hold the entries
         // written first.
         Damage(db, index, pageSize - 32, 32, 'Z');
     },
     true},
    {"a foreign table",
     [](const std::string& db) {
         // This table has the right name but neither a key nor a value column, so there is no row
         // to bring across.
         Sqlite(
             db,
             "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB); INSERT INTO prefs(data) VALUES(x'00');");
     },
     false},
    {"a table without its key",
     [](const std::string& db) { Sqlite(db, "CREATE TABLE prefs(key TEXT, value TEXT);" + Rows(0)); }, true},
    {"a view",
     [](const std::string& db) {
         // The view answers the same SELECT as the real table, but SQLite refuses to insert into a
         // view that has no INSTEAD OF trigger. Reads alone would therefore not reveal the
         // trouble.
         Sqlite(db,
                "CREATE TABLE kept(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                "INSERT INTO kept VALUES('playerData', '" +
                    PROGRESS +
                    "');"
                    "CREATE VIEW prefs AS SELECT key, value FROM kept;");
     },
     true},
    {"a trigger that aborts every write",
     [](const std::string& db) {
         // The rows go in before the triggers are created; afterwards the triggers would abort
         // these inserts as well.
         Sqlite(db,
                std::string(TABLE) + Rows(2) +
                    "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"
                    "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
     },
     true},
    {"a zeroed table page",
     [](const std::string& db) {
         Sqlite(db, std::string(TABLE) + Rows(200));
         const int pages = Number(Sqlite(db, "PRAGMA page_count;"));
         const int pageSize = Number(Sqlite(db, "PRAGMA page_size;"));
         // The schema sits on page 1, so a page near the end of the file can be blanked while the
         // file still opens as a database.
         Damage(db, pages - 1, 0, pageSize, '\0');
     },
     false},
};

}  // namespace

// Each kind of damage goes through the whole path: open, which must move the file aside and bring
// over what it can; save several times; then open again and find a sound store holding the last
// save.
TEST(DamagedStore, IsKeptAsideItsReadableRowsComeAcrossExactAndSavesWorkAgain) {
    for (const DamagedStore& c : DAMAGED_STORES) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string db = dir.path + "/prefs.sqlite";
        c.make(db);
        {
            // The inner block ends this store before the next one opens the same directory, so the
            // second reads what really reached the file.
            PrefsStore store;
            ASSERT_TRUE(store.Open(dir.path));
            EXPECT_FALSE(store.MovedAsidePath().empty());
            EXPECT_TRUE(fs::exists(store.MovedAsidePath()));
            // The log says what was wrong with the damaged file, not with the fresh one that replaced it.
            EXPECT_EQ(platform::log::LastMessage().find("is damaged ()"), std::string::npos)
                << platform::log::LastMessage();
            // A false flag only skips this check; it does not demand that the progress be lost.
            if (c.progressSurvives) {
                EXPECT_EQ(store.GetString("playerData"), PROGRESS);
            }
            // Repeated saves of one key cover both adding and replacing a row. The last of them
            // ends in \"2\", which is the text expected after reopening.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(store.SetString("playerData", PROGRESS + std::to_string(i)));
            EXPECT_TRUE(store.SetString("settingsData", "{}"));
        }
        PrefsStore reopened;
        ASSERT_TRUE(reopened.Open(dir.path));
        EXPECT_TRUE(reopened.MovedAsidePath().empty()) << "the recovered store must pass its own check";
        EXPECT_EQ(reopened.GetString("playerData"), PROGRESS + "2");
        // Asked of the file through the sqlite3 shell: a replacement table without a unique key
        // could collect a new row with each save, and this count would show it.
        EXPECT_EQ(Sqlite(db, "SELECT count(*) FROM prefs WHERE key = 'playerData';"), "1\n");
    }
}

TEST(DamagedStore, AZeroedPageLosesOnlyTheRowsItHeld) {
    TempDir dir;
    const std::string db = dir.path + "/prefs.sqlite";
    Sqlite(db, std::string(TABLE) + Rows(200));
    const int pages = Number(Sqlite(db, "PRAGMA page_count;"));
    const int pageSize = Number(Sqlite(db, "PRAGMA page_size;"));
    Damage(db, pages - 1, 0, pageSize, '\0');
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path));
    int kept = 0;
    for (int i = 0; i < 200; ++i) {
        const auto text = store.GetString("filler" + std::to_string(i));
        // A row may be missing, but one that is returned must match its original exactly.
        if (text) {
            EXPECT_EQ(*text, Filler(i));
            ++kept;
        }
    }
    // A 4096-byte page holds about 20 of these rows, so losing one leaves around 180 of the 200.
    // The bound of 150 leaves room for that but not for giving up at the first bad page.
    EXPECT_GT(kept, 150);
}

// The counterpart of the damaged cases: a check that condemned healthy files would move good saves
// aside at every start.
TEST(DamagedStore, AWholeStorePassesItsCheckAndIsKeptInPlace) {
    TempDir dir;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        ASSERT_TRUE(store.SetString("playerData", PROGRESS));
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path));
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_EQ(store.GetString("playerData"), PROGRESS);
    EXPECT_FALSE(fs::exists(dir.path + "/prefs.sqlite.damaged-1"));
}

namespace {

// A second process that holds the store's lock until it is told to let go.
class LockHolder {
  public:
    // Writes a small Python script, runs it as a child and returns once the child has reported its
    // lock or ended. Callers must check `held`, which stays false if the pipes, python3 or the
    // lock failed. The database must already have its prefs table, since the script inserts into
    // it.
    LockHolder(const std::string& db, const char* journalMode) {
        // isolation_level=None stops Python's module from opening transactions of its own, so the
        // explicit BEGIN EXCLUSIVE is the one that counts. The row 'other' is never committed, and
        // the tests later check that it left no trace.
        const std::string code =
            "import sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
            "c.execute('PRAGMA journal_mode=" +
            std::string(journalMode) +
            "')\n"
            "c.execute('BEGIN EXCLUSIVE')\n"
            "c.execute(\"INSERT OR REPLACE INTO prefs VALUES('other', 'x')\")\n"
            "print('held', flush=True)\n"
            "sys.stdin.readline()\n"
            "c.execute('ROLLBACK')\n";
        script = db + ".py";
        std::ofstream(script) << code;
        // In each pair [0] is the end to read from and [1] the end to write to. The child gets
        // toChild as its standard input and fromChild as its standard output.
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid = ::fork();
        // Only the child enters this branch, and it leaves through python3 or _exit, so it never
        // runs on into the tests.
        if (pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::execlp("python3", "python3", script.c_str(), db.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input = toChild[1];
        char buffer[8] = {};
        output = fromChild[0];  // open until the end: the holder must never write into a closed pipe
        // Waits for the child's word. Because the parent has closed its own copy of the writing
        // end, a child that dies early makes this read return 0 instead of blocking for ever.
        held = ::read(output, buffer, 4) == 4 && std::string(buffer, 4) == "held";
    }
    // The newline ends the script's readline, after which it rolls back and exits. Waiting for the
    // process to end means that its lock is gone when this returns.
    void Release() {
        if (pid <= 0) return;
        (void)!::write(input, "\n", 1);
        ::close(input);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(output);
        // Makes a second call do nothing, so the destructor may follow an explicit Release().
        pid = -1;
    }
    ~LockHolder() {
        Release();
        // With an error code the removal does not throw, which a destructor must not do.
        std::error_code ec;
        fs::remove(script, ec);
    }
    bool held = false;

  private:
    pid_t pid = -1;
    int input = -1, output = -1;
    std::string script;
};

}  // namespace

// Covers one store opened under a foreign lock: it must read the saved progress, report each
// refused save as false, and write again with the same connection once the lock is gone.
TEST(LockedStore, IsReadWhileAnotherProcessHoldsItAndSavedOnceItLetsGo) {
    // In DELETE mode an exclusive transaction shuts out readers as well as writers, while in WAL
    // mode readers still see the last committed rows. Reading under the lock is thus a different
    // problem in each.
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        {
            PrefsStore store;
            ASSERT_TRUE(store.Open(dir.path));
            ASSERT_TRUE(store.SetString("playerData", PROGRESS));
        }
        LockHolder holder(dir.path + "/prefs.sqlite", mode);
        ASSERT_TRUE(holder.held);
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path)) << "a locked store must not be dropped for memory";
        EXPECT_EQ(store.GetString("playerData"), PROGRESS);
        EXPECT_TRUE(store.IsHeldElsewhere());
        EXPECT_FALSE(store.IsReadOnly());
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(store.SetString("playerData", PROGRESS + "held"));
        holder.Release();
        // The saves refused above ended in \"held\". This newer text must win over them, which the
        // reopened store confirms.
        EXPECT_TRUE(store.SetString("playerData", PROGRESS + "later"));
        EXPECT_FALSE(store.IsHeldElsewhere());
        store.Close();
        PrefsStore reopened;
        ASSERT_TRUE(reopened.Open(dir.path));
        EXPECT_EQ(reopened.GetString("playerData"), PROGRESS + "later");
        EXPECT_FALSE(reopened.HasKey("other"));
    }
}

namespace {

// Every row of the database at `db` as the file holds it, read past the game's connection.
std::map<std::string, std::string> StoredRows(const std::string& db) {
    std::map<std::string, std::string> rows;
    sqlite3* handle = nullptr;
    // Opened read-only so that looking changes nothing. If the open or the query fails the map
    // comes back empty, and the callers' checks for their keys then fail.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(handle, "SELECT key, value FROM prefs", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            // Built from the blob and its byte count, so a zero byte inside a value would not cut
            // it short.
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)),
                            static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        }
        sqlite3_finalize(st);
    }
    // SQLite may hand out a handle even when opening fails, so it is closed in either case;
    // closing a null one does nothing.
    sqlite3_close(handle);
    return rows;
}

}  // namespace

// Plays the real game against a locked store in four stages: the lock is taken, the game saves
// while a thread waits to release it, frames alone write what is pending, and the file is then
// compared with the last texts set.
TEST(LockedStore, AGameThatPlaysAndSavesWhileAnotherProcessHoldsItNeverWaitsAndWritesEverySaveOnceItLetsGo) {
    struct Case {
        const char* mode;
        bool fromStart;  // held before the game starts (read-only until it lets go), or taken during play
    };
    for (const Case& c : {Case{"WAL", false}, Case{"WAL", true}, Case{"DELETE", true}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.fromStart ? ", held from the start" : ", taken during play"));
        std::unique_ptr<LockHolder> holder;
        // False during the first boot, so that one runs without a lock and leaves a store whose
        // prefs table the holder can insert into. Only the second boot, made below, finds it
        // raised.
        bool holdAtBoot = false;
        GameHarness game(1280, 720, 1, [&](AppOptions&) {
            if (holdAtBoot)
                holder = std::make_unique<LockHolder>((game.dir / "prefs.sqlite").string(), c.mode);
        });
        const auto menuReady = [] { return UIManager::instance && UIManager::instance->isReady; };
        ASSERT_TRUE(game.RunUntil(menuReady));
        if (c.fromStart) {
            holdAtBoot = true;
            game.Boot();
            ASSERT_TRUE(game.RunUntil(menuReady));
        } else {
            holder = std::make_unique<LockHolder>((game.dir / "prefs.sqlite").string(), c.mode);
        }
        ASSERT_TRUE(holder && holder->held);
        ASSERT_TRUE(game.StartRun());
        SaveLoadManager& saves = *SaveLoadManager::instance;
        PrefsStore& store = *saves.store;
        // The other process lets go about a second into the run, once the game has saved a few times. A save
        // that waited for its lock would return only after that; `releasing` is raised a moment before the
        // lock is let go.
        constexpr int SAVES_WHILE_HELD = 20;
        // Shared by the game's thread and the releasing one, and raised in a fixed order:
        // `releasing`, 50 ms later the lock goes, then `released`.
        std::atomic<bool> releasing{false}, released{false};
        std::atomic<int> savesWhileHeld{0};
        // The thread uses this scope's variables by reference, so it must be joined before they
        // go. No ASSERT may stand between here and the join: its early return would destroy a
        // running std::thread, which terminates the program.
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // On a slow machine one second may not be enough for 20 saves, so the lock is held
            // until they have been made.
            while (savesWhileHeld < SAVES_WHILE_HELD)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            releasing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            holder->Release();
            released = true;
        });
        const std::vector<std::string> keys = {SaveLoadManager::PLAYER_DATA_KEY,
                                               SaveLoadManager::PLAYER_ITEM_DATA_KEY,
                                               SaveLoadManager::SETTINGS_DATA_KEY, "comfortSettings"};
        std::map<std::string, std::string> written;  // the last text this copy set of each key
        int waited = 0, reportedWritten = 0, readOlder = 0;
        // The frame limit, at least 200 s with the pause in each frame, ends the loop if the
        // release never comes.
        for (int frame = 0; !released && frame < 100000; ++frame) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Saves stop once the lock is about to go, so that the frames alone must write what waits.
            if (frame % 6 == 0 && !releasing) {
                // A different amount each time lets the read-back below tell this save from the
                // one before it.
                saves.playerData.gold += 1;
                const bool stored = saves.SavePlayerData();
                ++savesWhileHeld;
                // This save began before `releasing` was seen, at least 50 ms ahead of the
                // release. Finding `released` already set means that the call sat through that
                // whole time.
                if (released) ++waited;
                if (stored && !released) ++reportedWritten;
                // Reads through the store, which must answer with the text still waiting and not
                // with the older one in the file.
                PlayerData readBack;
                SaveDocuments::ReadPlayerData(store.GetString(SaveLoadManager::PLAYER_DATA_KEY).value_or(""),
                                              readBack);
                if (readBack.gold != saves.playerData.gold) ++readOlder;
            }
            for (const std::string& key : keys) {
                // Noted after every frame while the key is pending, so the map ends up with the
                // newest text the file still has to receive.
                if (store.IsPending(key)) written[key] = *store.GetString(key);
            }
        }
        letGo.join();
        EXPECT_GE(savesWhileHeld, SAVES_WHILE_HELD);
        EXPECT_TRUE(store.HasPending());
        EXPECT_EQ(waited, 0) << "a save made while the lock was held returned only after it was let go";
        EXPECT_EQ(reportedWritten, 0) << "a save the store could not take was reported as written";
        EXPECT_EQ(readOlder, 0) << "the game read back an older progress than it had saved";
        // Without this an empty map would let the comparison with the file pass without checking
        // anything.
        EXPECT_TRUE(written.count(SaveLoadManager::PLAYER_DATA_KEY));
        // Frames at about a player's pace (headless ones alone take microseconds): they write what waits.
        for (int frame = 0; frame < 2000 && store.HasPending(); ++frame) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(store.HasPending());
        EXPECT_FALSE(store.IsHeldElsewhere());
        EXPECT_TRUE(saves.CanSave());
        // Read from the file over a separate connection, because the store itself could answer
        // from memory.
        const auto rows = StoredRows((game.dir / "prefs.sqlite").string());
        for (const auto& [key, text] : written) {
            ASSERT_TRUE(rows.count(key)) << key;
            EXPECT_EQ(rows.at(key), text) << key;
        }
        EXPECT_FALSE(rows.count("other"));
    }
}

// Tries a link to nothing and a link to a real store. The first must not bring its target into
// being, and the second must leave its target's modification time alone.
TEST(StoreLinks, AStoreThatIsALinkIsRefusedAndItsTargetNeverWritten) {
    for (bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        TempDir dir, elsewhere;
        const std::string target = elsewhere.path + "/target.sqlite";
        if (!dangling) {
            PrefsStore other;
            ASSERT_TRUE(other.Open(elsewhere.path));
            ASSERT_TRUE(other.SetString("playerData", PROGRESS));
            other.Close();
            // Open() always uses the name prefs.sqlite, so the real store is made under that name
            // and renamed once it is closed.
            fs::rename(elsewhere.path + "/prefs.sqlite", target);
        }
        fs::create_symlink(target, dir.path + "/prefs.sqlite");
        const auto before = dangling ? fs::file_time_type{} : fs::last_write_time(target);
        PrefsStore store;
        EXPECT_FALSE(store.Open(dir.path));
        EXPECT_TRUE(store.RefusedLink());
        EXPECT_TRUE(store.SetString("playerData", "{}"));  // kept in memory
        store.Close();
        EXPECT_EQ(fs::exists(target), !dangling);
        if (!dangling) {
            EXPECT_EQ(fs::last_write_time(target), before);
        }
    }
}

TEST(StoreLinks, TheLogAndTheAnalyticsFileAreCreatedPrivateAndNeverWrittenThroughALink) {
    TempDir dir, elsewhere;
    const std::string target = elsewhere.path + "/target";
    std::ofstream(target) << "untouched\n";
    // Both names lead to the same file, so a write through either link would change its text.
    for (const char* name : {"quiver.log", AnalyticsService::FILE_NAME})
        fs::create_symlink(target, dir.path + "/" + name);
    platform::log::Init(dir.path + "/quiver.log");
    platform::log::Error("a line that must not reach the link's target");
    AnalyticsService::SetDirectory(dir.path);
    EXPECT_FALSE(AnalyticsService::LogEvent("c_linked"));
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "untouched\n");

    TempDir fresh;
    // With no umask the file modes show exactly what the code asked for; a strict one such as 077
    // would turn 0666 into 0600 and hide the difference. It applies to the whole process, so it is
    // put back right after the files are made.
    const mode_t old = ::umask(0);
    platform::log::Init(fresh.path + "/quiver.log");
    platform::log::Info("a line");
    AnalyticsService::SetDirectory(fresh.path);
    EXPECT_TRUE(AnalyticsService::LogEvent("c_fresh"));
    ::umask(old);
    for (const char* name : {"quiver.log", AnalyticsService::FILE_NAME}) {
        struct stat info {};
        ASSERT_EQ(::stat((fresh.path + "/" + name).c_str(), &info), 0) << name;
        // st_mode also carries the file's type, so only the permission bits are compared.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        EXPECT_GT(info.st_size, 0) << name;
    }
    platform::log::Init(elsewhere.path + "/after.log");
}
