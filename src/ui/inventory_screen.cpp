/*
 * Shows the player's items in a scrolling grid, the worn ones in a slot for each item type, and a
 * popup for one item with its stats, costs and comparison. Items come from the save manager's
 * store: ShownList picks a list, UpdateInventorySlots lays it out as numbered places, and
 * BindSlots hands a small pool of slots to the places around the view, again as the view scrolls.
 * A tap goes from ItemSlot to the screen, which keeps the chosen item in itemPopupItem for the
 * popup's methods. UpdateInventorySlots has to run before BindSlots, SlotAt or PlaceMiddle, since
 * it sets the grid and column count they use.
 */
#include "ui/inventory_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "core/language_manager.h"
#include "core/palette.h"
#include "items/player_stats.h"
#include "save/save_load_manager.h"
#include "save/unseen_items.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"
#include "ui/scroll_view.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
// Null while there is no save manager, so callers check the result before they touch an item list.
PlayerItemData* Store() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerItemData : nullptr;
}

// The icon's path in the cache, written into one kept buffer: filling a row as the grid scrolls makes no
// new strings.
const std::string& IconName(const Item& item) {
    // Each call overwrites the same buffer, so the returned reference has to be used before the
    // next call. A type named "bow" gives "bows/" followed by the sprite name.
    static std::string name;
    name.clear();
    // The cast to unsigned char matters: tolower is undefined for a negative char.
    for (char ch : ItemTypeLowerName(item.itemType))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    name += "s/";
    name += item.itemSpriteName;
    return name;
}

// The level as text without a new string.
void SetNumber(std::string& text, int value) {
    // Sixteen characters hold any 32-bit value: the longest, -2147483648, takes 11 and the closing
    // zero. A negative length, snprintf's sign of failure, becomes an empty text.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    text.assign(digits, static_cast<size_t>(std::max(0, length)));
}
}  // namespace

// ---- slots ----------------------------------------------------------------------------------------------

void ItemSlot::UpdateVisual(const ItemPtr& newItem) {
    // Slots are reused as the grid scrolls, so each call sets every part anew, starting with the
    // flag of a former dismantle button. A null item gives an empty slot that can't be pressed.
    isDismantleAllButton = false;
    item = newItem;
    const bool has = item != nullptr;
    levelText->gameObject->SetActive(has);
    // The mark is for unworn items only, and only while the screen still lists the item in its
    // marked set.
    if (newMark) newMark->SetActive(has && !isEquipped && screen && screen->IsMarkedNew(item));
    rarityGlowImage->gameObject->SetActive(has);
    itemImage->gameObject->SetActive(has);
    button->interactable = has;
    if (picture) picture->cached = has;
    if (!has) {
        panelImage->color = palette::EMPTY_SLOT;
        upgradeMaxText->SetActive(false);
        return;
    }
    SetNumber(levelText->text, item->level);
    // Written again each time because the same label carries the dismantle text when the slot
    // serves as a button.
    if (Text* mark = upgradeMaxText->GetComponent<Text>()) mark->text = "MAX";
    // Heirlooms don't show the label even at the upgrade limit.
    upgradeMaxText->SetActive(item->currentUpgradeCount >= Item::MAX_UPGRADE &&
                              item->itemRarity != ItemRarity::HEIRLOOM);
    panelImage->color = menu_style::RarityPanelColor(item->itemRarity);
    rarityGlowImage->color = menu_style::RarityGlowColor(item->itemRarity);
    const Mesh* icon = InventoryManager::GetItemSprite(IconName(*item));
    // Without an icon the sprite is cleared, or the reused slot would keep the picture of the item
    // it held before.
    if (icon)
        itemImage->sprite = *icon;
    else
        itemImage->sprite.Clear();
}

