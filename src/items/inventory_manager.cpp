/*
 * Supplies item icons and turns an equipment set into the player's combat figures. Icons are drawn
 * on first request and kept in a class-level cache that is emptied when a manager awakes. The
 * statistics are built in stages: base damage from the bow, a pass over the items' stats, then
 * level and talents, and last the two summary figures. The result can be a mere preview or be
 * published to PlayerStats.
 */
#include "items/inventory_manager.h"

#include <array>

#include "items/item_art.h"
#include "items/loot_manager.h"
#include "items/player_item_data.h"
#include "platform/log.h"
#include "platform/shapes.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"

InventoryManager::~InventoryManager() {
    if (instance == this) instance = nullptr;
}

void InventoryManager::Awake() {
    instance = this;
    // The cache is static and outlives any one manager. Emptying it invalidates each icon pointer
    // handed out before, so callers must not keep one across this call.
    itemSpriteDictionary = {};
}

const platform::Mesh* InventoryManager::GetItemSprite(const std::string& itemSpriteName) {
    if (auto it = itemSpriteDictionary.find(itemSpriteName); it != itemSpriteDictionary.end())
        return &it->second;
    platform::Mesh icon;
    // A failed name is not stored, so asking for it again tries the drawing again.
    if (!ItemArt::DrawResource("ItemIcons/" + itemSpriteName, icon)) return nullptr;
    platform::shapes::Transform(icon, 0, {0.5f, 0.5f},
                                0);  // drawn about the origin; images want the unit box
    // The map does not move its elements when it grows, so the returned pointer stays valid while
    // further icons are added.
    return &itemSpriteDictionary.emplace(itemSpriteName, std::move(icon)).first->second;
}

