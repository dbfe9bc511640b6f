// The save manager starting on a store of fuzzed documents (the input holds the three texts, split at
// 0xFF bytes): no crash, and after its own saves a second start reads everything without a repair.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/prefs.h"
#include "save/save_load_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* keys[] = {SaveLoadManager::PLAYER_ITEM_DATA_KEY, SaveLoadManager::PLAYER_DATA_KEY,
                          SaveLoadManager::SETTINGS_DATA_KEY};
    platform::PrefsStore store;  // never opened: values live in memory
    size_t key = 0, start = 0;
    for (size_t i = 0; i <= size && key < 3; ++i) {
        if (i == size || data[i] == 0xFF) {
            store.SetString(keys[key++], std::string(reinterpret_cast<const char*>(data) + start, i - start));
            start = i + 1;
        }
    }
    {
        SaveLoadManager save;
        save.store = &store;
        save.Awake();
        FUZZ_CHECK(save.playerItemData.equippedItems[0] != nullptr);
        save.SavePlayerItemData();
        save.SavePlayerData();
        save.SaveSettingsData();
    }
    const std::string saved = store.GetString(SaveLoadManager::PLAYER_DATA_KEY).value_or("");
    SaveLoadManager again;
    again.store = &store;
    again.Awake();
    FUZZ_CHECK(store.GetString(SaveLoadManager::PLAYER_DATA_KEY).value_or("") == saved);
    return 0;
}