// Empties the slot first and then turns on what the button needs. The order matters, because
// UpdateVisual resets the flag, the icon and interactable.
void ItemSlot::SetDismantleAllButton(ItemRarity buttonRarity) {
    UpdateVisual(nullptr);
    isDismantleAllButton = true;
    rarity = buttonRarity;
    button->interactable = true;
    if (picture) picture->cached = true;
    panelImage->color = menu_style::RarityPanelColor(buttonRarity);
    itemImage->gameObject->SetActive(true);
    menu_style::DismantleAllIcon(itemImage->sprite);
    // The button says what it does: dismantle, up to its rarity (its colour).
    if (Text* mark = upgradeMaxText->GetComponent<Text>()) {
        // The label made in UpdateInventorySlots saves a translation for each button bound during
        // a scroll; the text is looked up here only when there is no screen or no label yet.
        if (screen && !screen->dismantleAllLabel.empty())
            mark->text = screen->dismantleAllLabel;
        else
            mark->text = LanguageManager::ToUpper(LanguageManager::Localize("dismantle"));
        mark->bestFit = true;
        mark->wrap = false;
        upgradeMaxText->SetActive(true);
    }
}

void ItemSlot::OpenItemPopup() {
    if (!screen) return;
    // A finger that is dragging the grid must not open the item under it. Worn slots skip this
    // test.
    if (screen->inventoryScrollObject && !isEquipped && screen->inventoryScrollObject->IsDragging()) return;
    // Tested before the item, since a dismantle button holds a null item and would otherwise do
    // nothing.
    if (isDismantleAllButton) {
        screen->OnDismantleAllPressed(rarity);
        return;
    }
    if (!item) return;
    // Seen now: the mark goes.
    if (screen->markedNew.erase(item) > 0 && newMark) newMark->SetActive(false);
    screen->OpenItemPopup(item, isEquipped, &itemImage->sprite);
}

// ---- the screen -----------------------------------------------------------------------------------------

void InventoryScreen::Awake() {
    instance = this;
    // The statistics button's pointer nudges left and back on the menus' beat, for as long as the screen
    // lives.
    if (statsButtonArrow) {
        RectTransform* a = statsButtonArrow;
        // The rest position is captured once and each step is measured from it, so the nudges
        // don't add up and carry the arrow away.
        const float home = a->anchoredPosition.x;
        // The tween's own value is a dummy: the setter ignores it and takes the offset from the
        // shared pulse, up to 24 units left for a pulse of 1. The value is shared because the
        // lambda outlives this method.
        auto beat = std::make_shared<float>(0.0f);
        statsButtonArrowTween =
            TweenTo([beat] { return *beat; },
                    [a, home](float) { a->anchoredPosition.x = home - 24 * menu_style::AttentionPulse(); },
                    1.0f, menu_style::PULSE_PERIOD)
                .SetLoops(-1, LoopType::Restart)
                .SetUpdate(true);
    }
}

void InventoryScreen::Start() {
    // The craft button blinks only for a player whose save says it has not been pressed yet.
    if (SaveLoadManager::instance && !SaveLoadManager::instance->playerData.isCraftItemButtonPressed)
        BlinkCraftButtonStart();
}

// Items and stats may have changed while the screen was closed, so slots, sorting buttons and
// summary are all refreshed on opening.
void InventoryScreen::OnEnable() {
    UpdateInventorySlots();
    UpdateSortingButtons();
    OnEquippedItemsUpdated();
}

void InventoryScreen::OnDisable() {
    // Leaving the screen ends the visit: the marks are not shown again.
    markedNew.clear();
}

// Finds items by their text form and marks as many as there are equal texts. With the same text
// given twice and three identical items in the store, the first two are marked and the third is
// not. Texts that match no item are passed over.
void InventoryScreen::MarkUnseen(const std::vector<std::string>& texts) {
    markedNew.clear();
    PlayerItemData* store = Store();
    if (!store || texts.empty()) return;
    std::unordered_map<std::string, int> wanted;
    for (const std::string& t : texts) ++wanted[t];
    // Counts the texts still unmatched, so the walk ends as soon as the last one is found.
    size_t left = texts.size();
    for (const ItemPtr& item : store->inventoryItems) {
        if (left == 0) break;
        auto it = wanted.find(UnseenItems::TextOf(*item));
        if (it == wanted.end() || it->second == 0) continue;
        --it->second;
        --left;
        markedNew.insert(item);
    }
    // A closed screen needs no redraw here, as OnEnable fills the slots when it opens.
    if (gameObject->activeInHierarchy()) UpdateInventorySlots();
}

