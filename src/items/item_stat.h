#pragma once
// One stat of an item: its kind and its value in the kind's unit (fraction, health points, ...).
#include <string>

#include "items/item_enums.h"

class ItemStat {
  public:
    StatType statType = StatType::AttackBonus;
    double value = 0.0;

    ItemStat() = default;
    ItemStat(StatType statType_, double value_) : statType(statType_), value(value_) {}
    bool operator==(const ItemStat&) const = default;

    /// True for the kinds whose stored fraction is shown multiplied by 100.
    static bool IsPercentDisplay(StatType type);
    /// The value as display text: ×100 for the percent kinds, in the compact number format.
    std::string GetStringValue() const;
};
