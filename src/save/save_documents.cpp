#include "save/save_documents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "items/loot_manager.h"

using nlohmann::json;

namespace {

// ---- writing ----

void WriteItem(const Item& item, JsonWriter& w) {
    w.BeginObject();
    w.Key("stats");
    w.BeginArray();
    for (const ItemStat& stat : item.stats) {
        w.BeginObject();
        w.Key("statType");
        w.Int(static_cast<int32_t>(stat.statType));
        w.Key("value");
        w.Double(stat.value);
        w.EndObject();
    }
    w.EndArray();
    w.Key("level");
    w.Int(item.level);
    w.Key("itemSpriteName");
    w.String(item.itemSpriteName);
    w.Key("itemType");
    w.Int(static_cast<int32_t>(item.itemType));
    w.Key("itemRarity");
    w.Int(static_cast<int32_t>(item.itemRarity));
    w.Key("rerolledStatIndex");
    w.Int(item.rerolledStatIndex);
    w.Key("currentUpgradeCount");
    w.Int(item.currentUpgradeCount);
    w.Key("isRerolled");
    w.Bool(item.isRerolled);
    w.Key("rerollStatIndex");
    w.Int(item.rerollStatIndex);
    w.Key("currentRerollCount");
    w.Int(item.currentRerollCount);
    w.EndObject();
}

void WriteOptionalString(const std::optional<std::string>& value, JsonWriter& w) {
    if (value) {
        w.String(*value);
    } else {
        w.Null();
    }
}

// ---- reading ----

// Collects the first fatal problem and every repair; once failed, further reads do nothing.
class Reader {
  public:
    std::string error;
    std::vector<std::string> repairs;

    bool Ok() const { return error.empty(); }
    void Fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
    }
    void Repair(const std::string& path, const std::string& what) { repairs.push_back(path + ": " + what); }

    // The member's value, or null when the object lacks it (the field then keeps its constructed value).
    static const json* Member(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    void Int(const json& object, const char* key, int32_t& out, const std::string& path) {
        const json* v = Member(object, key);
        if (v != nullptr) IntValue(*v, out, path + key);
    }

    void IntValue(const json& v, int32_t& out, const std::string& path) {
        if (!Ok()) return;
        int64_t n = 0;
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                Fail(path, "integer out of 32-bit range");
                return;
            }
            n = static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            n = v.get<int64_t>();
        } else if (v.is_number_float()) {
            // Foreign writers sometimes emit whole numbers with a fraction; accept those exactly.
            const double d = v.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 2147483648.0) {
                Fail(path, "expected a 32-bit integer");
                return;
            }
            n = static_cast<int64_t>(d);
        } else {
            Fail(path, "expected a 32-bit integer");
            return;
        }
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
            Fail(path, "integer out of 32-bit range");
            return;
        }
        out = static_cast<int32_t>(n);
    }

    void Double(const json& object, const char* key, double& out, const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr || !Ok()) return;
        if (!v->is_number()) {
            Fail(path + key, "expected a number");
            return;
        }
        const double d = v->get<double>();
        if (!std::isfinite(d)) {
            Fail(path + key, "not a finite number");
            return;
        }
        out = d;
    }

    void Float(const json& object, const char* key, float& out, const std::string& path) {
        double d = out;
        Double(object, key, d, path);
        if (!Ok()) return;
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            Fail(path + key, "number out of single-precision range");
            return;
        }
        out = static_cast<float>(d);
    }

    void Bool(const json& object, const char* key, bool& out, const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr || !Ok()) return;
        if (!v->is_boolean()) {
            Fail(path + key, "expected true or false");
            return;
        }
        out = v->get<bool>();
    }

    void OptionalString(const json& object, const char* key, std::optional<std::string>& out,
                        const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr || !Ok()) return;
        if (v->is_null()) {
            out.reset();
        } else if (v->is_string()) {
            out = v->get<std::string>();
        } else {
            Fail(path + key, "expected a string or null");
        }
    }

    void String(const json& object, const char* key, std::string& out, const std::string& path) {
        std::optional<std::string> value = out;
        OptionalString(object, key, value, path);
        if (!Ok()) return;
        if (!value) {
            Repair(path + key, "null read as an empty string");
            out.clear();
            return;
        }
        out = std::move(*value);
    }

    // An enumeration stored as its integer; values outside [0, count) make the text unreadable.
    template <typename E>
    bool Enum(const json& value, int32_t count, E& out, const std::string& path) {
        if (!Ok()) return false;
        if (!value.is_number_integer()) {
            Fail(path, "expected an enumeration value");
            return false;
        }
        const int64_t n = value.get<int64_t>();
        if (n < 0 || n >= count) {
            Fail(path, "enumeration value " + std::to_string(n) + " out of range");
            return false;
        }
        out = static_cast<E>(n);
        return true;
    }

    // An array member: nullptr when absent; a null list is repaired to an empty one.
    const json* Array(const json& object, const char* key, const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr || !Ok()) return nullptr;
        if (v->is_null()) {
            Repair(path + key, "null list read as empty");
            return nullptr;
        }
        if (!v->is_array()) {
            Fail(path + key, "expected an array");
            return nullptr;
        }
        return v;
    }

    template <typename T>
    void AtLeast(T& field, T minimum, const std::string& path) {
        if (field < minimum) {
            Repair(path, "value " + std::to_string(field) + " below " + std::to_string(minimum));
            field = minimum;
        }
    }
};

