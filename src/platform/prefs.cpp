#include "platform/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/log.h"
#include "platform/private_file.h"
#include "platform/storage_sync.h"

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

// Another process holding the lock briefly (a backup, a checkpoint) is waited for this long; once a lock has
// outlasted it, sets stop waiting until one goes through, so a second copy of the game never stalls frames.
constexpr int BUSY_RETRY_MS = 200;

constexpr int MAX_MOVED_ASIDE = 1000;

// A file SQLite cannot use as a database at all (as opposed to one it may not write).
bool IsDamaged(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

bool IsLocked(int rc) {
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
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

int PrefsStore::OpenFile(const std::string& path, bool writable, int busyMs) {
    sqlite3* handle = nullptr;
    // Read-only opens are immutable: a WAL database in a folder we may not write has no shared memory file.
    const std::string name = writable ? path : "file:" + path + "?mode=ro&immutable=1";
    const int flags =
        (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) |
        SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, busyMs);
        // Opening is lazy in SQLite: a damaged or foreign file only shows on the first statement.
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && writable) {
        // Checked before anything is changed in it, so that a damaged file is kept aside as it was found.
        damage = Check(handle);
        if (!damage.empty()) {
            sqlite3_close(handle);
            return SQLITE_CORRUPT;
        }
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
            if (IsLocked(rc)) {
                heldElsewhere = true;
                rc = SQLITE_OK;
            }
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
    sqlite3_busy_timeout(db, heldElsewhere ? 0 : BUSY_RETRY_MS);
    return SQLITE_OK;
}

namespace {

// The first text of a statement's first row, or the error message.
std::string FirstText(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    if (!st.Ok()) return sqlite3_errmsg(db);
    const int rc = st.Step();
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
        return text ? text : "";
    }
    return rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
}

}  // namespace

std::string PrefsStore::Check(sqlite3* handle) {
    // Page structure: cheap enough for every start (see the README for its share of the boot).
    std::string structure = FirstText(handle, "PRAGMA quick_check");
    std::replace(structure.begin(), structure.end(), '\n', ' ');
    if (structure != "ok") return structure;
    const std::string type = FirstText(handle, "SELECT type FROM sqlite_schema WHERE name = 'prefs'");
    if (type.empty()) return {};  // a new store: the table is made next
    if (type != "table") return "prefs is a " + type + ", not a table";
    // A damaged key index passes the structural check but makes lookups miss: every row must be found by
    // its key, once.
    const std::string lost = FirstText(handle,
                                       "SELECT count(*) FROM prefs AS a NOT INDEXED WHERE "
                                       "(SELECT count(*) FROM prefs AS b WHERE b.key = a.key) <> 1");
    if (lost != "0") {
        if (lost.empty()) return "the key check failed";
        return lost[0] >= '1' && lost[0] <= '9' ? lost + " entries not found by their key" : lost;
    }
    // A foreign table, or a trigger that refuses writes, shows only when written: try each kind of write
    // and take it back.
    const int rc = sqlite3_exec(handle,
                                "SAVEPOINT probe;"
                                "INSERT INTO prefs(key, value) VALUES(' probe', '') "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value;"
                                "INSERT INTO prefs(key, value) VALUES(' probe', '1') "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value;"
                                "SELECT value FROM prefs WHERE key = ' probe';"
                                "DELETE FROM prefs WHERE key = ' probe';",
                                nullptr, nullptr, nullptr);
    std::string failure = rc == SQLITE_OK || IsLocked(rc) ? "" : sqlite3_errmsg(handle);
    if (IsLocked(rc)) heldElsewhere = true;
    sqlite3_exec(handle, "ROLLBACK TO probe; RELEASE probe", nullptr, nullptr, nullptr);
    return failure;
}

int PrefsStore::Recover(const std::string& damagedPath) {
    // Read the kept file as it is, without trusting its indexes; every row that still reads comes across
    // with its text exact, later rows of a key over earlier ones.
    sqlite3* source = nullptr;
    const std::string name = "file:" + damagedPath + "?mode=ro";
    if (sqlite3_open_v2(name.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(source);
        return 0;
    }
    int recovered = 0;
    {
        // A view in the table's place has no index to avoid: it is read as it is.
        Statement scan(source, "SELECT key, value FROM prefs NOT INDEXED");
        Statement view(source, scan.Ok() ? "SELECT 1 WHERE 0" : "SELECT key, value FROM prefs");
        Statement& rows = scan.Ok() ? scan : view;
        if (rows.Ok() && Exec(db, "BEGIN")) {
            Statement insert(db,
                             "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
                             "value = excluded.value");
            while (insert.Ok() && rows.Step() == SQLITE_ROW) {
                sqlite3_stmt* r = rows.Get();
                if (sqlite3_column_type(r, 0) == SQLITE_NULL || sqlite3_column_type(r, 1) == SQLITE_NULL)
                    continue;
                const auto* key = static_cast<const char*>(sqlite3_column_blob(r, 0));
                const std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(r, 0)));
                const auto* value = static_cast<const char*>(sqlite3_column_blob(r, 1));
                const std::string valueText(value ? value : "",
                                            static_cast<size_t>(sqlite3_column_bytes(r, 1)));
                sqlite3_reset(insert.Get());
                if (insert.BindText(1, keyText) && insert.BindText(2, valueText) &&
                    insert.Step() == SQLITE_DONE)
                    ++recovered;
            }
            if (!Exec(db, "COMMIT")) {
                Exec(db, "ROLLBACK");
                recovered = 0;
            }
        }
    }
    sqlite3_close(source);
    return recovered;
}

