#pragma once
// The items screen of the menu: the four equipment slots, the scrolling grid filtered by type with its
// dismantle-all buttons, the statistics panel that slides out, the item popup and the workshop popups
// (upgrade, reroll, dismantle, bulk dismantle, craft, shortages). The rules live in InventoryManager; this
// is their screen.
#include <array>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "items/inventory_manager.h"
#include "items/item.h"
#include "platform/behaviour.h"
#include "platform/ui.h"
#include "ui/menu_style.h"

class MenuPopup;
class ScrollView;
class InventoryScreen;

/// One slot of the grid or of the equipment row.
class ItemSlot : public platform::Behaviour {
  public:
    platform::Image* itemImage = nullptr;
    platform::Image* rarityGlowImage = nullptr;
    platform::Image* panelImage = nullptr;
    platform::Text* levelText = nullptr;
    platform::GameObject* upgradeMaxText = nullptr;
    /// The "new" badge of an item granted since the screen was last opened.
    platform::GameObject* newMark = nullptr;
    platform::Button* button = nullptr;
    bool isEquipped = false;
    ItemPtr item;
    bool isDismantleAllButton = false;
    ItemRarity rarity = ItemRarity::COMMON;
    InventoryScreen* screen = nullptr;
    /// The slot is copied from a picture while its panel is opaque (an item or a button).
    platform::CachedPicture* picture = nullptr;

    /// Shows `newItem`, or an empty slot for null; the slot stops being a dismantle-all button.
    void UpdateVisual(const ItemPtr& newItem);
    /// Makes the slot the dismantle-all button of `buttonRarity`.
    void SetDismantleAllButton(ItemRarity buttonRarity);
    /// The slot's button: the bulk dismantle offer, or the item popup.
    void OpenItemPopup();
};

class InventoryScreen : public platform::Behaviour {
  public:
    static inline InventoryScreen* instance = nullptr;
    static constexpr float SLOT_SIZE = 150, SLOT_GAP = 14;

    // ---- the screen --------------------------------------------------------------------------------------
    std::array<ItemSlot*, ITEM_TYPE_COUNT> equippedSlots{};
    /// The slots that show the grid's rows in view and a row past each edge, in place order from the
    /// first of them: a fixed pool, filled anew as the grid scrolls, however long the list.
    std::vector<ItemSlot*> inventorySlots;
    ScrollView* inventoryScrollObject = nullptr;
    int sortingType = -1;
    std::array<platform::Button*, 5> sortingButtons{};
    platform::Text* summaryDpsText = nullptr;
    platform::Text* summaryToughnessText = nullptr;
    platform::Image* craftButton = nullptr;
    platform::TweenHandle blinkCraftButton;
    /// The workshop's feedback (amounts flying to the currency bar, upgraded stats shining); switched off,
    /// every action does and stores exactly the same, only without the show.
    bool showFeedback = true;
    bool isCraftButtonBlinking = false;

    // ---- the statistics panel ----------------------------------------------------------------------------
    bool statsPanelOpen = false;
    platform::RectTransform* inventoryWindowTransformRect = nullptr;
    platform::RectTransform* statsPanelTransform = nullptr;
    platform::RectTransform* statsButtonArrow = nullptr;
    platform::TweenHandle statsPanelTween, statsPanelTween2, statsButtonArrowTween;
    platform::Text* statsPanelDpsText = nullptr;
    platform::Text* statsPanelToughnessText = nullptr;
    /// Damage, crit chance, crit damage, headshot, health, dodge, heal on kill, stamina, gold find.
    std::array<platform::Text*, 9> statsPanelTexts{};

    // ---- the item popup ----------------------------------------------------------------------------------
    ItemPtr itemPopupItem;
    MenuPopup* itemPopupObject = nullptr;
    platform::Button* dismantleButton = nullptr;
    platform::Button* equipButton = nullptr;
    platform::Button* upgradeButton = nullptr;
    platform::Text* itemPopupTitleText = nullptr;
    platform::Text* itemPopupUpgradeText = nullptr;
    platform::Text* itemPopupDismantleText = nullptr;
    platform::Text* itemPopupDpsText = nullptr;
    platform::Text* itemPopupToughnessText = nullptr;
    platform::Text* itemPopupLegendText = nullptr;  // the rarities in their colours, this item's in bold
    platform::Image* itemPopupGlowImage = nullptr;
    platform::Image* itemPopupItemImage = nullptr;
    std::array<platform::Text*, 4> itemPopupStatTexts{};
    std::array<platform::Button*, 3> rerollButtons{};
    double upgradeCost = 0, dismantleYield = 0;

    // ---- the workshop popups -----------------------------------------------------------------------------
    MenuPopup* upgradePopupObject = nullptr;
    platform::Text* upgradePopupUpgradeCostText = nullptr;
    platform::Text* upgradePopupUpgradeCostGemText = nullptr;
    std::array<platform::Text*, 4> upgradePopupStatTextsBefore{}, upgradePopupStatTextsAfter{};
    std::vector<ItemStat> upgradedStats;
    MenuPopup* dismantlePopupObject = nullptr;
    MenuPopup* rerollPopupObject = nullptr;
    platform::Text* rerollPopupCurrentStatText = nullptr;
    platform::Text* rerollPopupAvailableStatText = nullptr;
    platform::Text* rerollPopupCostText = nullptr;
    platform::Text* rerollPopupGemCostText = nullptr;
    int rerollPopUpStatIndex = 0;
    MenuPopup* dismantleAllPopup = nullptr;
    platform::Text* dismantleAllText = nullptr;
    ItemRarity dismantleRarity = ItemRarity::COMMON;
    MenuPopup* craftItemMenu = nullptr;
    bool craftMenuExtended = false;
    std::array<platform::Text*, ITEM_TYPE_COUNT> craftCostTexts{};
    platform::Text* craftText = nullptr;
    platform::GameObject* craftResult = nullptr;  // icon, title, stats and comparison of the last craft
    platform::Text* craftItemTitleText = nullptr;
    platform::Image* craftItemIcon = nullptr;
    std::array<platform::Text*, 4> craftItemPopupStatTexts{};
    platform::Text* craftDpsText = nullptr;
    platform::Text* craftToughnessText = nullptr;
    platform::TweenHandle craftItemTween;
    ItemPtr lastCraftedItem;
    MenuPopup* notEnoughGoldPopup = nullptr;
    MenuPopup* notEnoughShardPopup = nullptr;
    MenuPopup* notEnoughGemPopup = nullptr;