void InventoryScreen::OnDestroy() {
    // The test keeps a screen that is going away from clearing the pointer of another that has
    // since taken its place.
    if (instance == this) instance = nullptr;
}

// Returns a reference to the store's own list, not a copy; UpdateInventorySlots recognises it by
// its address. The static empty list gives a valid reference when there is no store. A sorting
// type outside the item types, such as -1, means all items.
const std::vector<ItemPtr>& InventoryScreen::ShownList() const {
    static const std::vector<ItemPtr> none;
    PlayerItemData* store = Store();
    if (!store) return none;
    if (sortingType < 0 || sortingType >= ITEM_TYPE_COUNT) return store->inventoryItems;
    return store->GetTypeList(static_cast<ItemType>(sortingType));
}

int InventoryScreen::Columns() const {
    const float width = inventoryWindowTransformRect ? inventoryWindowTransformRect->sizeDelta.x : 1300;
    // A row of n slots has n - 1 gaps, so one gap is added to the usable width before dividing by
    // slot plus gap. At least 1 is returned, because callers divide by the result.
    return std::max(1, static_cast<int>((width - 60 + SLOT_GAP) / (SLOT_SIZE + SLOT_GAP)));
}

// Redraws the grid for the present sorting type and then the worn slots, which are indexed by item
// type.
void InventoryScreen::UpdateInventorySlots() {
    UpdateInventorySlots(ShownList());
    if (PlayerItemData* store = Store())
        for (int t = 0; t < ITEM_TYPE_COUNT; ++t)
            if (equippedSlots[static_cast<size_t>(t)])
                equippedSlots[static_cast<size_t>(t)]->UpdateVisual(
                    store->equippedItems[static_cast<size_t>(t)]);
}

void InventoryScreen::UpdateInventorySlots(const std::vector<ItemPtr>& list) {
    // Enough places for every item and its three buttons, and at least a screenful; only the rows in view
    // are ever given slots.
    const int cols = Columns();
    const int minimum = cols * 4;
    const int slots = std::max(minimum, static_cast<int>(list.size()) + 3);
    // Rounded up to whole rows. With 6 columns and 40 items the minimum is 24, the need is 43, and
    // 48 places are laid out.
    const int rounded = (slots + cols - 1) / cols * cols;
    const std::vector<ItemPtr>* source = &list;
    PlayerItemData* store = Store();
    // Compares addresses, not contents: a list counts as live only if it is one of the store's
    // own.
    bool live = store && &list == &store->inventoryItems;
    for (int t = 0; store && t < ITEM_TYPE_COUNT; ++t)
        live = live || &list == &store->GetTypeList(static_cast<ItemType>(t));
    // A caller's list may be gone after this call, so it is copied into a member and the grid is
    // built from the copy.
    if (!live) {
        ownList = list;
        source = &ownList;
    }
    grid.Build(*source, rounded);
    dismantleAllLabel = LanguageManager::ToUpper(LanguageManager::Localize("dismantle"));
    columns = cols;
    const float step = SLOT_SIZE + SLOT_GAP;
    if (inventoryScrollObject) {
        const int rows = rounded / cols;
        inventoryScrollObject->contentHeight = rows * step + SLOT_GAP;
        // The rows that fit the view, and one past each edge.
        const float view = std::max(inventoryScrollObject->viewport->WorldRect().height, step);
        // A view 4.3 steps high gets 5 + 2 = 7 rows of slots, however many items there are.
        const int poolRows = static_cast<int>(std::ceil(view / step)) + 2;
        EnsureSlots(static_cast<size_t>(poolRows * cols));
        // Set once and kept; later rebuilds reuse the same handler, which binds again only when
        // the first row changes.
        if (!inventoryScrollObject->onScroll) inventoryScrollObject->onScroll = [this] { BindSlots(false); };
    } else {
        EnsureSlots(static_cast<size_t>(rounded));
    }
    // The same first row may now hold other items, so the remembered place is dropped and every
    // slot is bound anew.
    firstPlace = -1;
    BindSlots(true);
    if (inventoryScrollObject) inventoryScrollObject->SetOffset(inventoryScrollObject->Offset());
}

