#include "platform/prefs.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/log.h"

namespace platform {

PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const std::string& directory) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    std::string path = directory + "/prefs.sqlite";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        log::Error("Preference store {} could not be opened: {}", path, db ? sqlite3_errmsg(db) : "out of memory");
        Close();
        return false;
    }
    char* err = nullptr;
    if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                     nullptr, &err) != SQLITE_OK) {
        log::Error("Preference store {} is unusable: {}", path, err ? err : "?");
        sqlite3_free(err);
        Close();
        return false;
    }
    return true;
}

void PrefsStore::Close() {
    if (db) sqlite3_close(db);
    db = nullptr;
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) const {
    if (!db) {
        auto it = memory.find(key);
        return it == memory.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        }
    }
    sqlite3_finalize(st);
    return out;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (!db) {
        memory[key] = value;
        return true;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok) log::Error("Preference '{}' could not be stored: {}", key, sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return ok;
}

bool PrefsStore::DeleteKey(const std::string& key) {
    if (!db) return memory.erase(key) > 0;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

PrefsStore& PrefsStore::Default() {
    static PrefsStore store;
    return store;
}

}  // namespace platform