    /// Builds the screen (hidden) under `parent`.
    static InventoryScreen* Build(platform::Transform* parent);

    /// The list the grid shows: every item, or the type list of the present filter.
    const std::vector<ItemPtr>& ShownList() const;
    void UpdateInventorySlots();
    void UpdateInventorySlots(const std::vector<ItemPtr>& list);
    void UpdateSortingButtons();
    /// Shows type `t` (−1 for all); the present filter changes nothing.
    void ChangeSortingType(int t);
    /// After an equipment change: the showcase, the statistics, the summary and the panel.
    void OnEquippedItemsUpdated();
    /// The statistics and the summary without the showcase (the talents screen calls it).
    void UpdateSummary();
    void UpdateStatsPanel();
    void ToggleStatsPanel();
    void OpenItemPopup(const ItemPtr& item, bool isEquipped, const platform::Mesh* sprite);
    void UpdateItemPopup();
    void CloseItemPopup();
    void OnEquipPressed();

    void OnUpgradePressed();
    void UpdateUpgradePanel();
    void OnUpgradeWithShardPressed();
    void OnUpgradeWithGemPressed();
    void CloseUpgradePopup(bool closeCompletely);
    void OnDismantlePressed();
    void OnDismantleSuccesful();
    void CloseDismantlePopup();
    void OnDismantleAllPressed(ItemRarity rarity);
    void DismantleAll();
    void OpenRerollPopup(int row);
    void UpdateRerollPopup();
    void OnRerollPressed();
    void OnRerollWithGemPressed();
    void CloseRerollPopup(bool closeCompletely);
    void OnCraftPressed();
    void OpenCraftItemMenu();
    /// The four craft prices, greyed where the gold does not reach.
    void UpdateCraftPrices();
    void OnCraftItemPressed(int itemIndex);
    void BlinkCraftButtonStart();
    void BlinkCraftButtonStop();
    void OpenNotEnoughGoldPopup();
    void OpenNotEnoughShardPopup();
    void OpenNotEnoughGemPopup();

    /// The grid's columns for the window's present width.
    int Columns() const;
    /// The grid place (0-based) that shows `item` in the present list, or −1.
    int PlaceOf(const ItemPtr& item) const;
    /// The slot showing grid place `place` now, or null when that place is not in the pool.
    ItemSlot* SlotAt(int place) const;
    /// The middle of grid place `place`, in canvas units below the top of the grid's content (negative).
    float PlaceMiddle(int place) const;
    /// Marks as new, for this visit of the screen, the inventory items whose stored text is among `texts`
    /// (each text marks one item: two equal texts mark two equal items).
    void MarkUnseen(const std::vector<std::string>& texts);
    /// Whether `item` carries the new mark now.
    bool IsMarkedNew(const ItemPtr& item) const { return item && markedNew.count(item) > 0; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

  private:
    friend class ItemSlot;
    void EnsureSlots(size_t count);
    /// Shows in the pool the places of the rows around the scroll offset; `all` refills every slot, else
    /// only those whose place changed.
    void BindSlots(bool all);
    /// Writes the summary comparison of `item` in its slot against the present equipment.
    void ShowComparison(const ItemPtr& item, platform::Text* dps, platform::Text* toughness) const;
    /// Row texts of an item: row 0 the bow's base damage, rows 1–3 the other stats; returns rows shown.
    void FillStatRows(const Item& item, const std::array<platform::Text*, 4>& rows, int baseDigits);
    void ShowResult(InventoryManager::WorkshopResult result);
    /// Feedback only: `amount` of `currency` (negative when spent) flies from `from` to the currency bar.
    void FlyAmount(platform::Transform* from, menu_style::Currency currency, double amount);
    /// Feedback only: the shown rows swell and shine once (an upgrade landed), and each number in them
    /// counts up from what the row read before (`before`) to what it reads now.
    void FlashRows(const std::array<platform::Text*, 4>& rows, const std::array<std::string, 4>& before);
    /// Ends the counts running on `rows` (their texts are about to be rewritten).
    void StopStatCounts(const std::array<platform::Text*, 4>& rows);
    std::vector<std::pair<platform::Text*, platform::TweenHandle>> statCounts;
    void FinishUpgrade(InventoryManager::WorkshopResult result);
    void FinishReroll(InventoryManager::WorkshopResult result);
    InventoryManager::GridLayout grid;
    std::vector<ItemPtr> ownList;   // a copy of a list handed in that is not one of the store's
    std::vector<int> slotPlaces;    // the place each pool slot shows (−1: none)
    std::string dismantleAllLabel;  // the dismantle-all buttons' text, made once per refill
    int firstPlace = -1;
    int columns = 0;
    std::unordered_set<ItemPtr> markedNew;  // until their popup opens or the screen is left
};
