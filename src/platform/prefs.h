#pragma once
// The key-value preference store: an SQLite database `prefs.sqlite` in the data directory with one table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Every set is its own committed transaction.
// A file SQLite cannot read as a database, or one that fails its check at open (damaged pages or key index,
// a foreign table, a trigger that refuses writes), is moved aside under a numbered name and every row that
// still reads is copied into a fresh one; a store that can be read but not written is opened read-only
// (sets then fail); a store held by another process is read, and what is set meanwhile waits in memory (never
// on the frame) until it is free; only when no database can be opened at all (or the store is a symbolic
// link) are values kept in memory. The directory and the files are created private to the user.
#include <chrono>
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace platform {

class PrefsStore {
  public:
    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Opens (creating if needed) `directory`/prefs.sqlite. Returns false (and logs) when no database could
    /// be opened, not even read-only; a damaged file is moved aside first (see MovedAsidePath).
    bool Open(const std::string& directory);
    void Close();
    bool IsOpen() const { return db != nullptr; }
    /// True when the open database can only be read (a read-only file or folder): sets fail.
    bool IsReadOnly() const { return readOnly && !lockedReadOnly; }
    /// True while another process (a second copy of the game) holds the store's lock: sets do not wait for
    /// it; they are kept pending until a commit goes through again.
    bool IsHeldElsewhere() const { return heldElsewhere; }
    /// True when the last Open refused a store that is a symbolic link.
    bool RefusedLink() const { return refusedLink; }
    /// Where the last Open moved a damaged database file, or empty.
    const std::string& MovedAsidePath() const { return movedAside; }

    /// The text for `key` (a pending set's when one waits), or nothing when the key is absent.
    std::optional<std::string> GetString(const std::string& key) const;
    /// Stores `value` under `key`, with any pending sets, in one transaction; true once committed. It never
    /// waits for a lock: a set that meets one is kept pending (the latest value of a key wins) and false is
    /// returned; false (and logged) also when the commit failed for another reason, the value then not kept.
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return GetString(key).has_value(); }
    /// Removes `key`; true when it held a value and the removal was committed. A lock keeps the removal
    /// pending like a set.
    bool DeleteKey(const std::string& key);

    /// True while sets (or removals) wait for another process to let go of the store.
    bool HasPending() const { return !pending.empty(); }
    bool IsPending(const std::string& key) const { return pending.count(key) > 0; }
    /// Tries once, without waiting, to commit the pending sets, at most every RETRY_INTERVAL of real time;
    /// the game calls it every frame (nothing to do when nothing waits).
    void RetryPending();

    /// The process-wide store the game uses (opened by the app at start-up).
    static PrefsStore& Default();

    /// How often RetryPending tries again, and how long Close waits for a lock to write what is pending.
    static constexpr std::chrono::milliseconds RETRY_INTERVAL{250};
    static constexpr int CLOSE_WAIT_MS = 500;

  private:
    /// A lock met while opening at start (before any frame) is waited for this long, once; so is one met by
    /// a read while the store is not known to be held (another connection's commit).
    static constexpr int DEFAULT_BUSY_MS = 200;
    /// Opens and checks one database file: SQLITE_OK, or the failing SQLite code (nothing left open).
    /// `busyMs` bounds the wait for a lock while opening; the open connection never waits afterwards.
    int OpenFile(const std::string& path, bool writable, int busyMs = DEFAULT_BUSY_MS);
    /// Empty when the open database is whole and usable as the store, else what is wrong with it.
    std::string Check(sqlite3* handle);
    /// Copies every readable row of the database at `damagedPath` into the open one; the rows copied.
    int Recover(const std::string& damagedPath);
    /// Opens for writing a store that was read-only because another process held it: SQLITE_OK or the code.
    int RetakeWritable(int busyMs);
    /// Writes every pending set, and `key` (set to `value`, or removed when it is null) when given, in one
    /// transaction, waiting at most `busyMs` for a lock: SQLITE_OK, or the failing SQLite code with
    /// `message` (what was pending stays pending).
    int CommitPending(int busyMs, std::string& message, const std::string* key = nullptr,
                      const std::string* value = nullptr);
    /// Sets `key` to `value`, or removes it when `value` is null, with whatever is pending; see SetString.
    bool Put(const std::string& key, const std::string* value);
    void NoteLock(bool held);

    sqlite3* db = nullptr;
    bool readOnly = false;
    bool lockedReadOnly = false;  // opened read-only only because another process held the store
    bool heldElsewhere = false;
    bool refusedLink = false;
    std::string storePath;
    std::string damage;  // what the last check found wrong
    std::string movedAside;
    std::map<std::string, std::string> memory;  // used only while no database is open
    // Sets (or, as nothing, removals) that met another process's lock, waiting to be committed.
    std::map<std::string, std::optional<std::string>> pending;
    std::chrono::steady_clock::time_point nextRetry{};
    int lastFailure = 0;  // the last commit failure logged, so that a retry that fails alike stays quiet
};

}  // namespace platform
