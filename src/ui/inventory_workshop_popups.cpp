// The workshop popups of the items screen: upgrade, reroll, dismantle, bulk dismantle, craft and the
// shortage popups. Spending and item changes are InventoryManager's; these show their outcome.
#include <memory>

#include "core/language_manager.h"
#include "core/palette.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"

using namespace platform;
using W = InventoryManager::WorkshopResult;

namespace {
PlayerData* Wallet() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerData : nullptr;
}
// A price on a cost button; one the player cannot pay shows so before the tap (a grey face), and the tap
// still opens the shortage popup that says what to do.
void ShowPrice(Text* label, double price, bool affordable) {
    label->text = LanguageManager::NumberToString(price, 1);
    label->color = affordable ? palette::INK : palette::PAPER;
    if (Transform* parent = label->transform().parent())
        if (Button* b = parent->gameObject()->GetComponent<Button>())
            menu_style::SetButtonFace(b, affordable ? palette::SECONDARY : palette::DISABLED);
}
}  // namespace

void InventoryScreen::ShowResult(W result) {
    switch (result) {
        case W::NotEnoughGold:
            OpenNotEnoughGoldPopup();
            break;
        case W::NotEnoughShards:
            OpenNotEnoughShardPopup();
            break;
        case W::NotEnoughGems:
            OpenNotEnoughGemPopup();
            break;
        case W::Done:
        case W::NotAllowed:
            break;
    }
}

// ---- upgrade --------------------------------------------------------------------------------------------

void InventoryScreen::OnUpgradePressed() {
    if (!itemPopupItem || !itemPopupItem->IsUpgradable()) return;
    UpdateUpgradePanel();
    itemPopupObject->Hide();
    upgradePopupObject->Show();
}

void InventoryScreen::UpdateUpgradePanel() {
    const Item& item = *itemPopupItem;
    upgradeCost = item.CalculateUpgradeCost();
    upgradePopupObject->window->GetComponent<Image>()->outlineColor =
        menu_style::RarityPanelColor(item.itemRarity);
    const PlayerData* wallet = Wallet();
    ShowPrice(upgradePopupUpgradeCostText, upgradeCost, wallet && upgradeCost <= wallet->shards);
    ShowPrice(upgradePopupUpgradeCostGemText, item.CalculateUpgradeGemCost(),
              wallet && wallet->CheckGems(item.CalculateUpgradeGemCost()));
    upgradePopupObject->title->text = LanguageManager::ToUpper(LanguageManager::Localize("upgrade")) + " (" +
                                      std::to_string(item.currentUpgradeCount) + "/" +
                                      std::to_string(Item::MAX_UPGRADE) + ")";
    upgradedStats = InventoryManager::PrepareUpgradedStats(item);
    Item after = item;
    after.stats = upgradedStats;
    FillStatRows(item, upgradePopupStatTextsBefore, 2);
    FillStatRows(after, upgradePopupStatTextsAfter, 2);
}

void InventoryScreen::OnUpgradeWithShardPressed() {
    FinishUpgrade(InventoryManager::UpgradeItem(itemPopupItem, false));
}

void InventoryScreen::OnUpgradeWithGemPressed() {
    FinishUpgrade(InventoryManager::UpgradeItem(itemPopupItem, true));
}

void InventoryScreen::FinishUpgrade(W result) {
    if (result != W::Done) return ShowResult(result);
    UpdateInventorySlots();
    if (itemPopupItem->IsEquipped()) OnEquippedItemsUpdated();
    if (!itemPopupItem->IsUpgradable())
        CloseUpgradePopup(false);
    else
        UpdateUpgradePanel();
    if (SoundManager::instance) SoundManager::instance->PlayItemUpgrade();
}

void InventoryScreen::CloseUpgradePopup(bool closeCompletely) {
    UpdateItemPopup();
    if (!closeCompletely) itemPopupObject->Show();
    upgradePopupObject->Hide();
}

// ---- dismantle ------------------------------------------------------------------------------------------

void InventoryScreen::OnDismantlePressed() {
    itemPopupObject->Hide();
    dismantlePopupObject->Show();
}