bool ParseObject(std::string_view text, json& out, Reader& reader) {
    out = json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        reader.Fail("document", "not valid JSON");
        return false;
    }
    if (!out.is_object()) {
        reader.Fail("document", "not a JSON object");
        return false;
    }
    return true;
}

DocumentReadResult Finish(Reader& reader) {
    DocumentReadResult result;
    result.readable = reader.Ok();
    result.error = std::move(reader.error);
    if (result.readable) result.repairs = std::move(reader.repairs);
    return result;
}

constexpr int32_t MAX_ITEM_LEVEL = 1000;  // far above any reachable level; keeps the cost powers finite

// A bow's first two stats are its base damage pair; the derivation and the popups rely on that.
void RepairBowBaseDamage(Item& item, const std::string& path, Reader& reader) {
    if (item.itemType != ItemType::BOW) return;
    if (item.stats.size() >= 2 && item.stats[0].statType == StatType::BaseMinDamage &&
        item.stats[1].statType == StatType::BaseMaxDamage)
        return;
    std::vector<ItemStat> rebuilt;
    for (StatType type : {StatType::BaseMinDamage, StatType::BaseMaxDamage}) {
        auto found = std::find_if(item.stats.begin(), item.stats.end(),
                                  [type](const ItemStat& s) { return s.statType == type; });
        const double value = found != item.stats.end() ? found->value
                                                       : LootManager::CalculateValueFromLevel(
                                                             type, item.level, item.itemRarity,
                                                             item.currentUpgradeCount, 0.0, item.itemType);
        rebuilt.emplace_back(type, value);
    }
    for (const ItemStat& s : item.stats) {
        if (s.statType != StatType::BaseMinDamage && s.statType != StatType::BaseMaxDamage)
            rebuilt.push_back(s);
    }
    item.stats = std::move(rebuilt);
    item.rerolledStatIndex = -1;
    reader.Repair(path + "stats", "bow without its base damage pair; pair restored");
}

ItemPtr ReadItem(const json& j, const std::string& path, Reader& r) {
    if (!j.is_object()) {
        r.Fail(path, "expected an item object");
        return nullptr;
    }
    auto item = std::make_shared<Item>();
    if (const json* stats = r.Array(j, "stats", path)) {
        for (size_t i = 0; i < stats->size() && r.Ok(); ++i) {
            const json& s = (*stats)[i];
            const std::string statPath = path + "stats[" + std::to_string(i) + "].";
            if (!s.is_object()) {
                r.Fail(statPath, "expected a stat object");
                break;
            }
            ItemStat stat;
            if (const json* type = Reader::Member(s, "statType"))
                r.Enum(*type, STAT_TYPE_COUNT, stat.statType, statPath + "statType");
            r.Double(s, "value", stat.value, statPath);
            item->stats.push_back(stat);
        }
    }
    r.Int(j, "level", item->level, path);
    r.String(j, "itemSpriteName", item->itemSpriteName, path);
    if (const json* type = Reader::Member(j, "itemType"))
        r.Enum(*type, ITEM_TYPE_COUNT, item->itemType, path + "itemType");
    if (const json* rarity = Reader::Member(j, "itemRarity"))
        r.Enum(*rarity, ITEM_RARITY_COUNT, item->itemRarity, path + "itemRarity");
    r.Int(j, "rerolledStatIndex", item->rerolledStatIndex, path);
    r.Int(j, "currentUpgradeCount", item->currentUpgradeCount, path);
    r.Bool(j, "isRerolled", item->isRerolled, path);
    r.Int(j, "rerollStatIndex", item->rerollStatIndex, path);
    r.Int(j, "currentRerollCount", item->currentRerollCount, path);
    if (!r.Ok()) return nullptr;

    if (item->itemRarity == ItemRarity::RANDOM) {
        r.Repair(path + "itemRarity", "RANDOM is not a rarity of an item; read as COMMON");
        item->itemRarity = ItemRarity::COMMON;
    }
    r.AtLeast(item->level, 1, path + "level");
    if (item->level > MAX_ITEM_LEVEL) {
        r.Repair(path + "level",
                 "value " + std::to_string(item->level) + " above " + std::to_string(MAX_ITEM_LEVEL));
        item->level = MAX_ITEM_LEVEL;
    }
    r.AtLeast(item->currentUpgradeCount, 0, path + "currentUpgradeCount");
    if (item->currentUpgradeCount > Item::MAX_UPGRADE) {
        r.Repair(path + "currentUpgradeCount", "value above " + std::to_string(Item::MAX_UPGRADE));
        item->currentUpgradeCount = Item::MAX_UPGRADE;
    }
    r.AtLeast(item->currentRerollCount, 0, path + "currentRerollCount");
    RepairBowBaseDamage(*item, path, r);
    if (item->rerolledStatIndex < -1 || item->rerolledStatIndex >= static_cast<int32_t>(item->stats.size())) {
        r.Repair(path + "rerolledStatIndex", "no such stat; read as -1");
        item->rerolledStatIndex = -1;
    }
    return item;
}

}  // namespace

