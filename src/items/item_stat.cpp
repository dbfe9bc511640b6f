/*
 * Formats a stat's value for display, scaling the kinds stored as fractions first.
 */
#include "items/item_stat.h"

#include "core/language_manager.h"

bool ItemStat::IsPercentDisplay(StatType type) {
    switch (type) {
        case StatType::AttackBonus:
        case StatType::AttackBonusAfter50:
        case StatType::HeadshotDamage:
        case StatType::CritChance:
        case StatType::CritDamage:
        case StatType::Dodge:
        case StatType::StaminaRegen:
            return true;
        default:
            return false;
    }
}

std::string ItemStat::GetStringValue() const {
    // A CritChance of 0.05 is formatted as 5, while a FlatHp of 300 is passed on unscaled.
    return LanguageManager::NumberToString(IsPercentDisplay(statType) ? value * 100.0 : value, 1);
}
