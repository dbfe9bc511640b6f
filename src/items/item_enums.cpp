/*
 * Turns enumeration values into fixed spellings. Each function indexes a table laid out in the
 * order of the enumerators' integer values, through one shared range check, so a new or moved
 * enumerator needs the same change in its table.
 */
#include "items/item_enums.h"

#include <array>

namespace {
template <size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, int32_t value) {
    // A value outside the table, such as −1 or 4 for an item type, gives "UNKNOWN" rather than a
    // read out of bounds.
    return value >= 0 && static_cast<size_t>(value) < N ? names[static_cast<size_t>(value)] : "UNKNOWN";
}
}  // namespace

std::string_view ItemTypeName(ItemType type) {
    static constexpr std::array<std::string_view, 4> names{"BOW", "CLOAK", "HAT", "ARMBAND"};
    return Lookup(names, static_cast<int32_t>(type));
}

std::string_view ItemTypeLowerName(ItemType type) {
    static constexpr std::array<std::string_view, 4> names{"bow", "cloak", "hat", "armband"};
    return Lookup(names, static_cast<int32_t>(type));
}

std::string_view ItemRarityName(ItemRarity rarity) {
    static constexpr std::array<std::string_view, 6> names{"COMMON",   "RARE",      "EPIC",
                                                           "HEIRLOOM", "LEGENDARY", "RANDOM"};
    return Lookup(names, static_cast<int32_t>(rarity));
}

std::string_view StatTypeName(StatType type) {
    // The size is fixed at 12, so a forgotten name would show as empty text, not "UNKNOWN".
    static constexpr std::array<std::string_view, 12> names{
        "AttackBonus",  "AttackBonusAfter50", "FlatHp",        "HeadshotDamage",
        "CritChance",   "CritDamage",         "Dodge",         "HealOnKill",
        "StaminaRegen", "GoldFind",           "BaseMinDamage", "BaseMaxDamage"};
    return Lookup(names, static_cast<int32_t>(type));
}
