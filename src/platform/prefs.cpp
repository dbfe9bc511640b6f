#include "platform/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/private_file.h"

// The database runs in WAL mode with full synchronisation: each set is one committed transaction that
// survives a crash or power loss, at the cost of one sync per commit (no separate journal file per write).

namespace platform {
namespace {

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return ok; }
    bool BindText(int index, const std::string& text) {
        return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    int Step() { return sqlite3_step(stmt); }
    sqlite3_stmt* Get() { return stmt; }

  private:
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
};

bool Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log::Error("Preference store: \"{}\" failed: {}", sql, message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

}  // namespace

PrefsStore::~PrefsStore() {
    Close();
}

namespace {

constexpr int BUSY_RETRY_MS = 1500;  // another process holding the lock briefly (a second copy, a backup)
constexpr int MAX_MOVED_ASIDE = 1000;

// A file SQLite cannot use as a database at all (as opposed to one it may not write).
bool IsDamaged(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

bool IsUnwritable(int rc) {
    return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM || rc == SQLITE_AUTH ||
           rc == SQLITE_IOERR;
}

// Moves `path` (and its journal files) to the first free "<path>.damaged-<n>"; the new name, or empty.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    for (int n = 1; n <= MAX_MOVED_ASIDE; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) {
            log::Error("Preference store: {} could not be moved aside: {}", path, ec.message());
            return {};
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        }
        return target;
    }
    return {};
}

}  // namespace

int PrefsStore::OpenFile(const std::string& path, bool writable) {
    sqlite3* handle = nullptr;
    // Read-only opens are immutable: a WAL database in a folder we may not write has no shared memory file.
    const std::string name = writable ? path : "file:" + path + "?mode=ro&immutable=1";
    const int flags =
        writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, BUSY_RETRY_MS);
        // Opening is lazy in SQLite: a damaged or foreign file only shows on the first statement.
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && writable) {
        // WAL with full synchronisation is wanted, not required: a file system without shared memory still
        // works in the default journal mode.
        if (sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            log::Warning("Preference store {}: write-ahead journal refused; the default journal is used",
                         path);
        Exec(handle, "PRAGMA synchronous=FULL");
        rc = sqlite3_exec(handle,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                          nullptr, nullptr, nullptr);
        // A file we may open but not write (read-only file system, foreign owner) refuses the first write.
        // A lock held by another process is no reason to give up: each set waits for it again.
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(handle, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr);
            if (rc == SQLITE_BUSY) rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK && !writable) {
        rc = sqlite3_exec(handle, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const int code = handle ? sqlite3_extended_errcode(handle) & 0xff : rc;
        log::Warning("Preference store {} cannot be opened {}: {}", path,
                     writable ? "for writing" : "to read", handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return code;
    }
    db = handle;
    readOnly = !writable;
    return SQLITE_OK;
}

bool PrefsStore::Open(const std::string& directory) {
    Close();
    movedAside.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(directory, ec)) {
        fs::create_directories(directory, ec);
        if (!ec) fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    const std::string path = (fs::path(directory) / "prefs.sqlite").string();
    CreatePrivateFile(path);
    int rc = OpenFile(path, true);
    if (rc != SQLITE_OK && IsDamaged(rc)) {
        movedAside = MoveAside(path);
        if (!movedAside.empty()) {
            log::Error("Preference store {} is damaged; it is kept as {} and a new store is started", path,
                       movedAside);
            CreatePrivateFile(path);
            rc = OpenFile(path, true);
        }
    }
    if (rc != SQLITE_OK && IsUnwritable(rc) && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0) {
        rc = OpenFile(path, false);
        if (rc == SQLITE_OK)
            log::Error("Preference store {} can be read but not written: progress will not be saved", path);
    }
    if (rc != SQLITE_OK) {
        log::Error("Preference store {} cannot be opened; settings and progress are kept in memory only",
                   path);
        return false;
    }
    memory.clear();
    return true;
}

void PrefsStore::Close() {
    if (db == nullptr) return;
    sqlite3_close(db);
    db = nullptr;
    readOnly = false;
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) const {
    if (db == nullptr) {
        auto it = memory.find(key);
        if (it == memory.end()) return std::nullopt;
        return it->second;
    }
    Statement st(db, "SELECT value FROM prefs WHERE key = ?1");
    if (!st.Ok() || !st.BindText(1, key)) {
        log::Error("Preference store: reading {} failed: {}", key, sqlite3_errmsg(db));
        return std::nullopt;
    }
    const int rc = st.Step();
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
        const int size = sqlite3_column_bytes(st.Get(), 0);
        return std::string(text ? text : "", static_cast<size_t>(size));
    }
    if (rc != SQLITE_DONE) log::Error("Preference store: reading {} failed: {}", key, sqlite3_errmsg(db));
    return std::nullopt;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (db == nullptr) {
        memory[key] = value;
        return true;
    }
    // One statement in autocommit mode: its own transaction, committed before this returns.
    Statement st(
        db,
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!st.Ok() || !st.BindText(1, key) || !st.BindText(2, value) || st.Step() != SQLITE_DONE) {
        log::Error("Preference store: writing {} failed: {}", key, sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool PrefsStore::DeleteKey(const std::string& key) {
    if (db == nullptr) return memory.erase(key) > 0;
    Statement st(db, "DELETE FROM prefs WHERE key = ?1");
    if (!st.Ok() || !st.BindText(1, key) || st.Step() != SQLITE_DONE) {
        log::Error("Preference store: deleting {} failed: {}", key, sqlite3_errmsg(db));
        return false;
    }
    return sqlite3_changes(db) > 0;
}

PrefsStore& PrefsStore::Default() {
    static PrefsStore store;
    return store;
}

}  // namespace platform
