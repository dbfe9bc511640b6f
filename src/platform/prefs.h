#pragma once
// The key-value preference store: an SQLite database `prefs.sqlite` in the data directory with one table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Every set is its own committed transaction.
// When the database cannot be opened the store keeps values in memory only and logs an error.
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

    /// Opens (creating if needed) `directory`/prefs.sqlite. Returns false (and logs) on failure.
    bool Open(const std::string& directory);
    void Close();
    bool IsOpen() const { return db != nullptr; }

    /// The stored text for `key`, or nothing when the key is absent.
    std::optional<std::string> GetString(const std::string& key) const;
    /// Stores `value` under `key` in its own transaction; false (and logged) when the commit failed.
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return GetString(key).has_value(); }
    bool DeleteKey(const std::string& key);

    /// The process-wide store the game uses (opened by the app at start-up).
    static PrefsStore& Default();

  private:
    sqlite3* db = nullptr;
    std::map<std::string, std::string> memory;  // used only while no database is open
};

}  // namespace platform
