#include "save/save_documents.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "items/loot_manager.h"
#include "progression/talents_manager.h"

using nlohmann::json;

namespace {

// ---- reading values ----

// Collects every fault and repair. A member that cannot be read, or is out of its range, keeps the value of a
// newly constructed record (or a repaired one) and is named in a repair line; the other members are kept.
// Each reader takes the member's value and its path, the name that repair lines give it.
class Reader {
  public:
    std::vector<std::string> repairs;
    int faults = 0;  // members that could not be read at all
    /// Items read from the slot of another type, set aside until the inventory is read.
    std::vector<ItemPtr> misplaced;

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
    static const json* Find(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Leaves `out` untouched when the value is no 32-bit integer.
    bool Int(const json& v, int32_t& out, const std::string& path) {
        int64_t n = 0;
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

    bool Double(const json& v, double& out, const std::string& path) {
        if (!v.is_number()) {
            Fault(path, "expected a number");
            return false;
        }
        const double d = v.get<double>();
        if (!std::isfinite(d)) {
            Fault(path, "not a finite number");
            return false;
        }
        out = d;
        return true;
    }

    void Float(const json& v, float& out, const std::string& path) {
        double d = out;
        if (!Double(v, d, path)) return;
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            Fault(path, "number out of single-precision range");
            return;
        }
        out = static_cast<float>(d);
    }

    void Bool(const json& v, bool& out, const std::string& path) {
        if (!v.is_boolean()) {
            Fault(path, "expected true or false");
            return;
        }
        out = v.get<bool>();
    }

    bool OptionalString(const json& v, std::optional<std::string>& out, const std::string& path) {
        if (v.is_null()) {
            out.reset();
        } else if (v.is_string()) {
            out = v.get<std::string>();
        } else {
            Fault(path, "expected a string or null");
            return false;
        }
        return true;
    }

    void String(const json& v, std::string& out, const std::string& path) {
        std::optional<std::string> value = out;
        if (!OptionalString(v, value, path)) return;
        if (!value) {
            Repair(path, "null read as an empty string");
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

    // A list: null when it is null (read as empty) or not an array (a fault).
    const json* Array(const json& v, const std::string& path) {
        if (v.is_null()) {
            Repair(path, "null list read as empty");
            return nullptr;
        }
        if (!v.is_array()) {
            Fault(path, "expected an array");
            return nullptr;
        }
        return &v;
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

// ---- member tables ----

// One member of a stored document: its key, how the record's field is written and read, and the repair that
// sets a value the game cannot work with to the nearest safe one. Members are written in table order, read
// by key (an absent one keeps its constructed value) and, once all are read, repaired in table order.
template <typename Record>
struct Member {
    const char* key;
    std::function<void(const Record&, JsonWriter&)> write;
    std::function<void(const json& value, Record&, Reader&, const std::string& path)> read;
    std::function<void(Record&, Reader&, const std::string& path)> repair;
};

template <typename Record>
using Members = std::vector<Member<Record>>;

template <typename Record>
void WriteMembers(const Record& record, const Members<Record>& members, JsonWriter& w) {
    w.BeginObject();
    for (const Member<Record>& member : members) {
        w.Key(member.key);
        member.write(record, w);
    }
    w.EndObject();
}

// `prefix` is the object's own path ("inventoryItems[2]."), "" for a document.
template <typename Record>
void ReadMembers(const json& object, Record& record, const Members<Record>& members, Reader& r,
                 const std::string& prefix) {
    for (const Member<Record>& member : members)
        if (const json* value = Reader::Find(object, member.key))
            member.read(*value, record, r, prefix + member.key);
}

template <typename Record>
void RepairMembers(Record& record, const Members<Record>& members, Reader& r, const std::string& prefix) {
    for (const Member<Record>& member : members)
        if (member.repair) member.repair(record, r, prefix + member.key);
}

// The repair of one field. It may read the rest of the record, repaired up to its own member, and a bound
// between two members may set the earlier one. A rule written as a lambda takes its types from the field.
template <typename Record, typename T>
using Rule =
    std::type_identity_t<std::function<void(T& value, Record& record, Reader& r, const std::string& path)>>;

// A row's repair: `rule` applied to the row's field.
template <typename Record, typename T>
std::function<void(Record&, Reader&, const std::string&)> OnField(T Record::*field, Rule<Record, T> rule) {
    if (!rule) return nullptr;
    return [field, rule](Record& d, Reader& r, const std::string& path) { rule(d.*field, d, r, path); };
}

// The rule of a value that must lie in [minimum, maximum].
template <typename T>
auto Within(T minimum, T maximum) {
    return [minimum, maximum](T& value, auto& /*record*/, Reader& r, const std::string& path) {
        r.Within(value, minimum, maximum, path);
    };
}

template <typename Record>
Member<Record> Int(const char* key, int32_t Record::*field, Rule<Record, int32_t> rule = nullptr) {
    return {
        key, [field](const Record& d, JsonWriter& w) { w.Int(d.*field); },
        [field](const json& v, Record& d, Reader& r, const std::string& path) { r.Int(v, d.*field, path); },
        OnField(field, std::move(rule))};
}

template <typename Record>
Member<Record> Double(const char* key, double Record::*field, Rule<Record, double> rule = nullptr) {
    return {key, [field](const Record& d, JsonWriter& w) { w.Double(d.*field); },
            [field](const json& v, Record& d, Reader& r, const std::string& path) {
                r.Double(v, d.*field, path);
            },
            OnField(field, std::move(rule))};
}

template <typename Record>
Member<Record> Float(const char* key, float Record::*field) {
    return {
        key, [field](const Record& d, JsonWriter& w) { w.Float(d.*field); },
        [field](const json& v, Record& d, Reader& r, const std::string& path) { r.Float(v, d.*field, path); },
        nullptr};
}

template <typename Record>
Member<Record> Bool(const char* key, bool Record::*field) {
    return {
        key, [field](const Record& d, JsonWriter& w) { w.Bool(d.*field); },
        [field](const json& v, Record& d, Reader& r, const std::string& path) { r.Bool(v, d.*field, path); },
        nullptr};
}

// A string that may be null; null reads as an empty string, with a repair line.
template <typename Record>
Member<Record> String(const char* key, std::string Record::*field) {
    return {key, [field](const Record& d, JsonWriter& w) { w.String(d.*field); },
            [field](const json& v, Record& d, Reader& r, const std::string& path) {
                r.String(v, d.*field, path);
            },
            nullptr};
}

// A string or null, both kept as they are.
template <typename Record>
Member<Record> OptionalString(const char* key, std::optional<std::string> Record::*field) {
    return {key,
            [field](const Record& d, JsonWriter& w) {
                if (d.*field) {
                    w.String(*(d.*field));
                } else {
                    w.Null();
                }
            },
            [field](const json& v, Record& d, Reader& r, const std::string& path) {
                r.OptionalString(v, d.*field, path);
            },
            nullptr};
}

// An enumeration stored as its integer, one of [0, count).
template <typename Record, typename E>
Member<Record> Enum(const char* key, E Record::*field, int32_t count, Rule<Record, E> rule = nullptr) {
    return {key, [field](const Record& d, JsonWriter& w) { w.Int(static_cast<int32_t>(d.*field)); },
            [field, count](const json& v, Record& d, Reader& r, const std::string& path) {
                r.Enum(v, count, d.*field, path);
            },
            OnField(field, std::move(rule))};
}

// A list of integers of fixed length; each entry is repaired by `rule`, named "key[i]".
template <typename Record, size_t N>
Member<Record> IntArray(const char* key, std::array<int32_t, N> Record::*field, Rule<Record, int32_t> rule) {
    return {key,
            [field](const Record& d, JsonWriter& w) {
                w.BeginArray();
                for (int32_t value : d.*field) w.Int(value);
                w.EndArray();
            },
            [field](const json& v, Record& d, Reader& r, const std::string& path) {
                const json* list = r.Array(v, path);
                if (list == nullptr) return;
                if (list->size() != N) {
                    r.Repair(path, "expected " + std::to_string(N) + " entries, found " +
                                       std::to_string(list->size()) +
                                       "; missing ones read as 0, extra ones dropped");
                }
                for (size_t i = 0; i < std::min(list->size(), N); ++i)
                    r.Int((*list)[i], (d.*field)[i], path + "[" + std::to_string(i) + "]");
            },
            [field, rule](Record& d, Reader& r, const std::string& path) {
                for (size_t i = 0; i < N; ++i)
                    rule((d.*field)[i], d, r, path + "[" + std::to_string(i) + "]");
            }};
}

// Relics in the order taken; an entry that names no relic is dropped.
template <typename Record>
Member<Record> RelicList(const char* key, std::vector<Relic> Record::*field) {
    return {key,
            [field](const Record& d, JsonWriter& w) {
                w.BeginArray();
                for (Relic relic : d.*field) w.Int(static_cast<int32_t>(relic));
                w.EndArray();
            },
            [field](const json& v, Record& d, Reader& r, const std::string& path) {
                const json* list = r.Array(v, path);
                if (list == nullptr) return;
                for (size_t i = 0; i < list->size(); ++i) {
                    Relic relic{};
                    const std::string entry = path + "[" + std::to_string(i) + "]";
                    if (r.Enum((*list)[i], static_cast<int32_t>(Relic::count), relic, entry)) {
                        (d.*field).push_back(relic);
                    } else {
                        r.Repair(entry, "relic dropped");
                    }
                }
            },
            nullptr};
}

// Limits far above anything the game's rules reach in a lifetime of play, low enough that no arithmetic on
// them overflows: +1 on a counter, 5 x chapter in the level formulas, 1.1^level in the enemy health.
constexpr int32_t MAX_ITEM_LEVEL = 1000;
// Leaves more than 1.1 billion further increments before an int32_t would overflow at 2147483647.
constexpr int32_t COUNTER_LIMIT = 1000000000;
constexpr double CURRENCY_LIMIT = 1e30;  // sums of rewards stay finite

// ---- the item ----

const Members<ItemStat> STAT = {
    Enum("statType", &ItemStat::statType, STAT_TYPE_COUNT),
    Double("value", &ItemStat::value),
};

// An item's stats; an entry that is no object is skipped, and a bad member keeps its constructed value.
Member<Item> Stats(const char* key, std::vector<ItemStat> Item::*field) {
    return {key,
            [field](const Item& item, JsonWriter& w) {
                w.BeginArray();
                for (const ItemStat& stat : item.*field) WriteMembers(stat, STAT, w);
                w.EndArray();
            },
            [field](const json& v, Item& item, Reader& r, const std::string& path) {
                const json* list = r.Array(v, path);
                if (list == nullptr) return;
                for (size_t i = 0; i < list->size(); ++i) {
                    const json& entry = (*list)[i];
                    const std::string statPath = path + "[" + std::to_string(i) + "].";
                    if (!entry.is_object()) {
                        r.Fault(statPath, "expected a stat object");
                        continue;
                    }
                    ItemStat stat;
                    ReadMembers(entry, stat, STAT, r, statPath);
                    (item.*field).push_back(stat);
                }
            },
            nullptr};
}

void ARarityOfAnItem(ItemRarity& rarity, Item& /*item*/, Reader& r, const std::string& path) {
    if (rarity == ItemRarity::RANDOM) {
        r.Repair(path, "RANDOM is not a rarity of an item; read as COMMON");
        rarity = ItemRarity::COMMON;
    }
}

const Members<Item> ITEM = {
    Stats("stats", &Item::stats),
    Int("level", &Item::level, Within(1, MAX_ITEM_LEVEL)),
    String("itemSpriteName", &Item::itemSpriteName),
    Enum("itemType", &Item::itemType, ITEM_TYPE_COUNT),
    Enum("itemRarity", &Item::itemRarity, ITEM_RARITY_COUNT, ARarityOfAnItem),
    Int("rerolledStatIndex", &Item::rerolledStatIndex),
    Int("currentUpgradeCount", &Item::currentUpgradeCount, Within(0, Item::MAX_UPGRADE)),
    Bool("isRerolled", &Item::isRerolled),
    Int("rerollStatIndex", &Item::rerollStatIndex),
    Int("currentRerollCount", &Item::currentRerollCount, Within(0, COUNTER_LIMIT)),
};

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

// One item; null (with a repair line naming it) when any of its members cannot be read, so that one bad
// item costs only itself. The bounds between its members are kept once each member is in its range.
ItemPtr ReadItem(const json& j, const std::string& path, Reader& r) {
    const std::string name = path.substr(0, path.size() - 1);  // without the trailing dot
    if (!j.is_object()) {
        r.Repair(name, "not an item object; dropped");
        return nullptr;
    }
    auto item = std::make_shared<Item>();
    Reader own;
    ReadMembers(j, *item, ITEM, own, path);
    if (own.faults > 0) {
        r.repairs.insert(r.repairs.end(), own.repairs.begin(), own.repairs.end());
        r.Repair(name, "item dropped");
        return nullptr;
    }
    r.repairs.insert(r.repairs.end(), own.repairs.begin(), own.repairs.end());

    RepairMembers(*item, ITEM, r, path);
    RepairBowBaseDamage(*item, path, r);
    if (item->rerolledStatIndex < -1 || item->rerolledStatIndex >= static_cast<int32_t>(item->stats.size())) {
        r.Repair(path + "rerolledStatIndex", "no such stat; read as -1");
        item->rerolledStatIndex = -1;
    }
    return item;
}

// ---- the progress record ----

// Every talent point a player at the level cap has earned.
int32_t TalentPointLimit() {
    static const int32_t limit = [] {
        int32_t total = 0;
        for (int level = 2; level <= PlayerData::MAX_LEVEL; ++level)
            total += TalentsManager::GetTalentPointsEarned(level);
        return total;
    }();
    return limit;
}

void WithinTalentPointLimit(int32_t& points, PlayerData& /*d*/, Reader& r, const std::string& path) {
    r.Within(points, 0, TalentPointLimit(), path);
}

// Experience toward the next level, of which a player at the level cap has none.
void ExperienceTowardALevel(double& xp, PlayerData& d, Reader& r, const std::string& path) {
    if (xp < 0.0 || xp >= PlayerData::XP_PER_LEVEL) {
        r.Repair(path, "value " + std::to_string(xp) + " is no experience toward a level");
        xp = 0.0;
    }
    if (d.currentLevel == PlayerData::MAX_LEVEL && xp != 0.0) {
        r.Repair(path, "experience at the level cap");
        xp = 0.0;
    }
}

void AStageOfAChapter(int32_t& stage, PlayerData& /*d*/, Reader& r, const std::string& path) {
    if (stage < 1 || stage > 20) {
        r.Repair(path, "value " + std::to_string(stage) + " is no stage; read as 1");
        stage = 1;
    }
}

// The highest chapter reached, then the current one, which it bounds.
void ChaptersReached(int32_t& maxChapter, PlayerData& d, Reader& r, const std::string& path) {
    r.Within(maxChapter, 1, PlayerData::MAX_CHAPTER, path);
    r.Within(d.currentChapter, 1, PlayerData::MAX_CHAPTER, "currentChapter");
    if (d.currentChapter > maxChapter) {
        r.Repair("currentChapter", "above maxChapter");
        d.currentChapter = maxChapter;
    }
}

// -1 is full health; any other health must be above 0.
void HealthToStartAStageWith(double& hp, PlayerData& /*d*/, Reader& r, const std::string& path) {
    if (hp <= 0.0 && hp != -1.0) {
        r.Repair(path, "no health to start a stage with; read as full health");
        hp = -1.0;
    }
}

using P = PlayerData;
const Members<PlayerData> PROGRESS = {
    Int("currentLevel", &P::currentLevel, Within(1, P::MAX_LEVEL)),
    OptionalString("resetVersion", &P::resetVersion),
    Double("currentXp", &P::currentXp, ExperienceTowardALevel),
    Int("gems", &P::gems, Within(0, std::numeric_limits<int32_t>::max())),
    Double("gold", &P::gold, Within(0.0, CURRENCY_LIMIT)),
    Double("shards", &P::shards, Within(0.0, CURRENCY_LIMIT)),
    Int("unSpentTalentPoints", &P::unSpentTalentPoints, WithinTalentPointLimit),
    IntArray("talentPoints", &P::talentPoints, WithinTalentPointLimit),
    Int("currentStage", &P::currentStage, AStageOfAChapter),
    Int("currentChapter", &P::currentChapter),  // repaired with maxChapter, its bound
    Int("maxChapter", &P::maxChapter, ChaptersReached),
    Int("lastChapterRepeatCount", &P::lastChapterRepeatCount, Within(0, COUNTER_LIMIT)),
    RelicList("relicList", &P::relicList),
    Double("currentHp", &P::currentHp, HealthToStartAStageWith),
    Bool("isRewardedResurrectionUsed", &P::isRewardedResurrectionUsed),
    Float("time", &P::time),
    Bool("isCraftItemButtonPressed", &P::isCraftItemButtonPressed),
    Int("stageBeaten", &P::stageBeaten, Within(0, COUNTER_LIMIT)),
    Bool("isRated", &P::isRated),
    Bool("isFirstOpen", &P::isFirstOpen),
    Int("lastRatePopUpShowed", &P::lastRatePopUpShowed, Within(0, COUNTER_LIMIT)),
    Int("maxStageReached", &P::maxStageReached, Within(0, 10 * (P::MAX_CHAPTER + 1) + 20)),
    Float("installVersion", &P::installVersion),
    Int("unseenItemCount", &P::unseenItemCount, Within(0, COUNTER_LIMIT)),
};

// ---- the item store ----

// The equipment slots in type order, an empty one null. An item found in the slot of another type is set
// aside for the inventory.
Member<PlayerItemData> Slots(const char* key, EquipmentSet PlayerItemData::*field) {
    return {key,
            [field](const PlayerItemData& d, JsonWriter& w) {
                w.BeginArray();
                for (const ItemPtr& item : d.*field) {
                    if (item) {
                        WriteMembers(*item, ITEM, w);
                    } else {
                        w.Null();
                    }
                }
                w.EndArray();
            },
            [field](const json& v, PlayerItemData& d, Reader& r, const std::string& path) {
                const json* slots = r.Array(v, path);
                if (slots == nullptr) return;
                EquipmentSet& equipped = d.*field;
                if (slots->size() != equipped.size()) {
                    r.Repair(path, "expected " + std::to_string(equipped.size()) + " slots, found " +
                                       std::to_string(slots->size()));
                }
                for (size_t i = 0; i < slots->size(); ++i) {
                    const json& slot = (*slots)[i];
                    if (slot.is_null()) continue;
                    const std::string itemPath = path + "[" + std::to_string(i) + "].";
                    ItemPtr item = ReadItem(slot, itemPath, r);
                    if (!item) continue;
                    if (static_cast<size_t>(item->itemType) != i) {
                        r.Repair(itemPath + "itemType",
                                 "item in the slot of another type; moved to the inventory");
                        r.misplaced.push_back(item);
                    } else {
                        equipped[i] = item;
                    }
                }
            },
            nullptr};
}

// The inventory in stored order; null entries are dropped.
Member<PlayerItemData> Inventory(const char* key, std::vector<ItemPtr> PlayerItemData::*field) {
    return {key,
            [field](const PlayerItemData& d, JsonWriter& w) {
                w.BeginArray();
                for (const ItemPtr& item : d.*field) {
                    if (item) WriteMembers(*item, ITEM, w);
                }
                w.EndArray();
            },
            [field](const json& v, PlayerItemData& d, Reader& r, const std::string& path) {
                const json* list = r.Array(v, path);
                if (list == nullptr) return;
                for (size_t i = 0; i < list->size(); ++i) {
                    const json& entry = (*list)[i];
                    const std::string entryPath = path + "[" + std::to_string(i) + "]";
                    if (entry.is_null()) {
                        r.Repair(entryPath, "null item dropped");
                        continue;
                    }
                    ItemPtr item = ReadItem(entry, entryPath + ".", r);
                    if (item) (d.*field).push_back(item);
                }
            },
            nullptr};
}

const Members<PlayerItemData> ITEM_STORE = {
    Slots("equippedItems", &PlayerItemData::equippedItems),
    Inventory("inventoryItems", &PlayerItemData::inventoryItems),
};

// A store read from text holds only what the text holds.
void StartItemStore(PlayerItemData& d, Reader& /*r*/) {
    d.equippedItems = {};
    d.inventoryItems.clear();
}

// Misplaced items join the inventory, and the bow slot is never empty.
void FinishItemStore(PlayerItemData& d, Reader& r) {
    for (const ItemPtr& item : r.misplaced) d.AddItemToInventory(item);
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
}

// ---- the settings ----

using S = SettingsData;
const Members<SettingsData> SETTINGS = {
    Bool("isSoundOn", &S::isSoundOn),
    Bool("isMusicOn", &S::isMusicOn),
    Bool("isItemButtonPressed", &S::isItemButtonPressed),
    Bool("isTalentButtonPressed", &S::isTalentButtonPressed),
    OptionalString("languageString", &S::languageString),
};

// ---- reading a document ----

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

// `start` runs once the text is known to be an object, `finish` after the members' repairs.
template <typename Record>
DocumentReadResult ReadDocument(std::string_view text, Record& record, const Members<Record>& members,
                                void (*start)(Record&, Reader&) = nullptr,
                                void (*finish)(Record&, Reader&) = nullptr) {
    DocumentReadResult result;
    json j;
    if (!ParseObject(text, j, result)) return result;
    Reader r;
    if (start) start(record, r);
    ReadMembers(j, record, members, r, "");
    RepairMembers(record, members, r, "");
    if (finish) finish(record, r);
    result.repairs = std::move(r.repairs);
    return result;
}

}  // namespace

void SaveDocuments::WritePlayerData(const PlayerData& record, JsonWriter& writer) {
    writer.Clear();
    WriteMembers(record, PROGRESS, writer);
}

void SaveDocuments::WritePlayerItemData(const PlayerItemData& record, JsonWriter& writer) {
    writer.Clear();
    WriteMembers(record, ITEM_STORE, writer);
}

void SaveDocuments::WriteSettingsData(const SettingsData& record, JsonWriter& writer) {
    writer.Clear();
    WriteMembers(record, SETTINGS, writer);
}

void SaveDocuments::WriteItem(const Item& item, JsonWriter& writer) {
    writer.Clear();
    WriteMembers(item, ITEM, writer);
}

DocumentReadResult SaveDocuments::ReadPlayerData(std::string_view text, PlayerData& record) {
    return ReadDocument(text, record, PROGRESS);
}

DocumentReadResult SaveDocuments::ReadPlayerItemData(std::string_view text, PlayerItemData& record) {
    return ReadDocument(text, record, ITEM_STORE, StartItemStore, FinishItemStore);
}

DocumentReadResult SaveDocuments::ReadSettingsData(std::string_view text, SettingsData& record) {
    return ReadDocument(text, record, SETTINGS);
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
