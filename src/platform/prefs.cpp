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
// The game's connection never waits for a lock once open: sets are called on the frame, and a lock held by
// another copy of the game may last as long as that copy runs.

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
        // A lock held by another process is no reason to give up: sets wait for it, off the frame.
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
        // A lock is the caller's to report (it is met again on every retry).
        if (!IsLocked(code))
            log::Warning("Preference store {} cannot be opened {}: {}", path,
                         writable ? "for writing" : "to read",
                         handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return code;
    }
    db = handle;
    readOnly = !writable;
    sqlite3_busy_timeout(db, 0);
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
    if (IsLocked(rc)) {
        // Known to be held now: the rest of the open does not wait for it again.
        heldElsewhere = true;
        sqlite3_busy_timeout(handle, 0);
    }
    // Taken back whole: releasing the savepoint would be a commit, which another connection's read refuses
    // in the rollback journal, leaving the transaction open and every later statement of the open failing.
    if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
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
    lastFailure = 0;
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
    }
    memory.clear();
    return true;
}

int PrefsStore::RetakeWritable(int busyMs) {
    // Read-only while another copy had the store at start: try to open it for writing.
    sqlite3* previous = db;
    db = nullptr;
    const int rc = OpenFile(storePath, true, busyMs);
    if (rc != SQLITE_OK) {
        db = previous;
        readOnly = true;
        return rc;
    }
    sqlite3_close(previous);
    lockedReadOnly = false;
    return SQLITE_OK;
}

int PrefsStore::CommitPending(int busyMs, std::string& message, const std::string* key,
                              const std::string* value) {
    if (lockedReadOnly) {
        if (const int rc = RetakeWritable(busyMs); rc != SQLITE_OK) {
            message = IsLocked(rc) ? "another copy of the game holds the store" : sqlite3_errstr(rc);
            return rc;
        }
    }
    if (busyMs > 0) sqlite3_busy_timeout(db, busyMs);
    // One transaction for all that waits: a backup of a damaged document and the text that replaces it
    // land together, or neither does. A change alone is one statement in autocommit mode.
    const bool alone = pending.empty();
    int rc = alone ? SQLITE_OK : sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        Statement upsert(
            db,
            "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
            "excluded.value");
        std::optional<Statement> remove;  // prepared only when a removal waits
        const auto write = [&](const std::string& k, const std::string* v) {
            if (!v && !remove) remove.emplace(db, "DELETE FROM prefs WHERE key = ?1");
            Statement& st = v ? upsert : *remove;
            if (!st.Ok()) return sqlite3_errcode(db);
            sqlite3_reset(st.Get());
            const int done = st.BindText(1, k) && (!v || st.BindText(2, *v)) ? st.Step() : SQLITE_ERROR;
            return done == SQLITE_DONE ? SQLITE_OK : done;
        };
        for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it)
            rc = write(it->first, it->second ? &*it->second : nullptr);
        // The new change goes last: it is newer than what waits under the same key.
        if (rc == SQLITE_OK && key) rc = write(*key, value);
    }
    if (rc == SQLITE_OK && !alone) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (busyMs > 0) sqlite3_busy_timeout(db, 0);
    if (rc != SQLITE_OK) {
        rc &= 0xff;
        message = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    pending.clear();
    lastFailure = 0;
    storage::Committed();
    return SQLITE_OK;
}

void PrefsStore::NoteLock(bool held) {
    if (held == heldElsewhere) return;
    heldElsewhere = held;
    if (held)
        log::Warning(
            "Preference store is held by another copy of the game; saves wait in memory and are written once "
            "it lets go");
    else
        log::Info("Preference store is free again; every save that waited is written");
}

void PrefsStore::Close() {
    if (db == nullptr) return;
    if (!pending.empty()) {
        // The last chance for what waits: a short, bounded wait for the other copy to let go.
        std::string message;
        if (CommitPending(CLOSE_WAIT_MS, message) == SQLITE_OK) {
            log::Info("Preference store: the saves that waited are written on closing");
        } else {
            std::string keys;
            for (const auto& entry : pending) keys += (keys.empty() ? "\"" : ", \"") + entry.first + "\"";
            log::Error(
                "Preference store {}: the saves of {} are not written on closing ({}); the store keeps "
                "their earlier texts",
                storePath, keys, message);
        }
        pending.clear();
    }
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
    // What this copy set last, even before the store took it.
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    // Unlike a set, a read cannot be kept for later, and one that failed would pass for a key never saved
    // (a new player over an old one): it waits briefly for another connection's commit, unless the store
    // is known to be held for longer.
    const int wait = heldElsewhere ? 0 : DEFAULT_BUSY_MS;
    if (wait > 0) sqlite3_busy_timeout(db, wait);
    std::optional<std::string> value;
    {
        Statement st(db, "SELECT value FROM prefs WHERE key = ?1");
        const int rc = st.Ok() && st.BindText(1, key) ? st.Step() : SQLITE_ERROR;
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
            value.emplace(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st.Get(), 0)));
        } else if (rc != SQLITE_DONE) {
            log::Error("Preference store: reading {} failed: {}", key, sqlite3_errmsg(db));
        }
    }
    if (wait > 0) sqlite3_busy_timeout(db, 0);
    return value;
}

bool PrefsStore::Put(const std::string& key, const std::string* value) {
    std::string message;
    const int rc = CommitPending(0, message, &key, value);
    if (rc == SQLITE_OK) {
        NoteLock(false);
        return true;
    }
    if (IsLocked(rc)) {
        pending[key] = value ? std::optional<std::string>(*value) : std::nullopt;
        nextRetry = std::chrono::steady_clock::now() + RETRY_INTERVAL;
        NoteLock(true);
        return false;
    }
    // Refused for another reason (a full disk, a read-only store): the caller learns that this one failed;
    // what waited for a lock before waits on.
    log::Error("Preference store: {} {} failed: {}", value ? "writing" : "deleting", key, message);
    return false;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (db == nullptr) {
        memory[key] = value;
        return true;
    }
    return Put(key, &value);
}

bool PrefsStore::DeleteKey(const std::string& key) {
    if (db == nullptr) return memory.erase(key) > 0;
    const bool held = GetString(key).has_value();
    return Put(key, nullptr) && held;
}

void PrefsStore::RetryPending() {
    if (pending.empty() || db == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry) return;
    nextRetry = now + RETRY_INTERVAL;
    std::string message;
    const int rc = CommitPending(0, message);
    if (rc == SQLITE_OK || IsLocked(rc)) {
        NoteLock(rc != SQLITE_OK);
        return;
    }
    if (rc != lastFailure)
        log::Error("Preference store: the saves that wait could not be written: {}", message);
    lastFailure = rc;
}

PrefsStore& PrefsStore::Default() {
    static PrefsStore store;
    return store;
}

}  // namespace platform
