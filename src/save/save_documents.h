#pragma once
// The JSON mapping of the three stored documents. Writing follows the document text rules (compact,
// members in declaration order, enumerations as integers, exact number text). Reading matches members by
// name, ignores unknown ones and leaves missing ones at their constructed value. Only text that is no JSON
// object is unreadable; a member of the wrong type, length, enumeration value or range takes its repaired
// or constructed value and is named in a repair line, and one bad item drops only itself.
#include <string>
#include <string_view>
#include <vector>

#include "core/json_writer.h"
#include "items/player_item_data.h"
#include "save/player_data.h"
#include "save/settings_data.h"

struct DocumentReadResult {
    bool readable = true;              // false only for text that is no JSON object
    std::string error;                 // why the text could not be read (when not readable)
    std::vector<std::string> repairs;  // one line per member (or item) set to a safe value or dropped
};

class SaveDocuments {
  public:
    static void WritePlayerData(const PlayerData& record, JsonWriter& writer);
    static void WritePlayerItemData(const PlayerItemData& record, JsonWriter& writer);
    static void WriteSettingsData(const SettingsData& record, JsonWriter& writer);
    static std::string WritePlayerData(const PlayerData& record);
    static std::string WritePlayerItemData(const PlayerItemData& record);
    static std::string WriteSettingsData(const SettingsData& record);
    /// One item's text exactly as the item store writes it inside its document; `writer` is cleared first.
    static void WriteItem(const Item& item, JsonWriter& writer);

    /// Reads `text` into `record` (which should be newly constructed), salvaging member by member. When the
    /// result is not readable the record is untouched and must be replaced.
    static DocumentReadResult ReadPlayerData(std::string_view text, PlayerData& record);
    /// Also guarantees an equipped bow with its base damage pair; the per-type lists are left to the caller.
    static DocumentReadResult ReadPlayerItemData(std::string_view text, PlayerItemData& record);
    static DocumentReadResult ReadSettingsData(std::string_view text, SettingsData& record);
};
