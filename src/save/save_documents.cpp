/*
 * Turns the three save records into JSON text and back. Writing streams the fields into a
 * JsonWriter in a fixed order. Reading parses the whole text first and then copies members one at
 * a time through a Reader, which gathers the repair lines handed back in the DocumentReadResult.
 * Types are checked while members are copied; ranges and relations between fields are corrected
 * afterwards, since a well-formed number can still be useless to the game. Each item gets a Reader
 * of its own, so that its faults are told apart from those of the rest of the document.
 */
#include "save/save_documents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "items/loot_manager.h"
#include "progression/talents_manager.h"

using nlohmann::json;

namespace {

// ---- writing ----

void WriteItem(const Item& item, JsonWriter& w) {
    // The member names must match those in ReadItemMembers: a name that differs is not found on
    // reading, and the field silently keeps its constructed value.
    w.BeginObject();
    w.Key("stats");
    w.BeginArray();
    for (const ItemStat& stat : item.stats) {
        w.BeginObject();
        w.Key("statType");
        // The integer is what ends up in the save, so the numeric values of the enumerators belong
        // to the stored format. Renumbering them would change the meaning of existing records.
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
    // Not the same member as rerolledStatIndex above, despite the similar name; both are stored
    // and read back separately.
    w.Key("rerollStatIndex");
    w.Int(item.rerollStatIndex);
    w.Key("currentRerollCount");
    w.Int(item.currentRerollCount);
    w.EndObject();
}

// An empty optional becomes an explicit null instead of a missing member. OptionalString turns
// that null back into an empty optional.
void WriteOptionalString(const std::optional<std::string>& value, JsonWriter& w) {
    if (value) {
        w.String(*value);
    } else {
        w.Null();
    }
}

// ---- reading ----

// Collects every fault and repair. A member that cannot be read, or is out of its range, keeps the value of a
// newly constructed record (or a repaired one) and is named in a repair line; the other members are kept.
class Reader {
  public:
    // Holds a line for each fault as well as each repair. LoadDocument backs up the original text
    // whenever this list is not empty.
    std::vector<std::string> repairs;
    // Only ReadItem acts on this count, to decide whether an item is dropped. For the top-level
    // records a fault just leaves its line.
    int faults = 0;  // members that could not be read at all

    // After calling this, a caller must leave its output untouched, because the line says that the
    // constructed value is kept.
    void Fault(const std::string& path, const std::string& what) {
        ++faults;
        repairs.push_back(path + ": " + what + "; the constructed value is kept");
    }
    // Does not raise the fault count, so a repair inside an item, such as a null stats list, does
    // not cost the item.
    void Repair(const std::string& path, const std::string& what) { repairs.push_back(path + ": " + what); }

    // The member's value, or null when the object lacks it (the field then keeps its constructed value).
    static const json* Member(const json& object, const char* key) {
        // A member present with the value null gives a pointer to a JSON null, not nullptr. The
        // pointer leads into the parsed document and is good only as long as that document lives.
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // The path is a prefix: empty at the top level, ending in a dot inside an item. With
    // "equippedItems[2]." and "level" the repair line names equippedItems[2].level.
    void Int(const json& object, const char* key, int32_t& out, const std::string& path) {
        const json* v = Member(object, key);
        if (v != nullptr) IntValue(*v, out, path + key);
    }

    // Leaves `out` untouched when the value is no 32-bit integer.
    bool IntValue(const json& v, int32_t& out, const std::string& path) {
        // Every branch widens to 64 bits first, so that the range can be checked before the value
        // is narrowed.
        int64_t n = 0;
        // Must be tested before is_number_integer, which is true for unsigned values too. The
        // parser stores non-negative integers as unsigned, and one above the int64_t maximum would
        // turn negative if read as signed.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                Fault(path, "integer out of 32-bit range");
                return false;
            }
            n = static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            n = v.get<int64_t>();
        } else if (v.is_number_float()) {
            // Foreign writers sometimes emit whole numbers with a fraction; accept those exactly.
            const double d = v.get<double>();
            // The bound lets 2147483648 through in both signs, because -2147483648 is a valid
            // result; the positive one is refused by the check after the branches. So 3.0 is read
            // as 3, while 3.5 is a fault. The bound also keeps the cast to int64_t within range.
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 2147483648.0) {
                Fault(path, "expected a 32-bit integer");
                return false;
            }
            n = static_cast<int64_t>(d);
        } else {
            Fault(path, "expected a 32-bit integer");
            return false;
        }
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
            Fault(path, "integer out of 32-bit range");
            return false;
        }
        out = static_cast<int32_t>(n);
        return true;
    }

    // Returns true only when out was set. A missing member returns false without a fault, and a
    // whole number such as 5 is accepted as 5.0.
    bool Double(const json& object, const char* key, double& out, const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr) return false;
        if (!v->is_number()) {
            Fault(path + key, "expected a number");
            return false;
        }
        const double d = v->get<double>();
        if (!std::isfinite(d)) {
            Fault(path + key, "not a finite number");
            return false;
        }
        out = d;
        return true;
    }

    void Float(const json& object, const char* key, float& out, const std::string& path) {
        double d = out;
        if (!Double(object, key, d, path)) return;
        // A finite double can still be too large for a float: 1e39 passes the check in Double but
        // exceeds the float maximum of about 3.4e38. Converting it would be undefined behaviour,
        // so the check comes before the cast.
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            Fault(path + key, "number out of single-precision range");
            return;
        }
        out = static_cast<float>(d);
    }

    // Takes only true and false; a stored 0 or 1 is a fault and is not converted.
    void Bool(const json& object, const char* key, bool& out, const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr) return;
        if (!v->is_boolean()) {
            Fault(path + key, "expected true or false");
            return;
        }
        out = v->get<bool>();
    }

    // Returns true when out was set, which includes null having emptied it. A missing member or a
    // wrong type returns false, and String relies on that difference to recognise a null.
    bool OptionalString(const json& object, const char* key, std::optional<std::string>& out,
                        const std::string& path) {
        const json* v = Member(object, key);
        if (v == nullptr) return false;
        if (v->is_null()) {
            out.reset();
        } else if (v->is_string()) {
            out = v->get<std::string>();
        } else {
            Fault(path + key, "expected a string or null");
            return false;
        }
        return true;
    }

    void String(const json& object, const char* key, std::string& out, const std::string& path) {
        std::optional<std::string> value = out;
        if (!OptionalString(object, key, value, path)) return;
        // Null counts as a repair and not as a fault, so an item whose itemSpriteName is null is
        // kept with an empty name.
        if (!value) {
            Repair(path + key, "null read as an empty string");
            out.clear();
            return;
        }
        out = std::move(*value);
    }

    // An enumeration stored as its integer; false (with a fault) for values outside [0, count).
    template <typename E>
    bool Enum(const json& value, int32_t count, E& out, const std::string& path) {
        // Stricter than IntValue: a whole number written with a fraction, such as 2.0, is a fault
        // here.
        if (!value.is_number_integer()) {
            Fault(path, "expected an enumeration value");
            return false;
        }
        const int64_t n = value.get<int64_t>();
        // With a count of 5 the accepted values are 0 to 4. The check comes before the cast, so no
        // value outside the range reaches the enumeration.
        if (n < 0 || n >= count) {
            Fault(path, "enumeration value " + std::to_string(n) + " out of range");
            return false;
        }
        out = static_cast<E>(n);
        return true;
    }

    // An array member: nullptr when absent, null (read as empty) or not an array (a fault).
    const json* Array(const json& object, const char* key, const std::string& path) {
        // All three cases that give nullptr make the callers skip their loop, so whatever the
        // record held before stays. The elements themselves are not checked here; each caller does
        // that.
        const json* v = Member(object, key);
        if (v == nullptr) return nullptr;
        if (v->is_null()) {
            Repair(path + key, "null list read as empty");
            return nullptr;
        }
        if (!v->is_array()) {
            Fault(path + key, "expected an array");
            return nullptr;
        }
        return v;
    }

    // Clamps `field` into [minimum, maximum] with a repair line when it was outside.
    template <typename T>
    void Within(T& field, T minimum, T maximum, const std::string& path) {
        // Both limits are allowed values themselves. NaN would fail both comparisons and stay in
        // the field, so this relies on Double having refused non-finite numbers.
        if (field < minimum) {
            Repair(path, "value " + std::to_string(field) + " below " + std::to_string(minimum));
            field = minimum;
        } else if (field > maximum) {
            Repair(path, "value " + std::to_string(field) + " above " + std::to_string(maximum));
            field = maximum;
        }
    }
};