// ---- PlayerData ----

void SaveDocuments::WritePlayerData(const PlayerData& d, JsonWriter& w) {
    w.Clear();
    w.BeginObject();
    w.Key("currentLevel");
    w.Int(d.currentLevel);
    w.Key("resetVersion");
    WriteOptionalString(d.resetVersion, w);
    w.Key("currentXp");
    w.Double(d.currentXp);
    w.Key("gems");
    w.Int(d.gems);
    w.Key("gold");
    w.Double(d.gold);
    w.Key("shards");
    w.Double(d.shards);
    w.Key("unSpentTalentPoints");
    w.Int(d.unSpentTalentPoints);
    w.Key("talentPoints");
    w.BeginArray();
    for (int32_t points : d.talentPoints) w.Int(points);
    w.EndArray();
    w.Key("currentStage");
    w.Int(d.currentStage);
    w.Key("currentChapter");
    w.Int(d.currentChapter);
    w.Key("maxChapter");
    w.Int(d.maxChapter);
    w.Key("lastChapterRepeatCount");
    w.Int(d.lastChapterRepeatCount);
    w.Key("relicList");
    w.BeginArray();
    for (Relic relic : d.relicList) w.Int(static_cast<int32_t>(relic));
    w.EndArray();
    w.Key("currentHp");
    w.Double(d.currentHp);
    w.Key("isRewardedResurrectionUsed");
    w.Bool(d.isRewardedResurrectionUsed);
    w.Key("time");
    w.Float(d.time);
    w.Key("isCraftItemButtonPressed");
    w.Bool(d.isCraftItemButtonPressed);
    w.Key("stageBeaten");
    w.Int(d.stageBeaten);
    w.Key("isRated");
    w.Bool(d.isRated);
    w.Key("isFirstOpen");
    w.Bool(d.isFirstOpen);
    w.Key("lastRatePopUpShowed");
    w.Int(d.lastRatePopUpShowed);
    w.Key("maxStageReached");
    w.Int(d.maxStageReached);
    w.Key("installVersion");
    w.Float(d.installVersion);
    w.Key("unseenItemCount");
    w.Int(d.unseenItemCount);
    w.EndObject();
}

