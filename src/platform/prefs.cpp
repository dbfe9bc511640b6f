#include "platform/prefs.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/log.h"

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

bool PrefsStore::Open(const std::string& directory) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const std::string path = (std::filesystem::path(directory) / "prefs.sqlite").string();
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Opening is lazy in SQLite: a damaged or foreign file only shows on the first statement, so the set-up
    // statements double as the check. On any failure the file is left untouched and values stay in memory.
    bool ok = rc == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(handle, 2000);
        ok = Exec(handle, "PRAGMA journal_mode=WAL") && Exec(handle, "PRAGMA synchronous=FULL") &&
             Exec(handle, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    }
    if (!ok) {
        log::Error("Preference store {} cannot be opened ({}); settings and progress are kept in memory only",
                   path, handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return false;
    }
    db = handle;
    memory.clear();
    return true;
}

void PrefsStore::Close() {
    if (db == nullptr) return;
    sqlite3_close(db);
    db = nullptr;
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