// Slot k shows place first + k, where first is the start of a row. With `all` false it does
// nothing while that row stays the same, which keeps small scroll steps cheap; with `all` true it
// rebinds every slot.
void InventoryScreen::BindSlots(bool all) {
    const float step = SLOT_SIZE + SLOT_GAP;
    const int cols = std::max(1, columns);
    // Only whole rows of the pool are used. After a change of columns, 20 slots with 6 columns
    // give 18 in use and 2 parked.
    const int pool = static_cast<int>(inventorySlots.size()) / cols * cols;
    int first = 0;
    if (inventoryScrollObject) {
        const int topRow = static_cast<int>((inventoryScrollObject->Offset() - SLOT_GAP) / step);
        const int poolRows = pool / cols;
        // The last row the pool may start at, so that it ends with the grid: 10 rows and a pool of
        // 7 give 3. It is kept at 0 or more because clamp needs its upper bound not below its
        // lower.
        const int lastStart = std::max(0, grid.Places() / cols - poolRows);
        // Starts one row above the top one in view: scrolled 3.4 steps past the first gap, the top
        // row is 3 and the pool starts at row 2.
        first = std::clamp(topRow - 1, 0, lastStart) * cols;
    }
    if (!all && first == firstPlace) return;
    firstPlace = first;
    // New entries get -1, which stands for a slot without a place.
    slotPlaces.resize(inventorySlots.size(), -1);
    const float width = cols * step - SLOT_GAP;
    // Middle of the first column, measured from the content's centre. With 3 columns it comes to
    // minus one step, so the columns lie at -step, 0 and +step.
    const float left = -width * 0.5f + SLOT_SIZE * 0.5f;
    for (size_t k = 0; k < inventorySlots.size(); ++k) {
        ItemSlot* slot = inventorySlots[k];
        const int place = static_cast<int>(k) < pool ? first + static_cast<int>(k) : -1;
        if (place < 0 || place >= grid.Places()) {
            // A slot already parked is left alone unless everything is being bound anew.
            if (slotPlaces[k] != -1 || all) {
                slot->UpdateVisual(nullptr);
                slot->gameObject->SetActive(false);
                // Parked above the content, where the view keeps it hidden.
                slot->GetComponent<RectTransform>()->anchoredPosition = {0, 1e6f};
                slotPlaces[k] = -1;
            }
            continue;
        }
        if (!all && slotPlaces[k] == place) continue;
        slotPlaces[k] = place;
        const InventoryManager::GridCell cell = grid.Cell(place);
        if (cell.isDismantleAllButton)
            slot->SetDismantleAllButton(cell.rarity);
        else
            slot->UpdateVisual(cell.item);
        auto* rt = slot->GetComponent<RectTransform>();
        const int row = place / cols, col = place % cols;
        // From the content's top: the slot's own pivot decides where its anchored point sits in it.
        rt->anchoredPosition = {left + col * step, -SLOT_GAP - SLOT_SIZE * (1 - rt->pivot.y) - row * step};
        // Shown for now; the view hides it again when it lies too far outside.
        if (!slot->gameObject->activeSelf()) slot->gameObject->SetActive(true);
    }
}

int InventoryScreen::PlaceOf(const ItemPtr& item) const {
    return grid.PlaceOf(item);
}

// Null when the place is outside the rows the pool covers now. The test for place >= 0 keeps -1
// from matching a parked slot.
ItemSlot* InventoryScreen::SlotAt(int place) const {
    for (size_t k = 0; k < inventorySlots.size() && k < slotPlaces.size(); ++k)
        if (slotPlaces[k] == place && place >= 0) return inventorySlots[k];
    return nullptr;
}

// Worked out from the place alone, so it also serves places that have no slot at the moment. It
// equals the height BindSlots gives a slot whose pivot is in its middle.
float InventoryScreen::PlaceMiddle(int place) const {
    const int row = place / std::max(1, columns);
    return -SLOT_GAP - SLOT_SIZE * 0.5f - row * (SLOT_SIZE + SLOT_GAP);
}