// Only text that is no JSON object at all is unreadable; everything inside it is salvaged member by member.
bool ParseObject(std::string_view text, json& out, DocumentReadResult& result) {
    // The last argument turns exceptions off: malformed text yields a discarded value instead of a
    // throw, which is why is_discarded has to be asked before anything else.
    out = json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        result.readable = false;
        result.error = "document: not valid JSON";
    } else if (!out.is_object()) {
        result.readable = false;
        result.error = "document: not a JSON object";
    }
    return result.readable;
}

// Moves the lines out, so the reader is finished after this call. The result stays readable
// however many members had faults.
DocumentReadResult Finish(Reader& reader) {
    DocumentReadResult result;
    result.repairs = std::move(reader.repairs);
    return result;
}

// Limits far above anything the game's rules reach in a lifetime of play, low enough that no arithmetic on
// them overflows: +1 on a counter, 5 x chapter in the level formulas, 1.1^level in the enemy health.
constexpr int32_t MAX_ITEM_LEVEL = 1000;
// Leaves more than 1.1 billion further increments before an int32_t would overflow at 2147483647.
constexpr int32_t COUNTER_LIMIT = 1000000000;
constexpr double CURRENCY_LIMIT = 1e30;  // sums of rewards stay finite

// Every talent point a player at the level cap has earned.
int32_t TalentPointLimit() {
    // Starts at level 2 because level 1 is where a new player begins; with the cap at 50 the sum
    // has 49 terms.
    int32_t total = 0;
    for (int level = 2; level <= PlayerData::MAX_LEVEL; ++level)
        total += TalentsManager::GetTalentPointsEarned(level);
    return total;
}