void InventoryScreen::OnDismantleSuccesful() {
    dismantlePopupObject->Hide();
    if (InventoryManager::DismantleItem(itemPopupItem)) {
        itemPopupItem.reset();
        UpdateInventorySlots();
        if (SoundManager::instance) SoundManager::instance->PlayDismantleItem();
    }
}

void InventoryScreen::CloseDismantlePopup() {
    itemPopupObject->Show();
    dismantlePopupObject->Hide();
}

void InventoryScreen::OnDismantleAllPressed(ItemRarity rarity) {
    dismantleRarity = rarity;
    auto name = [](const char* key) { return LanguageManager::ToUpper(LanguageManager::Localize(key)); };
    std::string list;
    switch (rarity) {
        case ItemRarity::EPIC:
            list = "<b><color=#AB00EC>" + name("epic") + "</color> , <color=#0081E0>" + name("rare") +
                   "</color> , <color=#808080>" + name("common") + "</color></b>";
            break;
        case ItemRarity::RARE:
            list = "<b><color=#0081E0>" + name("rare") + "</color> , <color=#808080>" + name("common") +
                   "</color></b>";
            break;
        case ItemRarity::COMMON:
            list = "<color=#808080><b>" + name("common") + "</b></color>";
            break;
        default:
            break;
    }
    const auto preview = InventoryManager::PreviewDismantleAll(ShownList(), rarity);
    dismantleAllText->text =
        LanguageManager::Format(LanguageManager::Localize("dismantleAllWarning"), {list}) + "\n" +
        LanguageManager::Format(
            LanguageManager::Localize("dismantleAllCount"),
            {std::to_string(preview.count), LanguageManager::NumberToString(preview.shards, 1)});
    dismantleAllPopup->Show();
}

void InventoryScreen::DismantleAll() {
    InventoryManager::DismantleAll(ShownList(), dismantleRarity);
    if (SoundManager::instance) SoundManager::instance->PlayDismantleItem();
    UpdateInventorySlots();
    dismantleAllPopup->Hide();
}

// ---- reroll ---------------------------------------------------------------------------------------------

void InventoryScreen::OpenRerollPopup(int row) {
    if (!itemPopupItem) return;
    itemPopupObject->Hide();
    rerollPopupObject->Show();
    rerollPopUpStatIndex = itemPopupItem->itemType == ItemType::BOW ? row + 2 : row;
    UpdateRerollPopup();
}

void InventoryScreen::UpdateRerollPopup() {
    const Item& item = *itemPopupItem;
    rerollPopupAvailableStatText->text = InventoryManager::StatTypesToString(
        InventoryManager::GetAvailableRerollStats(item, rerollPopUpStatIndex));
    if (rerollPopUpStatIndex < static_cast<int>(item.stats.size()))
        rerollPopupCurrentStatText->text =
            InventoryManager::StatLine(item.stats[static_cast<size_t>(rerollPopUpStatIndex)]);
    const PlayerData* wallet = Wallet();
    ShowPrice(rerollPopupCostText, item.CalculateRerollCost(),
              wallet && wallet->CheckGold(item.CalculateRerollCost()));
    ShowPrice(rerollPopupGemCostText, item.CalculateRerollGemCost(),
              wallet && wallet->CheckGems(item.CalculateRerollGemCost()));
}

void InventoryScreen::OnRerollPressed() {
    FinishReroll(InventoryManager::RerollStat(itemPopupItem, rerollPopUpStatIndex, false));
}

void InventoryScreen::OnRerollWithGemPressed() {
    FinishReroll(InventoryManager::RerollStat(itemPopupItem, rerollPopUpStatIndex, true));
}

void InventoryScreen::FinishReroll(W result) {
    if (result != W::Done) return ShowResult(result);
    UpdateRerollPopup();
    OnEquippedItemsUpdated();
    UpdateItemPopup();
    if (SoundManager::instance) SoundManager::instance->PlayReroll();
}

void InventoryScreen::CloseRerollPopup(bool closeCompletely) {
    if (!closeCompletely) itemPopupObject->Show();
    rerollPopupObject->Hide();
}

// ---- craft ----------------------------------------------------------------------------------------------

void InventoryScreen::OnCraftPressed() {
    OpenCraftItemMenu();
    if (isCraftButtonBlinking && SaveLoadManager::instance) {
        BlinkCraftButtonStop();
        SaveLoadManager::instance->playerData.isCraftItemButtonPressed = true;
        SaveLoadManager::instance->SavePlayerData();
    }
}

