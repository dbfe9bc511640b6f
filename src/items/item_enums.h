#pragma once
// The equipment enumerations shared by the item records, loot, statistics and the stored documents.
// Stored documents hold these as their integer values.
#include <cstdint>
#include <string_view>

enum class ItemType : int32_t { BOW = 0, CLOAK = 1, HAT = 2, ARMBAND = 3 };

enum class ItemRarity : int32_t { COMMON = 0, RARE = 1, EPIC = 2, HEIRLOOM = 3, LEGENDARY = 4, RANDOM = 5 };

enum class StatType : int32_t {
    AttackBonus = 0,
    AttackBonusAfter50 = 1,
    FlatHp = 2,
    HeadshotDamage = 3,
    CritChance = 4,
    CritDamage = 5,
    Dodge = 6,
    HealOnKill = 7,
    StaminaRegen = 8,
    GoldFind = 9,
    BaseMinDamage = 10,
    BaseMaxDamage = 11,
};

constexpr int ITEM_TYPE_COUNT = 4;    // also the number of equipment slots
constexpr int ITEM_RARITY_COUNT = 6;  // including RANDOM, which is never stored on an item
constexpr int STAT_TYPE_COUNT = 12;

/// "BOW", "CLOAK", ...: the enumeration name, as analytics event names write it.
std::string_view ItemTypeName(ItemType type);
/// "bow", "cloak", ...: the name used in resource paths and sprite names.
std::string_view ItemTypeLowerName(ItemType type);
/// "COMMON", "RARE", ...
std::string_view ItemRarityName(ItemRarity rarity);
/// "AttackBonus", "FlatHp", ...: the suffix of the "itemStatText_" localisation keys.
std::string_view StatTypeName(StatType type);
