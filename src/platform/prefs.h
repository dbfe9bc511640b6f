#pragma once
// The key-value preference store: an SQLite database `prefs.sqlite` in the data directory with one table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Every set is its own committed transaction.
// A file SQLite cannot read as a database, or one that fails its check at open (damaged pages or key index,
// a foreign table, a trigger that refuses writes), is moved aside under a numbered name and every row that
// still reads is copied into a fresh one; a store that can be read but not written is opened read-only
// (sets then fail); a store held by another process is read and written once it is free; only when no
// database can be opened at all (or the store is a symbolic link) are values kept in memory. The directory
// and the files are created private to the user.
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
    /// True while another process (a second copy of the game) holds the store's lock: sets fail at once
    /// instead of waiting, until one goes through again.
    bool IsHeldElsewhere() const { return heldElsewhere; }
    /// True when the last Open refused a store that is a symbolic link.
    bool RefusedLink() const { return refusedLink; }
    /// Where the last Open moved a damaged database file, or empty.
    const std::string& MovedAsidePath() const { return movedAside; }

    /// The stored text for `key`, or nothing when the key is absent.
    std::optional<std::string> GetString(const std::string& key) const;
    /// Stores `value` under `key` in its own transaction; false (and logged) when the commit failed.
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return GetString(key).has_value(); }
    bool DeleteKey(const std::string& key);

    /// The process-wide store the game uses (opened by the app at start-up).
    static PrefsStore& Default();

  private:
    static constexpr int DEFAULT_BUSY_MS = 200;
    /// Opens and checks one database file: SQLITE_OK, or the failing SQLite code (nothing left open).
    int OpenFile(const std::string& path, bool writable, int busyMs = DEFAULT_BUSY_MS);
    /// Empty when the open database is whole and usable as the store, else what is wrong with it.
    std::string Check(sqlite3* handle);
    /// Copies every readable row of the database at `damagedPath` into the open one; the rows copied.
    int Recover(const std::string& damagedPath);
    bool RetakeWritable();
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
};

}  // namespace platform