void InventoryScreen::UpdateCraftPrices() {
    const PlayerData* wallet = Wallet();
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t)
        ShowPrice(craftCostTexts[static_cast<size_t>(t)], InventoryManager::GetCraftPrice(t),
                  wallet && wallet->CheckGold(InventoryManager::GetCraftPrice(t)));
}

void InventoryScreen::OpenCraftItemMenu() {
    craftItemMenu->title->text = LanguageManager::ToUpper(LanguageManager::Localize("craftItem"));
    UpdateCraftPrices();
    craftText->gameObject->SetActive(true);
    craftResult->SetActive(false);
    craftMenuExtended = false;
    craftItemMenu->window->sizeDelta = {1200, 560};
    craftItemMenu->Show();
}

void InventoryScreen::OnCraftItemPressed(int itemIndex) {
    ItemPtr made;
    const W result = InventoryManager::CraftItem(itemIndex, &made);
    if (result != W::Done) return ShowResult(result);
    lastCraftedItem = made;
    UpdateCraftPrices();  // the gold left may no longer pay for another
    if (SoundManager::instance) SoundManager::instance->PlayCraftItem();
    UpdateInventorySlots();
    if (!craftMenuExtended) {
        craftText->gameObject->SetActive(false);
        craftMenuExtended = true;
        craftItemMenu->window->sizeDelta = {1200, 900};
        craftResult->SetActive(true);
    }
    const Item& item = *made;
    craftItemTitleText->color = menu_style::RarityTextColor(item.itemRarity);
    craftItemTitleText->text = InventoryManager::ItemTitle(item);
    const Mesh* icon = InventoryManager::GetItemSprite(std::string(ItemTypeLowerName(item.itemType)) + "s/" +
                                                       item.itemSpriteName);
    if (icon)
        craftItemIcon->sprite = *icon;
    else
        craftItemIcon->sprite.Clear();
    FillStatRows(item, craftItemPopupStatTexts, 2);  // rounded as in the item popup
    ShowComparison(made, craftDpsText, craftToughnessText);
    // The icon pulses once; the title follows its scale.
    craftItemTween.Kill(true);
    Transform* iconT = &craftItemIcon->transform();
    Transform* titleT = &craftItemTitleText->transform();
    craftItemTween = TweenTo([iconT] { return iconT->localScale.x; },
                             [iconT, titleT](float v) {
                                 iconT->localScale = {v, v, 1};
                                 titleT->localScale = {v, v, 1};
                             },
                             1.2f, 0.3f)
                         .SetLoops(2, LoopType::Yoyo)
                         .SetUpdate(true);
}

void InventoryScreen::BlinkCraftButtonStart() {
    if (!craftButton) return;
    Image* face = craftButton;
    isCraftButtonBlinking = true;
    auto beat = std::make_shared<float>(0.0f);
    blinkCraftButton = TweenTo([beat] { return *beat; },
                               [face](float) {
                                   face->color = Color::Lerp(palette::SECONDARY, palette::BUTTON_BLINK,
                                                             menu_style::AttentionPulse());
                               },
                               1.0f, menu_style::PULSE_PERIOD)
                           .SetLoops(-1, LoopType::Restart)
                           .SetUpdate(true);
}

void InventoryScreen::BlinkCraftButtonStop() {
    blinkCraftButton.Kill();
    isCraftButtonBlinking = false;
    if (craftButton) craftButton->color = palette::SECONDARY;
}

// ---- shortages ------------------------------------------------------------------------------------------

void InventoryScreen::OpenNotEnoughGoldPopup() {
    notEnoughGoldPopup->Show();
    if (SoundManager::instance) SoundManager::instance->PlayOperationFail();
}
void InventoryScreen::OpenNotEnoughShardPopup() {
    notEnoughShardPopup->Show();
    if (SoundManager::instance) SoundManager::instance->PlayOperationFail();
}
void InventoryScreen::OpenNotEnoughGemPopup() {
    notEnoughGemPopup->Show();
    if (SoundManager::instance) SoundManager::instance->PlayOperationFail();
}
