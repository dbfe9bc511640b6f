#pragma once
// The item store: one item per equipment slot and the inventory, ordered by real level (highest first,
// equal levels in the order added), plus per-type views of the inventory that are rebuilt, not stored.
#include <array>
#include <string>
#include <vector>

#include "items/item.h"

class PlayerItemData {
  public:
    // Stored members, in document order.
    EquipmentSet equippedItems;  // indexed by ItemType; an empty slot is null
    std::vector<ItemPtr> inventoryItems;
    // Not stored: inventoryItems split by type, each in inventory order.
    std::array<std::vector<ItemPtr>, ITEM_TYPE_COUNT> inventoryItemsByType;

    /// A new store: empty slots and inventory, then the starting bow equipped.
    void Initialize();
    /// Rebuilds inventoryItemsByType from inventoryItems; run after every load.
    void InitializeItemsByTypeLists();
    /// The live type list of `type`.
    std::vector<ItemPtr>& GetTypeList(ItemType type);
    /// Inserts the item before the first one of lower real level, in both lists. Null, and an item the
    /// store already holds (in the inventory or a slot), are ignored.
    void AddItemToInventory(const ItemPtr& newItem);
    /// Removes the item from both lists; an item not present is ignored.
    void RemoveItemFromInventory(const ItemPtr& item);
    /// Removes the item and returns true if the inventory holds it; otherwise changes nothing.
    bool TryDestroyItemFromInventory(const ItemPtr& item);
    /// Moves an inventory item into its slot; the slot's previous item goes back to the inventory.
    /// An item already in its slot changes nothing.
    void EquipItem(const ItemPtr& newItem);
    /// Levels up every heirloom, equipped ones first; recomputes the player's statistics when an equipped
    /// one changed. Saves nothing.
    void LevelUpHeirloomItems();
    /// Adds the heirloom items of a named set at the player's level; unknown names add nothing.
    void AddHeirloomItems(const std::string& setName);

    /// The starting bow: common, level 1, named "bow_10_c".
    static ItemPtr CreateStartingBow();

  private:
    static void InsertOrdered(std::vector<ItemPtr>& list, const ItemPtr& item);
};