// A bow's first two stats are its base damage pair; the derivation and the popups rely on that.
void RepairBowBaseDamage(Item& item, const std::string& path, Reader& reader) {
    if (item.itemType != ItemType::BOW) return;
    // Presence and order both count: the minimum must be at index 0 and the maximum at index 1.
    // The size test comes first so that the two indexes exist.
    if (item.stats.size() >= 2 && item.stats[0].statType == StatType::BaseMinDamage &&
        item.stats[1].statType == StatType::BaseMaxDamage)
        return;
    std::vector<ItemStat> rebuilt;
    // A value that is merely in the wrong place is kept. A missing one is computed from level,
    // rarity and upgrade count, so ReadItem must have corrected those three before it calls this.
    for (StatType type : {StatType::BaseMinDamage, StatType::BaseMaxDamage}) {
        auto found = std::find_if(item.stats.begin(), item.stats.end(),
                                  [type](const ItemStat& s) { return s.statType == type; });
        const double value = found != item.stats.end() ? found->value
                                                       : LootManager::CalculateValueFromLevel(
                                                             type, item.level, item.itemRarity,
                                                             item.currentUpgradeCount, 0.0, item.itemType);
        rebuilt.emplace_back(type, value);
    }
    // The other stats follow in their old order, and further copies of the two base types are
    // dropped. A list of some other stat, maximum 9 and minimum 4 becomes minimum 4, maximum 9 and
    // then the other stat.
    for (const ItemStat& s : item.stats) {
        if (s.statType != StatType::BaseMinDamage && s.statType != StatType::BaseMaxDamage)
            rebuilt.push_back(s);
    }
    item.stats = std::move(rebuilt);
    // The stats may have moved, so the stored index could now point at a different one; -1 stands
    // for no stat.
    item.rerolledStatIndex = -1;
    reader.Repair(path + "stats", "bow without its base damage pair; pair restored");
}