void InventoryScreen::UpdateSortingButtons() {
    for (int i = 0; i < 5; ++i) {
        Button* b = sortingButtons[static_cast<size_t>(i)];
        if (!b) continue;
        // Button 0 stands for sorting type -1, all items, and button i for type i - 1. The current
        // one can't be pressed again.
        const bool current = i == sortingType + 1;
        b->interactable = !current;
        menu_style::SetButtonFace(b, current ? palette::ACCENT : palette::SECONDARY);
    }
}

void InventoryScreen::ChangeSortingType(int t) {
    if (t == sortingType) return;
    // Set before the redraw, because ShownList reads it. The scroll goes back to the top as the
    // old offset means nothing in another list.
    sortingType = t;
    if (inventoryScrollObject) inventoryScrollObject->SetOffset(0);
    UpdateInventorySlots();
    UpdateSortingButtons();
}

void InventoryScreen::OnEquippedItemsUpdated() {
    if (UIManager::instance) UIManager::instance->UpdateCharacterShowcase();
    UpdateSummary();
}

void InventoryScreen::UpdateSummary() {
    const ItemSummary summary = InventoryManager::CalculateEquippedStats(nullptr, true);
    const std::string dps = LanguageManager::NumberToString(summary.dps, 1);
    const std::string toughness = LanguageManager::NumberToString(summary.toughness, 1);
    for (Text* t : {statsPanelDpsText, summaryDpsText})
        if (t) t->text = dps;
    for (Text* t : {statsPanelToughnessText, summaryToughnessText})
        if (t) t->text = toughness;
    UpdateStatsPanel();
}

void InventoryScreen::UpdateStatsPanel() {
    using L = LanguageManager;
    // Takes a fraction: 0.25 is shown as 25 with the sign in front.
    auto percent = [](double v) { return "%" + L::NumberToString(v * 100, 1); };
    // The order has to match statsPanelTexts, which is filled by index. goldFind is shown as
    // stored, without the factor of 100 the other percentages get.
    const std::array<std::string, 9> lines{L::NumberToString(PlayerStats::finalMinDamage, 2) + "-" +
                                               L::NumberToString(PlayerStats::finalMaxDamage, 2),
                                           percent(PlayerStats::critChance),
                                           percent(PlayerStats::critDamageMultiplier),
                                           percent(PlayerStats::headShotDamageMultiplier),
                                           L::NumberToString(PlayerStats::maxHp, 1),
                                           percent(PlayerStats::dodgeChance),
                                           L::NumberToString(PlayerStats::healOnKill, 1),
                                           "+" + L::NumberToString(PlayerStats::staminaRegen, 1),
                                           "%" + L::NumberToString(PlayerStats::goldFind, 1)};
    for (size_t i = 0; i < lines.size(); ++i)
        if (statsPanelTexts[i]) statsPanelTexts[i]->text = lines[i];
}

void InventoryScreen::ToggleStatsPanel() {
    statsPanelOpen = !statsPanelOpen;
    // The pointer turns round: it points the way the panel will go.
    if (statsButtonArrow)
        if (auto* arrow = statsButtonArrow->GetComponent<Text>()) arrow->text = statsPanelOpen ? "<" : ">";
    // Both slides are stopped first, so a quick second press turns them round from where they
    // stand and two tweens don't pull at the same value.
    statsPanelTween.Kill();
    statsPanelTween2.Kill();
    if (!inventoryWindowTransformRect || !statsPanelTransform) return;
    RectTransform* w = inventoryWindowTransformRect;
    RectTransform* p = statsPanelTransform;
    const float width = statsPanelOpen ? 774 : 1300;
    statsPanelTween =
        TweenTo([w] { return w->sizeDelta.x; }, [w](float v) { w->sizeDelta.x = v; }, width, 0.5f)
            .SetUpdate(true)
            .OnUpdate([this] {
                // The window's width decides the column count, so the grid is laid out again
                // during the slide, but only at the moments when a column is gained or lost.
                if (Columns() != columns) UpdateInventorySlots();
            });
    // Text is drawn after the panels, so the rows would show through the window while the panel slides
    // from behind it: they wait, and come in once the panel stands open.
    auto showRows = [p](bool on) {
        // Only direct children with a Text are switched; the panel's other parts stay visible as
        // it slides. After closing, the rows remain hidden until the next opening ends.
        for (Transform* child : p->transform().children())
            if (child->gameObject()->GetComponent<Text>()) child->gameObject()->SetActive(on);
    };
    showRows(false);
    const float x = statsPanelOpen ? 786 : 244;
    const bool open = statsPanelOpen;
    statsPanelTween2 =
        TweenTo([p] { return p->anchoredPosition.x; }, [p](float v) { p->anchoredPosition.x = v; }, x, 0.5f)
            .SetUpdate(true)
            .OnComplete([showRows, open] { showRows(open); });
}

