#include "ui/inventory_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/language_manager.h"
#include "core/palette.h"
#include "items/player_stats.h"
#include "save/save_load_manager.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"
#include "ui/scroll_view.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
PlayerItemData* Store() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerItemData : nullptr;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string IconName(const Item& item) {
    return Lower(ItemTypeLowerName(item.itemType)) + "s/" + item.itemSpriteName;
}
}  // namespace

// ---- slots ----------------------------------------------------------------------------------------------

void ItemSlot::UpdateVisual(const ItemPtr& newItem) {
    isDismantleAllButton = false;
    item = newItem;
    const bool has = item != nullptr;
    levelText->gameObject->SetActive(has);
    rarityGlowImage->gameObject->SetActive(has);
    itemImage->gameObject->SetActive(has);
    button->interactable = has;
    if (!has) {
        panelImage->color = palette::EMPTY_SLOT;
        upgradeMaxText->SetActive(false);
        return;
    }
    levelText->text = std::to_string(item->level);
    if (Text* mark = upgradeMaxText->GetComponent<Text>()) mark->text = "MAX";
    upgradeMaxText->SetActive(item->currentUpgradeCount >= Item::MAX_UPGRADE &&
                              item->itemRarity != ItemRarity::HEIRLOOM);
    panelImage->color = menu_style::RarityPanelColor(item->itemRarity);
    rarityGlowImage->color = menu_style::RarityGlowColor(item->itemRarity);
    const Mesh* icon = InventoryManager::GetItemSprite(IconName(*item));
    if (icon)
        itemImage->sprite = *icon;
    else
        itemImage->sprite.Clear();
}

void ItemSlot::SetDismantleAllButton(ItemRarity buttonRarity) {
    UpdateVisual(nullptr);
    isDismantleAllButton = true;
    rarity = buttonRarity;
    button->interactable = true;
    panelImage->color = menu_style::RarityPanelColor(buttonRarity);
    itemImage->gameObject->SetActive(true);
    menu_style::DismantleAllIcon(itemImage->sprite);
    // The button says what it does: dismantle, up to its rarity (its colour).
    if (Text* mark = upgradeMaxText->GetComponent<Text>()) {
        mark->text = LanguageManager::ToUpper(LanguageManager::Localize("dismantle"));
        mark->bestFit = true;
        mark->wrap = false;
        upgradeMaxText->SetActive(true);
    }
}

void ItemSlot::OpenItemPopup() {
    if (!screen) return;
    if (screen->inventoryScrollObject && !isEquipped && screen->inventoryScrollObject->IsDragging()) return;
    if (isDismantleAllButton) {
        screen->OnDismantleAllPressed(rarity);
        return;
    }
    if (item) screen->OpenItemPopup(item, isEquipped, &itemImage->sprite);
}

// ---- the screen -----------------------------------------------------------------------------------------