// Only copies members and notes problems; ReadItem then decides whether the item stays and
// corrects its ranges. A missing member is no fault, so a sparse item is read with constructed
// values for the rest.
void ReadItemMembers(const json& j, const std::string& path, Item& item, Reader& r) {
    if (const json* stats = r.Array(j, "stats", path)) {
        for (size_t i = 0; i < stats->size(); ++i) {
            const json& s = (*stats)[i];
            const std::string statPath = path + "stats[" + std::to_string(i) + "].";
            if (!s.is_object()) {
                r.Fault(statPath, "expected a stat object");
                // The fault already means that the item will be dropped. Going on with the
                // remaining stats lets their problems be named in the same load.
                continue;
            }
            ItemStat stat;
            if (const json* type = Reader::Member(s, "statType"))
                r.Enum(*type, STAT_TYPE_COUNT, stat.statType, statPath + "statType");
            r.Double(s, "value", stat.value, statPath);
            item.stats.push_back(stat);
        }
    }
    r.Int(j, "level", item.level, path);
    r.String(j, "itemSpriteName", item.itemSpriteName, path);
    if (const json* type = Reader::Member(j, "itemType"))
        r.Enum(*type, ITEM_TYPE_COUNT, item.itemType, path + "itemType");
    if (const json* rarity = Reader::Member(j, "itemRarity"))
        r.Enum(*rarity, ITEM_RARITY_COUNT, item.itemRarity, path + "itemRarity");
    r.Int(j, "rerolledStatIndex", item.rerolledStatIndex, path);
    r.Int(j, "currentUpgradeCount", item.currentUpgradeCount, path);
    r.Bool(j, "isRerolled", item.isRerolled, path);
    r.Int(j, "rerollStatIndex", item.rerollStatIndex, path);
    r.Int(j, "currentRerollCount", item.currentRerollCount, path);
}

// One item; null (with a repair line naming it) when any of its members cannot be read, so that one bad
// item costs only itself.
ItemPtr ReadItem(const json& j, const std::string& path, Reader& r) {
    // Callers pass a path that ends in a dot; an empty one would make the length wrap around.
    const std::string name = path.substr(0, path.size() - 1);  // without the trailing dot
    if (!j.is_object()) {
        r.Repair(name, "not an item object; dropped");
        return nullptr;
    }
    auto item = std::make_shared<Item>();
    // The fault count only grows, so sharing r would make one bad item cause every later one to be
    // dropped.
    Reader own;
    ReadItemMembers(j, path, *item, own);
    if (own.faults > 0) {
        // The item's own lines go in first, so that the reason stands before the line that reports
        // the drop.
        r.repairs.insert(r.repairs.end(), own.repairs.begin(), own.repairs.end());
        r.Repair(name, "item dropped");
        return nullptr;
    }
    r.repairs.insert(r.repairs.end(), own.repairs.begin(), own.repairs.end());

    // Settled before RepairBowBaseDamage runs, since that may compute damage from the rarity.
    if (item->itemRarity == ItemRarity::RANDOM) {
        r.Repair(path + "itemRarity", "RANDOM is not a rarity of an item; read as COMMON");
        item->itemRarity = ItemRarity::COMMON;
    }
    // Clamped, not dropped: a level of 0 becomes 1 and a level of 5000 becomes 1000.
    r.Within(item->level, 1, MAX_ITEM_LEVEL, path + "level");
    r.Within(item->currentUpgradeCount, 0, Item::MAX_UPGRADE, path + "currentUpgradeCount");
    r.Within(item->currentRerollCount, 0, COUNTER_LIMIT, path + "currentRerollCount");
    // Has to come before the index check below, because it can change the number of stats.
    RepairBowBaseDamage(*item, path, r);
    // With three stats the valid indexes are 0 to 2, besides -1 for none. The cast keeps the
    // comparison signed; against a size_t, -1 would convert to a huge number and be taken for out
    // of range.
    if (item->rerolledStatIndex < -1 || item->rerolledStatIndex >= static_cast<int32_t>(item->stats.size())) {
        r.Repair(path + "rerolledStatIndex", "no such stat; read as -1");
        item->rerolledStatIndex = -1;
    }
    return item;
}

}  // namespace