DocumentReadResult SaveDocuments::ReadPlayerData(std::string_view text, PlayerData& d) {
    Reader r;
    json j;
    if (!ParseObject(text, j, r)) return Finish(r);
    const std::string p;
    r.Int(j, "currentLevel", d.currentLevel, p);
    r.OptionalString(j, "resetVersion", d.resetVersion, p);
    r.Double(j, "currentXp", d.currentXp, p);
    r.Int(j, "gems", d.gems, p);
    r.Double(j, "gold", d.gold, p);
    r.Double(j, "shards", d.shards, p);
    r.Int(j, "unSpentTalentPoints", d.unSpentTalentPoints, p);
    if (const json* points = r.Array(j, "talentPoints", p)) {
        if (points->size() != d.talentPoints.size()) {
            r.Fail("talentPoints", "expected " + std::to_string(d.talentPoints.size()) + " entries, found " +
                                       std::to_string(points->size()));
        } else {
            for (size_t i = 0; i < d.talentPoints.size(); ++i)
                r.IntValue((*points)[i], d.talentPoints[i], "talentPoints[" + std::to_string(i) + "]");
        }
    }
    r.Int(j, "currentStage", d.currentStage, p);
    r.Int(j, "currentChapter", d.currentChapter, p);
    r.Int(j, "maxChapter", d.maxChapter, p);
    r.Int(j, "lastChapterRepeatCount", d.lastChapterRepeatCount, p);
    if (const json* relics = r.Array(j, "relicList", p)) {
        for (size_t i = 0; i < relics->size() && r.Ok(); ++i) {
            Relic relic{};
            if (r.Enum((*relics)[i], static_cast<int32_t>(Relic::count), relic,
                       "relicList[" + std::to_string(i) + "]"))
                d.relicList.push_back(relic);
        }
    }
    r.Double(j, "currentHp", d.currentHp, p);
    r.Bool(j, "isRewardedResurrectionUsed", d.isRewardedResurrectionUsed, p);
    r.Float(j, "time", d.time, p);
    r.Bool(j, "isCraftItemButtonPressed", d.isCraftItemButtonPressed, p);
    r.Int(j, "stageBeaten", d.stageBeaten, p);
    r.Bool(j, "isRated", d.isRated, p);
    r.Bool(j, "isFirstOpen", d.isFirstOpen, p);
    r.Int(j, "lastRatePopUpShowed", d.lastRatePopUpShowed, p);
    r.Int(j, "maxStageReached", d.maxStageReached, p);
    r.Float(j, "installVersion", d.installVersion, p);
    r.Int(j, "unseenItemCount", d.unseenItemCount, p);
    if (!r.Ok()) return Finish(r);

    // Values the rest of the game cannot work with are set to the nearest safe value.
    r.AtLeast(d.currentLevel, 1, "currentLevel");
    if (d.currentLevel > PlayerData::MAX_LEVEL) {
        r.Repair("currentLevel", "value above the level cap");
        d.currentLevel = PlayerData::MAX_LEVEL;
    }
    r.AtLeast(d.currentXp, 0.0, "currentXp");
    if (d.currentLevel == PlayerData::MAX_LEVEL && d.currentXp != 0.0) {
        r.Repair("currentXp", "experience at the level cap");
        d.currentXp = 0.0;
    }
    r.AtLeast(d.gems, 0, "gems");
    r.AtLeast(d.gold, 0.0, "gold");
    r.AtLeast(d.shards, 0.0, "shards");
    r.AtLeast(d.unSpentTalentPoints, 0, "unSpentTalentPoints");
    for (size_t i = 0; i < d.talentPoints.size(); ++i)
        r.AtLeast(d.talentPoints[i], 0, "talentPoints[" + std::to_string(i) + "]");
    if (d.currentStage < 1 || d.currentStage > 20) {
        r.Repair("currentStage", "value " + std::to_string(d.currentStage) + " is no stage; read as 1");
        d.currentStage = 1;
    }
    r.AtLeast(d.maxChapter, 1, "maxChapter");
    r.AtLeast(d.currentChapter, 1, "currentChapter");
    if (d.currentChapter > d.maxChapter) {
        r.Repair("currentChapter", "above maxChapter");
        d.currentChapter = d.maxChapter;
    }
    r.AtLeast(d.lastChapterRepeatCount, 0, "lastChapterRepeatCount");
    if (d.currentHp <= 0.0 && d.currentHp != -1.0) {
        r.Repair("currentHp", "no health to start a stage with; read as full health");
        d.currentHp = -1.0;
    }
    r.AtLeast(d.stageBeaten, 0, "stageBeaten");
    r.AtLeast(d.unseenItemCount, 0, "unseenItemCount");
    return Finish(r);
}

// ---- PlayerItemData ----

void SaveDocuments::WritePlayerItemData(const PlayerItemData& d, JsonWriter& w) {
    w.Clear();
    w.BeginObject();
    w.Key("equippedItems");
    w.BeginArray();
    for (const ItemPtr& item : d.equippedItems) {
        if (item) {
            WriteItem(*item, w);
        } else {
            w.Null();
        }
    }
    w.EndArray();
    w.Key("inventoryItems");
    w.BeginArray();
    for (const ItemPtr& item : d.inventoryItems) {
        if (item) WriteItem(*item, w);
    }
    w.EndArray();
    w.EndObject();
}

