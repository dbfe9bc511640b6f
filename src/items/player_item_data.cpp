/*
 * Keeps the player's items: one equipped slot per type, and an inventory held both as one list and
 * as a list per type sharing the same pointers. Adding and removing update both views together.
 * Code that fills the main list directly has to call InitializeItemsByTypeLists afterwards, or the
 * type lists go stale. Equipping moves an item out of the inventory and returns the replaced one
 * to it.
 */
#include "items/player_item_data.h"

#include <algorithm>
#include <utility>

#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "platform/log.h"
#include "save/save_load_manager.h"

namespace {
size_t Slot(ItemType type) {
    return static_cast<size_t>(type);
}
}  // namespace

ItemPtr PlayerItemData::CreateStartingBow() {
    auto bow = std::make_shared<Item>();
    bow->itemType = ItemType::BOW;
    bow->itemRarity = ItemRarity::COMMON;
    bow->level = 1;
    // The same stat positions as a rolled bow, but with the third kind fixed instead of drawn. At
    // level 1 the damage is 6.6 to 8.8.
    for (StatType stat : {StatType::BaseMinDamage, StatType::BaseMaxDamage, StatType::CritChance}) {
        bow->stats.emplace_back(
            stat, LootManager::CalculateValueFromLevel(stat, 1, ItemRarity::COMMON, 0, 0.0, ItemType::BOW));
    }
    bow->itemSpriteName = "bow_10_c";
    return bow;
}

void PlayerItemData::Initialize() {
    equippedItems = {};
    inventoryItems.clear();
    equippedItems[Slot(ItemType::BOW)] = CreateStartingBow();
    // The type lists still hold the old items until this rebuild.
    InitializeItemsByTypeLists();
}

void PlayerItemData::InitializeItemsByTypeLists() {
    for (auto& list : inventoryItemsByType) list.clear();
    // Walking the main list in order gives each type list the same relative order.
    for (const ItemPtr& item : inventoryItems) {
        if (item) inventoryItemsByType[Slot(item->itemType)].push_back(item);
    }
}

std::vector<ItemPtr>& PlayerItemData::GetTypeList(ItemType type) {
    return inventoryItemsByType[Slot(type)];
}

void PlayerItemData::InsertOrdered(std::vector<ItemPtr>& list, const ItemPtr& item) {
    const int r = item->GetRealLevel();
    // Inserts before the first lower real level, so equals keep their arrival order: a new 10 in
    // 12, 10, 7 lands just before the 7.
    auto at = std::find_if(list.begin(), list.end(),
                           [r](const ItemPtr& other) { return other->GetRealLevel() < r; });
    list.insert(at, item);
}

void PlayerItemData::AddItemToInventory(const ItemPtr& newItem) {
    if (!newItem) return;
    // An item owned twice would be dismantled or equipped twice; a repeated grant keeps the one place.
    const bool owned =
        std::find(inventoryItems.begin(), inventoryItems.end(), newItem) != inventoryItems.end() ||
        std::find(equippedItems.begin(), equippedItems.end(), newItem) != equippedItems.end();
    if (owned) {
        platform::log::Warning("Item {} is owned already; not added again", newItem->itemSpriteName);
        return;
    }
    InsertOrdered(inventoryItems, newItem);
    InsertOrdered(GetTypeList(newItem->itemType), newItem);
}

void PlayerItemData::RemoveItemFromInventory(const ItemPtr& item) {
    if (!item) return;
    std::erase(inventoryItems, item);
    std::erase(GetTypeList(item->itemType), item);
}

bool PlayerItemData::TryDestroyItemFromInventory(const ItemPtr& item) {
    // An equipped item is not in the inventory, so it gives false and stays equipped.
    if (!item || std::find(inventoryItems.begin(), inventoryItems.end(), item) == inventoryItems.end())
        return false;
    RemoveItemFromInventory(item);
    return true;
}

void PlayerItemData::EquipItem(const ItemPtr& newItem) {
    if (!newItem) return;
    ItemPtr& slot = equippedItems[Slot(newItem->itemType)];
    if (slot == newItem) return;
    RemoveItemFromInventory(newItem);
    // The slot must change before the old item is added back, because AddItemToInventory refuses
    // anything still found in equippedItems.
    ItemPtr previous = std::exchange(slot, newItem);
    if (previous) AddItemToInventory(previous);
}

void PlayerItemData::LevelUpHeirloomItems() {
    bool equippedChanged = false;
    for (const ItemPtr& item : equippedItems) {
        if (item && item->itemRarity == ItemRarity::HEIRLOOM) {
            item->UpgradeHeirloom();
            equippedChanged = true;
        }
    }
    // Runs once, after all slots are upgraded, so the totals use the final values; inventory items
    // do not enter them.
    if (equippedChanged) InventoryManager::CalculateEquippedStats(&equippedItems, true);
    for (const ItemPtr& item : inventoryItems) {
        if (item->itemRarity == ItemRarity::HEIRLOOM) item->UpgradeHeirloom();
    }
}

void PlayerItemData::AddHeirloomItems(const std::string& setName) {
    std::vector<ItemType> types;
    if (setName == "eclipse" || setName == "maw" || setName == "shatter") {
        types = {ItemType::BOW};
    } else if (setName == "spartan" || setName == "arcane" || setName == "paladin") {
        types = {ItemType::HAT, ItemType::CLOAK, ItemType::ARMBAND};
    } else {
        // An unknown set name adds nothing and logs nothing.
        return;
    }
    if (SaveLoadManager::instance == nullptr) {
        platform::log::Error("Heirloom set {} asked for with no progress record loaded", setName);
        return;
    }
    const int level = SaveLoadManager::instance->playerData.currentLevel;
    for (ItemType type : types) {
        ItemPtr item = LootManager::GetItem(level, type, ItemRarity::HEIRLOOM);
        // Replaces the sprite name chosen by GetItem, so all pieces of a set carry the set's name.
        item->itemSpriteName = setName;
        AddItemToInventory(item);
    }
}