// ---- PlayerData ----

void SaveDocuments::WritePlayerData(const PlayerData& d, JsonWriter& w) {
    // The writer may still hold an earlier document, since SaveLoadManager uses one writer for all
    // three.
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
    // Entries carry no names: position i belongs to the talent numbered i, so reordering Talents
    // would move the points in existing saves.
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
    // Written as a float because the field is one. Widened to double, a float holding 3.05 is
    // about 3.04999995, and that would show in the text.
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

// Copies all members first and corrects ranges afterwards, so constructed values pass through the
// same limits as stored ones. An unreadable currentLevel, for example, stays at 0 after its fault
// and is then raised to 1, which gives two repair lines.
DocumentReadResult SaveDocuments::ReadPlayerData(std::string_view text, PlayerData& d) {
    DocumentReadResult parsed;
    json j;
    if (!ParseObject(text, j, parsed)) return parsed;
    Reader r;
    // Top-level members are named in repair lines without a prefix.
    const std::string p;
    r.Int(j, "currentLevel", d.currentLevel, p);
    r.OptionalString(j, "resetVersion", d.resetVersion, p);
    r.Double(j, "currentXp", d.currentXp, p);
    r.Int(j, "gems", d.gems, p);
    r.Double(j, "gold", d.gold, p);
    r.Double(j, "shards", d.shards, p);
    r.Int(j, "unSpentTalentPoints", d.unSpentTalentPoints, p);
    if (const json* points = r.Array(j, "talentPoints", p)) {
        // A wrong length costs no points that can be matched by position. With seven talents and
        // five stored entries, entries 0 to 4 are read and 5 and 6 keep their 0.
        if (points->size() != d.talentPoints.size()) {
            r.Repair("talentPoints", "expected " + std::to_string(d.talentPoints.size()) +
                                         " entries, found " + std::to_string(points->size()) +
                                         "; missing ones read as 0, extra ones dropped");
        }
        for (size_t i = 0; i < std::min(points->size(), d.talentPoints.size()); ++i)
            r.IntValue((*points)[i], d.talentPoints[i], "talentPoints[" + std::to_string(i) + "]");
    }
    r.Int(j, "currentStage", d.currentStage, p);
    r.Int(j, "currentChapter", d.currentChapter, p);
    r.Int(j, "maxChapter", d.maxChapter, p);
    r.Int(j, "lastChapterRepeatCount", d.lastChapterRepeatCount, p);
    if (const json* relics = r.Array(j, "relicList", p)) {
        for (size_t i = 0; i < relics->size(); ++i) {
            Relic relic{};
            const std::string path = "relicList[" + std::to_string(i) + "]";
            if (r.Enum((*relics)[i], static_cast<int32_t>(Relic::count), relic, path)) {
                // Appends, so a record that is not newly constructed would keep its old relics in
                // front. After a dropped relic the later ones move up one place.
                d.relicList.push_back(relic);
            } else {
                r.Repair(path, "relic dropped");
            }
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

    // Values the rest of the game cannot work with are set to the nearest safe value.
    r.Within(d.currentLevel, 1, PlayerData::MAX_LEVEL, "currentLevel");
    // Reaching 12 means a level-up, so valid values run from 0 up to but not including 12. Others
    // are reset, not clamped: 11.9 stays, while 12.5 becomes 0.
    if (d.currentXp < 0.0 || d.currentXp >= PlayerData::XP_PER_LEVEL) {
        r.Repair("currentXp", "value " + std::to_string(d.currentXp) + " is no experience toward a level");
        d.currentXp = 0.0;
    }
    // Needs the level already clamped: a stored level of 80 is 50 by now, and its experience is
    // cleared too.
    if (d.currentLevel == PlayerData::MAX_LEVEL && d.currentXp != 0.0) {
        r.Repair("currentXp", "experience at the level cap");
        d.currentXp = 0.0;
    }
    // The upper limit is the type's own maximum, so only negative amounts are changed.
    r.Within(d.gems, 0, std::numeric_limits<int32_t>::max(), "gems");
    r.Within(d.gold, 0.0, CURRENCY_LIMIT, "gold");
    r.Within(d.shards, 0.0, CURRENCY_LIMIT, "shards");
    // One limit serves both the unspent points and each single talent.
    const int32_t talentLimit = TalentPointLimit();
    r.Within(d.unSpentTalentPoints, 0, talentLimit, "unSpentTalentPoints");
    for (size_t i = 0; i < d.talentPoints.size(); ++i)
        r.Within(d.talentPoints[i], 0, talentLimit, "talentPoints[" + std::to_string(i) + "]");
    // Reset to the first stage and not clamped to the nearest one: 25 becomes 1, not 20.
    if (d.currentStage < 1 || d.currentStage > 20) {
        r.Repair("currentStage", "value " + std::to_string(d.currentStage) + " is no stage; read as 1");
        d.currentStage = 1;
    }
    r.Within(d.maxChapter, 1, PlayerData::MAX_CHAPTER, "maxChapter");
    r.Within(d.currentChapter, 1, PlayerData::MAX_CHAPTER, "currentChapter");
    // Compared only after both chapters are in range. The current chapter is lowered and
    // maxChapter is not raised, so a bad value unlocks nothing: 12 with a maxChapter of 8 becomes
    // 8.
    if (d.currentChapter > d.maxChapter) {
        r.Repair("currentChapter", "above maxChapter");
        d.currentChapter = d.maxChapter;
    }
    // The marker -1.0 must get past this check. A document without the member is caught as well,
    // since the constructed value is 0.0.
    if (d.currentHp <= 0.0 && d.currentHp != -1.0) {
        r.Repair("currentHp", "no health to start a stage with; read as full health");
        d.currentHp = -1.0;
    }
    r.Within(d.lastChapterRepeatCount, 0, COUNTER_LIMIT, "lastChapterRepeatCount");
    r.Within(d.stageBeaten, 0, COUNTER_LIMIT, "stageBeaten");
    r.Within(d.lastRatePopUpShowed, 0, COUNTER_LIMIT, "lastRatePopUpShowed");
    // The upper limit comes to 10030 with MAX_CHAPTER at 1000.
    r.Within(d.maxStageReached, 0, 10 * (PlayerData::MAX_CHAPTER + 1) + 20, "maxStageReached");
    r.Within(d.unseenItemCount, 0, COUNTER_LIMIT, "unseenItemCount");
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
            // An empty slot has to be written, because an item's position in this array says which
            // slot it is in.
            w.Null();
        }
    }
    w.EndArray();
    w.Key("inventoryItems");
    w.BeginArray();
    for (const ItemPtr& item : d.inventoryItems) {
        // Inventory entries need no fixed position, so a null pointer is simply left out.
        if (item) WriteItem(*item, w);
    }
    w.EndArray();
    w.EndObject();
}

// Reads the slots, then the inventory, and looks at the bow slot last, because a replacement bow
// may come from either list.
DocumentReadResult SaveDocuments::ReadPlayerItemData(std::string_view text, PlayerItemData& d) {
    DocumentReadResult parsed;
    json j;
    if (!ParseObject(text, j, parsed)) return parsed;
    Reader r;
    // Emptied only once the text has parsed, so that unreadable text leaves the record as it was.
    d.equippedItems = {};
    d.inventoryItems.clear();
    // Held back until the stored inventory is read, so that its entries go in first in their
    // stored order.
    std::vector<ItemPtr> misplaced;
    if (const json* slots = r.Array(j, "equippedItems", "")) {
        if (slots->size() != d.equippedItems.size()) {
            r.Repair("equippedItems", "expected " + std::to_string(d.equippedItems.size()) +
                                          " slots, found " + std::to_string(slots->size()));
        }
        for (size_t i = 0; i < slots->size(); ++i) {
            const json& slot = (*slots)[i];
            // Null is the normal form of an empty slot and needs no repair line.
            if (slot.is_null()) continue;
            const std::string path = "equippedItems[" + std::to_string(i) + "].";
            ItemPtr item = ReadItem(slot, path, r);
            if (!item) continue;
            // A slot's index is the integer of the item type it takes. An item of type 3 found at
            // position 1 goes to the inventory, and slot 1 stays empty.
            if (static_cast<size_t>(item->itemType) != i) {
                r.Repair(path + "itemType", "item in the slot of another type; moved to the inventory");
                misplaced.push_back(item);
            } else {
                d.equippedItems[i] = item;
            }
        }
    }
    if (const json* inventory = r.Array(j, "inventoryItems", "")) {
        for (size_t i = 0; i < inventory->size(); ++i) {
            const json& entry = (*inventory)[i];
            // Unlike a null slot this is reported, since WritePlayerItemData puts no nulls into
            // the inventory.
            if (entry.is_null()) {
                r.Repair("inventoryItems[" + std::to_string(i) + "]", "null item dropped");
                continue;
            }
            ItemPtr item = ReadItem(entry, "inventoryItems[" + std::to_string(i) + "].", r);
            if (item) d.inventoryItems.push_back(item);
        }
    }

    for (const ItemPtr& item : misplaced) d.AddItemToInventory(item);
    // A reference, so the assignments below fill the slot in the record itself.
    ItemPtr& bowSlot = d.equippedItems[static_cast<size_t>(ItemType::BOW)];
    if (!bowSlot) {
        // Takes the first bow in list order, which may be one that was just moved out of a wrong
        // slot. The lambda can dereference each item because null ones were kept out above.
        auto bow = std::find_if(d.inventoryItems.begin(), d.inventoryItems.end(),
                                [](const ItemPtr& item) { return item->itemType == ItemType::BOW; });
        if (bow != d.inventoryItems.end()) {
            r.Repair("equippedItems[0]", "empty bow slot; the best inventory bow is equipped");
            // The pointer is copied before the erase, which removes the element and invalidates
            // the iterator.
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
    // A language that is not set is stored as null and comes back as an empty optional.
    WriteOptionalString(d.languageString, w);
    w.EndObject();
}

// Booleans and one optional string have no range to correct, so this ends after the type checks.
DocumentReadResult SaveDocuments::ReadSettingsData(std::string_view text, SettingsData& d) {
    DocumentReadResult parsed;
    json j;
    if (!ParseObject(text, j, parsed)) return parsed;
    Reader r;
    r.Bool(j, "isSoundOn", d.isSoundOn, "");
    r.Bool(j, "isMusicOn", d.isMusicOn, "");
    r.Bool(j, "isItemButtonPressed", d.isItemButtonPressed, "");
    r.Bool(j, "isTalentButtonPressed", d.isTalentButtonPressed, "");
    r.OptionalString(j, "languageString", d.languageString, "");
    return Finish(r);
}

// The three text forms below make their own writer and call the overloads above, so both forms
// share one member list.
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
