/*
 * Loads three stored documents (items, progress, settings) into memory at start and writes them
 * back on request. A text that can't be read, or that needed repairs, is first copied under a
 * numbered backup key, and while that copy fails, Store refuses to overwrite the original. Every
 * save goes through Save, Write and Store, which share two per-document states: the text still
 * awaiting backup and a flag for a write to try again. Texts the store itself holds as pending are
 * retried from Update instead.
 */
#include "save/save_load_manager.h"

#include <algorithm>

#include "core/run_state.h"
#include "items/loot_manager.h"
#include "platform/log.h"
#include "save/comfort_settings.h"
#include "save/save_documents.h"

namespace {
constexpr int MAX_BACKUPS = 1000;  // far more than any player will produce; keeps the search bounded
}

SaveLoadManager::~SaveLoadManager() {
    // Clears the pointer only if it still refers to this object, so destroying an older manager
    // does not unregister a newer one.
    if (instance == this) instance = nullptr;
}

void SaveLoadManager::Awake() {
    instance = this;
    // Items come before progress because RepairLevel, run while loading progress, reads the item
    // levels.
    LoadPlayerItemData();
    LoadPlayerData();
    LoadSettingsData();
    ComfortSettings::Load(*store);
}

// Takes the first free numbered key, or returns the existing one when a slot already holds the
// same text, so restarting with the same damaged document uses no further slots. With different
// texts in .corrupt-1 and .corrupt-2, a new one goes to .corrupt-3.
std::optional<std::string> SaveLoadManager::BackUp(Document doc, const char* key, const std::string& text) {
    for (int n = 1; n <= MAX_BACKUPS; ++n) {
        const std::string backupKey = std::string(key) + ".corrupt-" + std::to_string(n);
        const auto existing = store->GetString(backupKey);
        if (existing) {
            if (*existing == text) {  // kept on an earlier start already
                pendingBackup[doc].reset();
                return backupKey;
            }
            continue;
        }
        if (store->SetString(backupKey, text)) {
            pendingBackup[doc].reset();
            return backupKey;
        }
        break;
    }
    // Reached when the store refuses the write or every slot holds another text; keeping the text
    // here makes Store try the backup again before any overwrite.
    pendingBackup[doc] = text;
    return std::nullopt;
}

template <typename Record, typename ReadFn>
SaveLoadManager::LoadOutcome SaveLoadManager::LoadDocument(Document doc, const char* key, Record& record,
                                                           ReadFn read) {
    const std::string text = store->GetString(key).value_or("");
    if (text.empty()) return LoadOutcome::Absent;
    // Reading goes into a separate record, so the caller's record changes only when the outcome is
    // Loaded.
    Record loaded{};
    const DocumentReadResult result = read(text, loaded);
    if (!result.readable) {
        const auto backupKey = BackUp(doc, key, text);
        platform::log::Error(
            "Stored document \"{}\" could not be read ({}); {}; a new one is started", key, result.error,
            backupKey ? "its text is kept under \"" + *backupKey + "\""
                      : std::string("its text could not be backed up and will not be replaced"));
        return LoadOutcome::Unreadable;
    }
    if (!result.repairs.empty()) {
        const auto backupKey = BackUp(doc, key, text);
        for (const std::string& repair : result.repairs) {
            platform::log::Warning("Stored document \"{}\" repaired: {}", key, repair);
        }
        platform::log::Warning("Stored document \"{}\": the text before repair is kept under \"{}\"", key,
                               backupKey.value_or("(not kept: the store refused it)"));
    }
    record = std::move(loaded);
    return LoadOutcome::Loaded;
}

void SaveLoadManager::LoadPlayerItemData() {
    const LoadOutcome outcome = LoadDocument(ITEM_STORE, PLAYER_ITEM_DATA_KEY, playerItemData,
                                             [](std::string_view text, PlayerItemData& record) {
                                                 return SaveDocuments::ReadPlayerItemData(text, record);
                                             });
    if (outcome != LoadOutcome::Loaded) {
        playerItemData = PlayerItemData{};
        playerItemData.Initialize();
        // Safe to call after an unreadable load: Store backs up a still pending old text first, or
        // leaves it in place.
        SavePlayerItemData();
    }
    playerItemData.InitializeItemsByTypeLists();
}