// ---- the item popup -------------------------------------------------------------------------------------

void InventoryScreen::OpenItemPopup(const ItemPtr& item, bool isEquipped, const Mesh* sprite) {
    // Kept first, since UpdateItemPopup and the popup's buttons work on this member. The popup is
    // filled before it is shown.
    itemPopupItem = item;
    for (GameObject* o : {dismantleButton->gameObject, equipButton->gameObject, itemPopupDpsText->gameObject,
                          itemPopupToughnessText->gameObject, itemPopupDismantleText->gameObject})
        o->SetActive(!isEquipped);
    // The comparison's headings go with their values: the worn item has nothing to compare with.
    for (const char* heading : {"DpsCompareLabel", "ToughnessCompareLabel"})
        if (Transform* t = itemPopupObject->window->transform().Find(heading))
            t->gameObject()->SetActive(!isEquipped);
    if (sprite)
        itemPopupItemImage->sprite = *sprite;
    else
        itemPopupItemImage->sprite.Clear();
    UpdateItemPopup();
    itemPopupObject->Show();
}

// A bow's first two stats are its lowest and highest damage and share row 0; other items leave
// that row hidden. A bow with 4 stats fills row 0 from stats 0 and 1, rows 1 and 2 from stats 2
// and 3, and hides row 3.
void InventoryScreen::FillStatRows(const Item& item, const std::array<Text*, 4>& rows, int baseDigits) {
    StopStatCounts(rows);  // a count still running would write over the new texts
    const bool bow = item.itemType == ItemType::BOW;
    rows[0]->gameObject->SetActive(bow && item.stats.size() >= 2);
    if (bow && item.stats.size() >= 2)
        rows[0]->text = LanguageManager::Localize("statsDamage") + " " +
                        LanguageManager::NumberToString(item.stats[0].value, baseDigits) + " - " +
                        LanguageManager::NumberToString(item.stats[1].value, baseDigits);
    const size_t first = bow ? 2 : 0;
    for (size_t row = 1; row < 4; ++row) {
        const size_t index = first + row - 1;
        const bool has = index < item.stats.size();
        rows[row]->gameObject->SetActive(has);
        if (has) rows[row]->text = InventoryManager::StatLine(item.stats[index]);
    }
}

void InventoryScreen::ShowComparison(const ItemPtr& item, Text* dpsText, Text* toughnessText) const {
    PlayerItemData* store = Store();
    if (!store || !item) return;
    // A copy of the worn set with this item in its type's place: the totals are worked out as if
    // it were worn, and the store is not changed.
    EquipmentSet set = store->equippedItems;
    set[static_cast<size_t>(item->itemType)] = item;
    const ItemSummary s = InventoryManager::CalculateEquippedStats(&set, false);
    auto show = [](Text* t, double now, double present) {
        const double diff = now - present;
        // No difference shows a dash, and so does a present value of 0, which can't be divided by.
        if (diff == 0 || present == 0) {
            t->text = "-";
            t->color = palette::PAPER;
            return;
        }
        // The change relative to the present value: 120 against 100 gives 20 with a plus, 80
        // against 100 gives 20 with a minus. The sign is written here, so the number itself is
        // made positive.
        t->text =
            (diff > 0 ? "+%" : "-%") + LanguageManager::NumberToString(std::abs(diff) * 100 / present, 1);
        t->color = diff > 0 ? palette::BETTER : palette::WORSE;
    };
    show(dpsText, s.dps, PlayerStats::estimatedDps);
    show(toughnessText, s.toughness, PlayerStats::estimatedToughness);
}