DocumentReadResult SaveDocuments::ReadPlayerItemData(std::string_view text, PlayerItemData& d) {
    Reader r;
    json j;
    if (!ParseObject(text, j, r)) return Finish(r);
    d.equippedItems = {};
    d.inventoryItems.clear();
    std::vector<ItemPtr> misplaced;
    if (const json* slots = r.Array(j, "equippedItems", "")) {
        if (slots->size() != d.equippedItems.size()) {
            r.Fail("equippedItems", "expected " + std::to_string(d.equippedItems.size()) + " slots, found " +
                                        std::to_string(slots->size()));
        }
        for (size_t i = 0; i < d.equippedItems.size() && r.Ok(); ++i) {
            const json& slot = (*slots)[i];
            if (slot.is_null()) continue;
            const std::string path = "equippedItems[" + std::to_string(i) + "].";
            ItemPtr item = ReadItem(slot, path, r);
            if (!item) break;
            if (static_cast<size_t>(item->itemType) != i) {
                r.Repair(path + "itemType", "item in the slot of another type; moved to the inventory");
                misplaced.push_back(item);
            } else {
                d.equippedItems[i] = item;
            }
        }
    }
    if (const json* inventory = r.Array(j, "inventoryItems", "")) {
        for (size_t i = 0; i < inventory->size() && r.Ok(); ++i) {
            const json& entry = (*inventory)[i];
            if (entry.is_null()) {
                r.Repair("inventoryItems[" + std::to_string(i) + "]", "null item dropped");
                continue;
            }
            ItemPtr item = ReadItem(entry, "inventoryItems[" + std::to_string(i) + "].", r);
            if (item) d.inventoryItems.push_back(item);
        }
    }
    if (!r.Ok()) return Finish(r);

    for (const ItemPtr& item : misplaced) d.AddItemToInventory(item);
    ItemPtr& bowSlot = d.equippedItems[static_cast<size_t>(ItemType::BOW)];
    if (!bowSlot) {
        auto bow = std::find_if(d.inventoryItems.begin(), d.inventoryItems.end(),
                                [](const ItemPtr& item) { return item->itemType == ItemType::BOW; });
        if (bow != d.inventoryItems.end()) {
            r.Repair("equippedItems[0]", "empty bow slot; the best inventory bow is equipped");
            ItemPtr chosen = *bow;
            d.inventoryItems.erase(bow);
            bowSlot = chosen;
        } else {
            r.Repair("equippedItems[0]", "empty bow slot; the starting bow is equipped");
            bowSlot = PlayerItemData::CreateStartingBow();
        }
    }
    return Finish(r);
}

// ---- SettingsData ----

void SaveDocuments::WriteSettingsData(const SettingsData& d, JsonWriter& w) {
    w.Clear();
    w.BeginObject();
    w.Key("isSoundOn");
    w.Bool(d.isSoundOn);
    w.Key("isMusicOn");
    w.Bool(d.isMusicOn);
    w.Key("isItemButtonPressed");
    w.Bool(d.isItemButtonPressed);
    w.Key("isTalentButtonPressed");
    w.Bool(d.isTalentButtonPressed);
    w.Key("languageString");
    WriteOptionalString(d.languageString, w);
    w.EndObject();
}

DocumentReadResult SaveDocuments::ReadSettingsData(std::string_view text, SettingsData& d) {
    Reader r;
    json j;
    if (!ParseObject(text, j, r)) return Finish(r);
    r.Bool(j, "isSoundOn", d.isSoundOn, "");
    r.Bool(j, "isMusicOn", d.isMusicOn, "");
    r.Bool(j, "isItemButtonPressed", d.isItemButtonPressed, "");
    r.Bool(j, "isTalentButtonPressed", d.isTalentButtonPressed, "");
    r.OptionalString(j, "languageString", d.languageString, "");
    return Finish(r);
}

std::string SaveDocuments::WritePlayerData(const PlayerData& record) {
    JsonWriter w;
    WritePlayerData(record, w);
    return w.Text();
}

std::string SaveDocuments::WritePlayerItemData(const PlayerItemData& record) {
    JsonWriter w;
    WritePlayerItemData(record, w);
    return w.Text();
}

std::string SaveDocuments::WriteSettingsData(const SettingsData& record) {
    JsonWriter w;
    WriteSettingsData(record, w);
    return w.Text();
}
