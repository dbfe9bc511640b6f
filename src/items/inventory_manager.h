#pragma once
// The inventory manager of the menu scene. Its equipment statistics are class-level, so the stage scene
// (heirloom level-up, results screen) uses them too. The inventory screen itself is built elsewhere.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "items/item.h"
#include "items/player_stats.h"
#include "platform/behaviour.h"
#include "platform/mesh.h"

class InventoryManager : public platform::Behaviour {
  public:
    static inline InventoryManager* instance = nullptr;
    bool isReady = false;

    InventoryManager() = default;
    ~InventoryManager() override;
    InventoryManager(const InventoryManager&) = delete;
    InventoryManager& operator=(const InventoryManager&) = delete;
    /// Publishes the instance and empties the icon cache.
    void Awake() override;

    /// Icon cache, keyed by the path after "ItemIcons/".
    static inline std::unordered_map<std::string, platform::Mesh> itemSpriteDictionary;
    /// The icon at "ItemIcons/" + `itemSpriteName` (lower-case type name + "s/" + picture name), drawn once
    /// and cached; null (and not cached) when no picture has that name.
    static const platform::Mesh* GetItemSprite(const std::string& itemSpriteName);

  protected:
    void Start() override { isReady = true; }

  public:
    /// The statistics of an equipment set (null: the live equipment) with the player's level and talents.
    /// With updatePlayer it also writes PlayerStats. A set without a bow carrying its two base damage stats
    /// is a programmer's error: logged, and the damage counts as 0.
    static ItemSummary CalculateEquippedStats(const EquipmentSet* itemList, bool updatePlayer);

    /// The player level as the derivation counts it: 2 × the player's level.
    static int GetPlayerRealLevel(int level) { return 2 * level; }

    // ---- the grid ----------------------------------------------------------------------------------------

    /// What one grid place shows: an item, a dismantle-all button of a rarity, or nothing.
    struct GridCell {
        ItemPtr item;
        bool isDismantleAllButton = false;
        ItemRarity rarity = ItemRarity::COMMON;
    };
    /// The grid rule answered place by place, so a grid of any length can show just the places in view:
    /// items in list order, then one dismantle-all button per common, rare and epic rarity present, right
    /// after the last item or at the grid's end when the items overflow it, then empty places.
    class GridLayout {
      public:
        /// Lays `list` out on `usableSlots` places (the grid's slots 1..S). Walks the list only until its
        /// first common, rare and epic are found; `list` must outlive the layout (it is read by Cell).
        void Build(const std::vector<ItemPtr>& list, int usableSlots);
        /// What place `place` (0-based: grid slot place + 1) shows; nothing outside 0..Places()-1, and
        /// nothing for an item place the list no longer reaches (it shrank since Build).
        GridCell Cell(int place) const;
        int Places() const { return places; }
        /// The place that shows `item`, or −1.
        int PlaceOf(const ItemPtr& item) const;

      private:
        const std::vector<ItemPtr>* list = nullptr;
        int places = 0;
        int itemsEnd = 0;  // places 0..itemsEnd-1 show list entries 0..itemsEnd-1
        int buttonCount = 0;
        std::array<int, 3> buttonPlaces{};
        std::array<ItemRarity, 3> buttonRarities{};
    };
    /// The whole of `GridLayout` for `list` on `usableSlots` places into `out`, which is cleared first (its
    /// capacity is kept).
    static void LayOutGrid(const std::vector<ItemPtr>& list, int usableSlots, std::vector<GridCell>& out);

    // ---- the workshop ------------------------------------------------------------------------------------

    /// How a paid operation ended: done, or refused for want of one currency (nothing changed), or refused
    /// because the item does not allow it (nothing changed, nothing to buy).
    enum class WorkshopResult { Done, NotEnoughGold, NotEnoughShards, NotEnoughGems, NotAllowed };

    /// Gold to craft an item of type `itemIndex` at the player's level; 0 for any other value.
    static double GetCraftPrice(int itemIndex);
    /// The item's stats after its next upgrade (each stat revalued with one more upgrade).
    static std::vector<ItemStat> PrepareUpgradedStats(const Item& item);
    /// Pays (shards at the item's upgrade cost, or 2 gems) and installs the next upgrade; recomputes the
    /// player's statistics when the item is equipped; saves both documents.
    static WorkshopResult UpgradeItem(const ItemPtr& item, bool withGems);
    /// The kinds a reroll of stat `rerollStatIndex` can give: the roll list of that position without the
    /// stat's present kind; empty where the position has no roll list.
    static std::vector<StatType> GetAvailableRerollStats(const Item& item, int rerollStatIndex);
    /// Whether the item popup offers a reroll of stat `statIndex`: never for AttackBonusAfter50 or a hat's
    /// health, nor on another stat than the one an ordinary item was first rerolled on, nor where nothing
    /// can be drawn.
    static bool CanRerollStat(const Item& item, int statIndex);
    /// Replaces stat `index` by a fresh roll of one of the available kinds (nothing when there is none).
    static void RerollItemStat(Item& item, int index);
    /// Pays (gold at the item's reroll cost, or 2 gems), rerolls stat `statIndex`, locks an ordinary item
    /// on that stat, recomputes the statistics when equipped and saves both documents.
    static WorkshopResult RerollStat(const ItemPtr& item, int statIndex, bool withGems);
    /// Removes an inventory item for its dismantle yield in shards and saves both documents; false, with the
    /// log line "Item could not be dismantled.", when the store does not hold it.
    static bool DismantleItem(const ItemPtr& item);
    /// Dismantles every item of `shown` whose rarity is at most `upTo` (never heirlooms or legendaries);
    /// returns the shards gained, saves both documents.
    static double DismantleAll(const std::vector<ItemPtr>& shown, ItemRarity upTo);
    /// What DismantleAll would take and give, without touching anything.
    struct DismantlePreview {
        int count = 0;
        double shards = 0.0;
    };
    static DismantlePreview PreviewDismantleAll(const std::vector<ItemPtr>& shown, ItemRarity upTo);
    /// Buys a new item of type `itemIndex` (rarity drawn) for its craft price and adds it to the store,
    /// saving both documents; `made` receives it. An unknown type is NotAllowed.
    static WorkshopResult CraftItem(int itemIndex, ItemPtr* made = nullptr);

    // ---- texts -------------------------------------------------------------------------------------------

    /// The localised stat line ("+5.3% Critical Chance").
    static std::string StatLine(const ItemStat& stat);
    /// The localised kind names joined by ", ", without their "{0}" placeholders.
    static std::string StatTypesToString(const std::vector<StatType>& types);
    /// The localised "Level 3 Rare Bow (2/5)" title of an item, "(∞)" for heirlooms.
    static std::string ItemTitle(const Item& item);
};