bool PrefsStore::Open(const std::string& directory) {
    Close();
    movedAside.clear();
    damage.clear();
    heldElsewhere = false;
    refusedLink = false;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(directory, ec)) {
        fs::create_directories(directory, ec);
        if (!ec) fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    const std::string path = (fs::path(directory) / "prefs.sqlite").string();
    // A store that is a link would have us write wherever it points (or create its target): refused.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        refusedLink = true;
        log::Error(
            "Preference store {} is a link to elsewhere and is not followed; settings and progress "
            "are kept in memory only",
            path);
        return false;
    }
    CreatePrivateFile(path);
    int rc = OpenFile(path, true);
    if (IsDamaged(rc) && damage.empty()) damage = "not a usable database";
    if (rc != SQLITE_OK && IsDamaged(rc)) {
        movedAside = MoveAside(path);
        if (!movedAside.empty()) {
            // Opening the fresh store checks it again; the fault to report is the damaged one's.
            const std::string found = damage;
            CreatePrivateFile(path);
            rc = OpenFile(path, true);
            damage = found;
            const int recovered = rc == SQLITE_OK ? Recover(movedAside) : 0;
            log::Error(
                "Preference store {} is damaged ({}); it is kept as {}, {} readable entries are "
                "recovered into a new store",
                path, damage, movedAside, recovered);
        }
    }
    if (rc != SQLITE_OK && IsLocked(rc)) {
        // Another copy of the game holds the store: read what it holds, save once it lets go.
        rc = OpenFile(path, false);
        if (rc == SQLITE_OK) heldElsewhere = lockedReadOnly = true;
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
    storePath = path;
    if (heldElsewhere) {
        log::Error(
            "Preference store {} is held by another copy of the game: its saves are read, and this "
            "copy saves when the other lets go",
            path);
        sqlite3_busy_timeout(db, 0);
    }
    memory.clear();
    return true;
}

bool PrefsStore::RetakeWritable() {
    // Read-only while another copy had the store at start: try once, without waiting, to open it for writing.
    sqlite3* previous = db;
    db = nullptr;
    if (OpenFile(storePath, true, 0) != SQLITE_OK) {
        db = previous;
        readOnly = true;
        return false;
    }
    sqlite3_close(previous);
    lockedReadOnly = false;
    return true;
}

void PrefsStore::NoteLock(bool held) {
    if (held == heldElsewhere) return;
    heldElsewhere = held;
    if (db) sqlite3_busy_timeout(db, held ? 0 : BUSY_RETRY_MS);
    if (held)
        log::Warning("Preference store is held by another copy of the game; the save is tried again later");
}

void PrefsStore::Close() {
    if (db == nullptr) return;
    sqlite3_close(db);
    db = nullptr;
    readOnly = false;
    lockedReadOnly = false;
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
    if (lockedReadOnly && !RetakeWritable()) {
        log::Error("Preference store: writing {} failed: another copy of the game holds the store", key);
        return false;
    }
    // One statement in autocommit mode: its own transaction, committed before this returns.
    Statement st(
        db,
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    const int rc = st.Ok() && st.BindText(1, key) && st.BindText(2, value) ? st.Step() : SQLITE_ERROR;
    if (rc != SQLITE_DONE) {
        log::Error("Preference store: writing {} failed: {}", key, sqlite3_errmsg(db));
        if (IsLocked(sqlite3_errcode(db) & 0xff)) NoteLock(true);
        return false;
    }
    NoteLock(false);
    storage::Committed();
    return true;
}

bool PrefsStore::DeleteKey(const std::string& key) {
    if (db == nullptr) return memory.erase(key) > 0;
    Statement st(db, "DELETE FROM prefs WHERE key = ?1");
    if (!st.Ok() || !st.BindText(1, key) || st.Step() != SQLITE_DONE) {
        log::Error("Preference store: deleting {} failed: {}", key, sqlite3_errmsg(db));
        return false;
    }
    storage::Committed();
    return sqlite3_changes(db) > 0;
}

PrefsStore& PrefsStore::Default() {
    static PrefsStore store;
    return store;
}

}  // namespace platform
