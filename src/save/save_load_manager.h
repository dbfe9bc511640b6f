#pragma once
// Owns the three live records and their stored documents in the preference store. Loads all three when
// created (item store first: the progress record's level repair reads it) and writes a document only when
// asked. Damaged members are salvaged one by one (see SaveDocuments); whenever anything was repaired, and
// for text that is no JSON object at all (which alone starts that document afresh), the original text is
// kept under a backup key ("<key>.corrupt-<n>") before anything replaces it.
#include <array>
#include <optional>
#include <string>

#include "core/json_writer.h"
#include "items/player_item_data.h"
#include "platform/behaviour.h"
#include "platform/prefs.h"
#include "save/player_data.h"
#include "save/settings_data.h"

class SaveLoadManager : public platform::Behaviour {
  public:
    static constexpr const char* PLAYER_DATA_KEY = "playerData";
    static constexpr const char* PLAYER_ITEM_DATA_KEY = "playerItemData";
    static constexpr const char* SETTINGS_DATA_KEY = "settingsData";

    static inline SaveLoadManager* instance = nullptr;

    PlayerItemData playerItemData;
    PlayerData playerData;
    SettingsData settingsData;
    /// The store the documents live in; set before Awake to use another one (tests do).
    platform::PrefsStore* store = &platform::PrefsStore::Default();

    SaveLoadManager() = default;
    ~SaveLoadManager() override;
    SaveLoadManager(const SaveLoadManager&) = delete;
    SaveLoadManager& operator=(const SaveLoadManager&) = delete;

    /// Publishes the instance and loads the item store, the progress record and the settings, in that order.
    void Awake() override;
    /// Saves that wait for another copy of the game to let go of the store are tried again (without waiting).
    void Update() override;

    /// First start: a new store with the starting bow, saved at once. Always rebuilds the per-type lists.
    void LoadPlayerItemData();
    /// First start: logs "c_custom_first_open" and makes a new record, not saved until a save point.
    /// Otherwise reads it and applies the level repair.
    void LoadPlayerData();
    /// First start: new settings, saved at once.
    void LoadSettingsData();

    /// Serialise the live record and store it under its key. False (and logged) when the store refused the
    /// text, or when an earlier unreadable text under that key could not be backed up yet.
    /// A document whose save failed is tried again at the next save point of any document; one that met
    /// another process's lock waits in the store, which writes it at the next set or frame it can.
    bool SavePlayerData();
    bool SavePlayerItemData();
    bool SaveSettingsData();

    /// False while saved progress would be lost: the store is read-only or held in memory only, saves wait
    /// for another copy of the game to let go of it, or a document's last save failed. The menu shows a
    /// notice then.
    bool CanSave() const;

  private:
    enum Document { ITEM_STORE = 0, PROGRESS = 1, SETTINGS = 2 };
    enum class LoadOutcome { Absent, Loaded, Unreadable };

    template <typename Record, typename ReadFn>
    LoadOutcome LoadDocument(Document doc, const char* key, Record& record, ReadFn read);
    /// Stores `text` under the first free backup key of `key` (or finds it already kept there).
    /// Returns the backup key, or nothing when the store refused; the text is then kept pending.
    std::optional<std::string> BackUp(Document doc, const char* key, const std::string& text);
    bool Store(Document doc, const char* key, const std::string& text);
    /// Tries the documents whose last save failed (all but `except`), then saves `doc`.
    bool Save(Document doc);
    bool Write(Document doc);
    void RepairLevel();

    std::array<std::optional<std::string>, 3> pendingBackup;
    std::array<bool, 3> unsaved{};
    JsonWriter writer;
};