// Fills the popup from itemPopupItem and does nothing without one. It can run again while the
// popup is open, since it sets every row and button from the item's present state.
void InventoryScreen::UpdateItemPopup() {
    if (!itemPopupItem) return;
    const Item& item = *itemPopupItem;
    const bool upgradable = item.IsUpgradable();
    menu_style::SetButtonText(upgradeButton,
                              upgradable ? LanguageManager::Localize("upgrade")
                                         : LanguageManager::ToUpper(LanguageManager::Localize("maxed")));
    itemPopupUpgradeText->gameObject->SetActive(upgradable);
    itemPopupTitleText->color = menu_style::RarityTextColor(item.itemRarity);
    itemPopupGlowImage->color = menu_style::RarityPanelColor(item.itemRarity);
    itemPopupTitleText->text = InventoryManager::ItemTitle(item);
    // What the colours of the slots and titles mean: every rarity in its own colour.
    std::string legend;
    // The index is cast to ItemRarity below, so the keys have to follow the order of that enum's
    // values.
    static const char* RARITY_KEYS[] = {"common", "rare", "epic", "heirloom", "legendary"};
    for (int r = 0; r < 5; ++r) {
        const Color c = menu_style::RarityTextColor(static_cast<ItemRarity>(r));
        char hex[16];
        // Adding 0.5 rounds to the nearest step instead of cutting off: a channel of 0.5 becomes
        // 128, written 80.
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f),
                      static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
        const bool own = static_cast<int>(item.itemRarity) == r;
        if (!legend.empty()) legend += "  ·  ";
        legend += std::string("<color=") + hex + ">" + (own ? "<b>" : "") +
                  LanguageManager::Localize(RARITY_KEYS[r]) + (own ? "</b>" : "") + "</color>";
    }
    itemPopupLegendText->text = legend;
    dismantleYield = item.CalculateDismantleYield();
    // Half the dismantle yield, plus a fifteenth of it for each upgrade already made. A yield of
    // 30 after 5 upgrades costs 15 + 10 = 25.
    upgradeCost = dismantleYield * 0.5 + dismantleYield * item.currentUpgradeCount / 15.0;
    itemPopupDismantleText->text = "+" + LanguageManager::NumberToString(dismantleYield, 1);
    itemPopupUpgradeText->text = "-" + LanguageManager::NumberToString(upgradeCost, 1);
    FillStatRows(item, itemPopupStatTexts, 2);
    const int first = item.itemType == ItemType::BOW ? 2 : 0;
    for (int row = 1; row < 4; ++row) {
        Button* reroll = rerollButtons[static_cast<size_t>(row - 1)];
        // The same mapping from row to stat as in FillStatRows, so each reroll button stands for
        // the stat in its row; change the two together.
        const int index = first + row - 1;
        reroll->gameObject->SetActive(index < static_cast<int>(item.stats.size()));
        reroll->interactable = InventoryManager::CanRerollStat(item, index);
        // The face follows the interactable flag set just above, so a stat that can't be rerolled
        // has a greyed button but keeps its row.
        menu_style::SetButtonFace(reroll, reroll->interactable ? palette::SECONDARY : palette::DISABLED);
    }
    // A worn item would be compared with itself, so its comparison texts are left alone;
    // OpenItemPopup hides them.
    if (!item.IsEquipped()) ShowComparison(itemPopupItem, itemPopupDpsText, itemPopupToughnessText);
}

void InventoryScreen::CloseItemPopup() {
    itemPopupObject->Hide();
}

void InventoryScreen::OnEquipPressed() {
    PlayerItemData* store = Store();
    if (!store || !itemPopupItem) return;
    // The store changes first, as the slots, the summary and the save all read from it. Saving
    // comes last and needs no null check, because Store() returned a list only if the save manager
    // exists.
    store->EquipItem(itemPopupItem);
    UpdateInventorySlots();
    CloseItemPopup();
    OnEquippedItemsUpdated();
    SaveLoadManager::instance->SavePlayerItemData();
}