void SaveLoadManager::LoadPlayerData() {
    const LoadOutcome outcome =
        LoadDocument(PROGRESS, PLAYER_DATA_KEY, playerData, [](std::string_view text, PlayerData& record) {
            return SaveDocuments::ReadPlayerData(text, record);
        });
    if (outcome == LoadOutcome::Loaded) {
        RepairLevel();
        return;
    }
    // An unreadable document does not count as a first open; only an absent one does.
    if (outcome == LoadOutcome::Absent) LootManager::SendAnalyticsEvent("c_custom_first_open");
    // Unlike the other two documents, the fresh record is not written here and reaches the store
    // with a later progress save.
    playerData = PlayerData{};
    playerData.Initialize();
}

void SaveLoadManager::LoadSettingsData() {
    const LoadOutcome outcome = LoadDocument(SETTINGS, SETTINGS_DATA_KEY, settingsData,
                                             [](std::string_view text, SettingsData& record) {
                                                 return SaveDocuments::ReadSettingsData(text, record);
                                             });
    if (outcome == LoadOutcome::Loaded) return;
    settingsData = SettingsData{};
    settingsData.Initialize();
    SaveSettingsData();
}

void SaveLoadManager::RepairLevel() {
    // A record at the level cap without the chapter progress to match it gets a level its items justify.
    if (playerData.currentLevel != PlayerData::MAX_LEVEL) return;
    if (!(stage_rules::GetPlayerLevelFromStage(playerData.maxChapter, 19) < 49.0f)) return;
    // Starting at 1 gives a valid level even when there are no items; empty slots are skipped.
    int a = 1;
    for (const ItemPtr& item : playerItemData.equippedItems) {
        if (item) a = std::max(a, item->level);
    }
    for (const ItemPtr& item : playerItemData.inventoryItems) {
        if (item) a = std::max(a, item->level);
    }
    const int b = static_cast<int>(stage_rules::GetPlayerLevelFromStage(playerData.maxChapter, 10));
    // When the best item level is below the chapter's level, the result is halfway between,
    // rounded down: a = 20 and b = 31 give 25. Otherwise the item level stands, capped below at
    // MAX_LEVEL.
    const int level = a < b ? (a + b) / 2 : a;
    playerData.currentLevel = std::min(level, PlayerData::MAX_LEVEL);
    SavePlayerData();
}

bool SaveLoadManager::Store(Document doc, const char* key, const std::string& text) {
    if (pendingBackup[doc]) {
        // Copied because BackUp resets or reassigns the optional that holds this text.
        const std::string earlier = *pendingBackup[doc];
        if (!BackUp(doc, key, earlier)) {
            platform::log::Error(
                "Document \"{}\" not saved: its earlier unreadable text is not backed up yet", key);
            return false;
        }
    }
    if (!store->SetString(key, text)) {
        // Held by another copy of the game, the text waits in the store and is written when it can be.
        if (!store->IsPending(key)) platform::log::Error("Document \"{}\" could not be saved", key);
        return false;
    }
    return true;
}

bool SaveLoadManager::Write(Document doc) {
    // Indexed by the Document value, so the order must match that enumeration.
    static constexpr const char* KEYS[] = {PLAYER_ITEM_DATA_KEY, PLAYER_DATA_KEY, SETTINGS_DATA_KEY};
    switch (doc) {
        case ITEM_STORE:
            SaveDocuments::WritePlayerItemData(playerItemData, writer);
            break;
        case PROGRESS:
            SaveDocuments::WritePlayerData(playerData, writer);
            break;
        case SETTINGS:
            SaveDocuments::WriteSettingsData(settingsData, writer);
            break;
    }
    const bool stored = Store(doc, KEYS[doc], writer.Text());
    // A text the store keeps pending is its to write; only one it refused is tried again here.
    unsaved[doc] = !stored && !store->IsPending(KEYS[doc]);
    return stored;
}

// First retries other documents whose last write was refused, using their current records rather
// than the text that failed. The result covers only the requested document.
bool SaveLoadManager::Save(Document doc) {
    for (Document other : {ITEM_STORE, PROGRESS, SETTINGS}) {
        if (other != doc && unsaved[other]) {
            if (Write(other)) platform::log::Info("Document saved on a later try");
        }
    }
    return Write(doc);
}

bool SaveLoadManager::SavePlayerData() {
    return Save(PROGRESS);
}

bool SaveLoadManager::SavePlayerItemData() {
    return Save(ITEM_STORE);
}

bool SaveLoadManager::SaveSettingsData() {
    return Save(SETTINGS);
}

void SaveLoadManager::Update() {
    store->RetryPending();
}

// False while any text is pending or any refused write is outstanding, even if the store is open
// and writable.
bool SaveLoadManager::CanSave() const {
    return store->IsOpen() && !store->IsReadOnly() && !store->HasPending() && !unsaved[ITEM_STORE] &&
           !unsaved[PROGRESS] && !unsaved[SETTINGS];
}