ItemSummary InventoryManager::CalculateEquippedStats(const EquipmentSet* itemList, bool updatePlayer) {
    SaveLoadManager* save = SaveLoadManager::instance;
    if (itemList == nullptr) {
        // Only the live equipment needs the store. A caller that passes its own set goes on
        // without one, at level 1.
        if (save == nullptr) {
            platform::log::Error("Equipment statistics asked for with no item store loaded");
            return {};
        }
        itemList = &save->playerItemData.equippedItems;
    }
    const EquipmentSet& items = *itemList;

    double lo = 0.0, hi = 0.0;
    const ItemPtr& bow = items[static_cast<size_t>(ItemType::BOW)];
    // The two base damages are found by position, minimum first and maximum second, not by their
    // stat type.
    if (bow && bow->stats.size() >= 2) {
        lo = bow->stats[0].value;
        hi = bow->stats[1].value;
    } else {
        platform::log::Error("Equipment statistics without a bow carrying its base damage");
    }
    const int level = save != nullptr ? save->playerData.currentLevel : 1;
    const int g = GetPlayerRealLevel(level);

    // Factors that are multiplied start at 1 and sums start at 0, so an item without a given stat
    // changes nothing.
    double attack = 0.0, after50 = 0.0, flatHp = 0.0, headshot = 1.0, crit = LootManager::baseCritChance;
    double critDamage = 1.0, dodge = 0.0, healOnKill = 0.0, stamina = 1.0;
    float gold = 0.0f;
    for (const ItemPtr& item : items) {
        if (!item) continue;
        for (const ItemStat& stat : item->stats) {
            switch (stat.statType) {
                case StatType::AttackBonus:
                    attack += stat.value;
                    break;
                case StatType::AttackBonusAfter50:
                    after50 += stat.value;
                    break;
                case StatType::FlatHp:
                    flatHp += stat.value;
                    break;
                case StatType::HeadshotDamage:
                    // Headshot and critical damage compound: bonuses of 0.2 and 0.5 give 1.2 * 1.5
                    // = 1.8, not 1.7.
                    headshot *= 1.0 + stat.value;
                    break;
                case StatType::CritChance:
                    crit += stat.value;
                    break;
                case StatType::CritDamage:
                    critDamage *= 1.0 + stat.value;
                    break;
                case StatType::Dodge:
                    // Dodge and heal on kill are assigned, not added, so the last item in slot
                    // order that carries the stat decides.
                    dodge = stat.value;
                    break;
                case StatType::HealOnKill:
                    healOnKill = stat.value;
                    break;
                case StatType::StaminaRegen:
                    stamina += stat.value;
                    break;
                case StatType::GoldFind:
                    gold += static_cast<float>(stat.value);
                    break;
                // Already read from the bow above; adding them here would count the base damage
                // twice.
                case StatType::BaseMinDamage:
                case StatType::BaseMaxDamage:
                    break;
            }
        }
    }

    std::array<double, PlayerData::TALENT_COUNT> t{};
    for (int k = 0; k < PlayerData::TALENT_COUNT; ++k)
        t[static_cast<size_t>(k)] = TalentsManager::GetTalentValue(k);

    // The level term is single precision (times the integer base health) before the item health joins it.
    const float levelHp = (static_cast<float>(g) * LootManager::hpPercentagePerPlayerLevel + 1.0f) *
                          static_cast<float>(LootManager::baseMaxHp);
    // The talent raises item health as well: 100 from the level, 20 from items and a talent value
    // of 10 give 120 * 1.1 = 132.
    const double maxHp = (static_cast<double>(levelHp) + flatHp) * (1.0 + t[3] / 100.0);
    // Item dodge is a fraction while the talent is in percent, hence the division. It must be
    // complete before toughness uses it: 132 health with 0.1 dodge gives 145.2.
    dodge = dodge + t[4] / 100.0;
    const double toughness = maxHp * (1.0 + dodge);
    const double critChance = crit + t[0] / 100.0;
    // With no bonuses critDamage is 1, so a critical hit deals double; an item bonus of 0.5 makes
    // it 2.5. The headshot factor below is built the same way.
    const double critMultiplier = critDamage + 1.0 + t[1] / 100.0;
    const double headshotMultiplier = headshot + 1.0 + t[2] / 100.0;

    double minDamage = lo + lo * attack;
    // The second bonus applies to the already raised damage: 10 with 0.2 and then 0.5 becomes 12
    // and then 18.
    minDamage = minDamage + after50 * minDamage;
    double maxDamage = hi + hi * attack;
    maxDamage = maxDamage + after50 * maxDamage;
    const double average = (minDamage + maxDamage) * 0.5;
    const double d0 = average * 0.7 + average * 0.3 * headshotMultiplier;  // three shots in ten are headshots
    // Weights normal and critical shots by their chance. An average of 20 with a headshot factor
    // of 2 gives d0 = 14 + 12 = 26; at 10% critical chance and factor 2 the result is 23.4 + 5.2 =
    // 28.6.
    const double dps = (1.0 - critChance) * d0 + critChance * critMultiplier * d0;

    // Without this flag the call leaves PlayerStats alone, so a set can be evaluated without being
    // put into effect.
    if (updatePlayer) {
        PlayerStats::maxHp = maxHp;
        PlayerStats::dodgeChance = dodge;
        PlayerStats::healOnKill = healOnKill;
        PlayerStats::staminaRegen = stamina * LootManager::baseStaminaRegen * (1.0 + t[5] / 100.0);
        PlayerStats::staminaCost = LootManager::baseStaminaCost;
        PlayerStats::critChance = critChance;
        PlayerStats::critDamageMultiplier = critMultiplier;
        PlayerStats::headShotDamageMultiplier = headshotMultiplier;
        PlayerStats::goldFind = gold + static_cast<float>(t[6]);
        PlayerStats::finalMinDamage = minDamage;
        PlayerStats::finalMaxDamage = maxDamage;
        PlayerStats::estimatedDps = dps;
        PlayerStats::estimatedToughness = toughness;
    }
    return {dps, toughness};
}