void InventoryScreen::Awake() {
    instance = this;
    // The statistics button's pointer nudges left and back on the menus' beat, for as long as the screen
    // lives.
    if (statsButtonArrow) {
        RectTransform* a = statsButtonArrow;
        const float home = a->anchoredPosition.x;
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
    if (SaveLoadManager::instance && !SaveLoadManager::instance->playerData.isCraftItemButtonPressed)
        BlinkCraftButtonStart();
}

void InventoryScreen::OnEnable() {
    UpdateInventorySlots();
    UpdateSortingButtons();
    OnEquippedItemsUpdated();
}

void InventoryScreen::OnDestroy() {
    if (instance == this) instance = nullptr;
}

const std::vector<ItemPtr>& InventoryScreen::ShownList() const {
    static const std::vector<ItemPtr> none;
    PlayerItemData* store = Store();
    if (!store) return none;
    if (sortingType < 0 || sortingType >= ITEM_TYPE_COUNT) return store->inventoryItems;
    return store->GetTypeList(static_cast<ItemType>(sortingType));
}

int InventoryScreen::Columns() const {
    const float width = inventoryWindowTransformRect ? inventoryWindowTransformRect->sizeDelta.x : 1300;
    return std::max(1, static_cast<int>((width - 60 + SLOT_GAP) / (SLOT_SIZE + SLOT_GAP)));
}

void InventoryScreen::UpdateInventorySlots() {
    UpdateInventorySlots(ShownList());
    if (PlayerItemData* store = Store())
        for (int t = 0; t < ITEM_TYPE_COUNT; ++t)
            if (equippedSlots[static_cast<size_t>(t)])
                equippedSlots[static_cast<size_t>(t)]->UpdateVisual(
                    store->equippedItems[static_cast<size_t>(t)]);
}

void InventoryScreen::UpdateInventorySlots(const std::vector<ItemPtr>& list) {
    // Enough places for every item and its three buttons, and at least a screenful.
    const int cols = Columns();
    const int minimum = cols * 4;
    const int slots = std::max(minimum, static_cast<int>(list.size()) + 3);
    const int rounded = (slots + cols - 1) / cols * cols;
    EnsureSlots(static_cast<size_t>(rounded));
    InventoryManager::LayOutGrid(list, rounded, cells);
    for (size_t i = 0; i < inventorySlots.size(); ++i) {
        ItemSlot* slot = inventorySlots[i];
        if (i >= cells.size()) {
            slot->UpdateVisual(nullptr);
            slot->gameObject->SetActive(false);
            continue;
        }
        if (cells[i].isDismantleAllButton)
            slot->SetDismantleAllButton(cells[i].rarity);
        else
            slot->UpdateVisual(cells[i].item);
    }
    LayOutSlots();
}

void InventoryScreen::LayOutSlots() {
    columns = Columns();
    const float step = SLOT_SIZE + SLOT_GAP;
    const float width = columns * step - SLOT_GAP;
    const float left = -width * 0.5f + SLOT_SIZE * 0.5f;
    for (size_t i = 0; i < cells.size() && i < inventorySlots.size(); ++i) {
        auto* rt = inventorySlots[i]->GetComponent<RectTransform>();
        const int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
        // From the content's top: the slot's own pivot decides where its anchored point sits in it.
        rt->anchoredPosition = {left + col * step, -SLOT_GAP - SLOT_SIZE * (1 - rt->pivot.y) - row * step};
    }
    if (inventoryScrollObject) {
        const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
        inventoryScrollObject->contentHeight = rows * step + SLOT_GAP;
        // Every place shows after a refill; the view then hides the ones outside it.
        for (size_t i = 0; i < cells.size() && i < inventorySlots.size(); ++i)
            inventorySlots[i]->gameObject->SetActive(true);
        inventoryScrollObject->SetOffset(inventoryScrollObject->Offset());
    }
}

void InventoryScreen::UpdateSortingButtons() {
    for (int i = 0; i < 5; ++i) {
        Button* b = sortingButtons[static_cast<size_t>(i)];
        if (!b) continue;
        const bool current = i == sortingType + 1;
        b->interactable = !current;
        menu_style::SetButtonFace(b, current ? palette::ACCENT : palette::SECONDARY);
    }
}

void InventoryScreen::ChangeSortingType(int t) {
    if (t == sortingType) return;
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
    auto percent = [](double v) { return "%" + L::NumberToString(v * 100, 1); };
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
                if (Columns() != columns) UpdateInventorySlots();
            });
    // Text is drawn after the panels, so the rows would show through the window while the panel slides
    // from behind it: they wait, and come in once the panel stands open.
    auto showRows = [p](bool on) {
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

void InventoryScreen::FillStatRows(const Item& item, const std::array<Text*, 4>& rows, int baseDigits) const {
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
    EquipmentSet set = store->equippedItems;
    set[static_cast<size_t>(item->itemType)] = item;
    const ItemSummary s = InventoryManager::CalculateEquippedStats(&set, false);
    auto show = [](Text* t, double now, double present) {
        const double diff = now - present;
        if (diff == 0 || present == 0) {
            t->text = "-";
            t->color = palette::PAPER;
            return;
        }
        t->text =
            (diff > 0 ? "+%" : "-%") + LanguageManager::NumberToString(std::abs(diff) * 100 / present, 1);
        t->color = diff > 0 ? palette::BETTER : palette::WORSE;
    };
    show(dpsText, s.dps, PlayerStats::estimatedDps);
    show(toughnessText, s.toughness, PlayerStats::estimatedToughness);
}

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
    static const char* RARITY_KEYS[] = {"common", "rare", "epic", "heirloom", "legendary"};
    for (int r = 0; r < 5; ++r) {
        const Color c = menu_style::RarityTextColor(static_cast<ItemRarity>(r));
        char hex[16];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f),
                      static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
        const bool own = static_cast<int>(item.itemRarity) == r;
        if (!legend.empty()) legend += "  ·  ";
        legend += std::string("<color=") + hex + ">" + (own ? "<b>" : "") +
                  LanguageManager::Localize(RARITY_KEYS[r]) + (own ? "</b>" : "") + "</color>";
    }
    itemPopupLegendText->text = legend;
    dismantleYield = item.CalculateDismantleYield();
    upgradeCost = dismantleYield * 0.5 + dismantleYield * item.currentUpgradeCount / 15.0;
    itemPopupDismantleText->text = "+" + LanguageManager::NumberToString(dismantleYield, 1);
    itemPopupUpgradeText->text = "-" + LanguageManager::NumberToString(upgradeCost, 1);
    FillStatRows(item, itemPopupStatTexts, 2);
    const int first = item.itemType == ItemType::BOW ? 2 : 0;
    for (int row = 1; row < 4; ++row) {
        Button* reroll = rerollButtons[static_cast<size_t>(row - 1)];
        const int index = first + row - 1;
        reroll->gameObject->SetActive(index < static_cast<int>(item.stats.size()));
        reroll->interactable = InventoryManager::CanRerollStat(item, index);
        menu_style::SetButtonFace(reroll, reroll->interactable ? palette::SECONDARY : palette::DISABLED);
    }
    if (!item.IsEquipped()) ShowComparison(itemPopupItem, itemPopupDpsText, itemPopupToughnessText);
}

void InventoryScreen::CloseItemPopup() {
    itemPopupObject->Hide();
}

void InventoryScreen::OnEquipPressed() {
    PlayerItemData* store = Store();
    if (!store || !itemPopupItem) return;
    store->EquipItem(itemPopupItem);
    UpdateInventorySlots();
    CloseItemPopup();
    OnEquippedItemsUpdated();
    SaveLoadManager::instance->SavePlayerItemData();
}
