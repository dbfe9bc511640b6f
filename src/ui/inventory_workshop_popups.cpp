// The workshop popups of the items screen: upgrade, reroll, dismantle, bulk dismantle, craft and the
// shortage popups. Spending and item changes are InventoryManager's; these show their outcome.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/language_manager.h"
#include "core/palette.h"
#include "presentation/sound_manager.h"
#include "presentation/ui_factory.h"
#include "save/save_load_manager.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"
#include "ui/ui_manager.h"

using namespace platform;
using W = InventoryManager::WorkshopResult;

namespace {
// Splits a row's text into its numbers and the text between them ("Damage 8.0 - 10.6": "Damage ", 8.0,
// " - ", 10.6, ""), each number with its count of decimals.
struct NumberedText {
    // Invariant: `between` holds one more entry than `numbers`, and may hold empty strings, so
    // text k stands before number k and the last text closes the row.
    std::vector<std::string> between;
    std::vector<std::pair<double, int>> numbers;
};
// Digits open a number and everything else is text, so a minus sign or a leading dot stays in
// `between` and the numbers are never negative.
NumberedText SplitNumbers(const std::string& text) {
    NumberedText out;
    std::string run;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            run += text[i++];
            continue;
        }
        // A dot joins the number only if it is the first one and a digit follows it. "1.2.3"
        // therefore gives 1.2, then the text ".", then 3, and the full stop after "5." stays text.
        size_t end = i, dot = std::string::npos;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     (text[end] == '.' && dot == std::string::npos && end + 1 < text.size() &&
                                      std::isdigit(static_cast<unsigned char>(text[end + 1])))))
            if (text[end++] == '.') dot = end - 1;
        // The text run is closed even when it is empty, as with two numbers side by side or a row
        // that opens with a digit. That keeps the two lists in step. The clear gives the
        // moved-from string a known state again.
        out.between.push_back(std::move(run));
        run.clear();
        // The decimals are the characters after the dot: in "10.6" the dot is at 2 and the end at
        // 4, so 4 - 2 - 1 = 1.
        out.numbers.push_back({std::stod(text.substr(i, end - i)),
                               dot == std::string::npos ? 0 : static_cast<int>(end - dot - 1)});
        i = end;
    }
    // The closing text is pushed even if empty, which is what lets CountUp read `between[k + 1]`
    // for the last number.
    out.between.push_back(std::move(run));
    return out;
}
// The text `t` (0 to 1) of the way from `from` to `to`, counting each number up; `to` itself when the two
// do not read alike around their numbers (a "1.1k" that was "980").
std::string CountUp(const std::string& from, const std::string& to, float t) {
    // At the end of the count the exact target string is returned, so rounding on the way cannot
    // leave a slightly different text standing.
    if (t >= 1 || to.find('<') != std::string::npos) return to;  // rich-text tags hold digits of their own
    const NumberedText a = SplitNumbers(from), b = SplitNumbers(to);
    // Equal `between` lists also mean equal counts of numbers, so the loop below can index
    // `a.numbers` by the positions of `b`.
    if (a.between != b.between || a.numbers.empty()) return to;
    std::string out = b.between[0];
    for (size_t k = 0; k < b.numbers.size(); ++k) {
        const auto [value, digits] = b.numbers[k];
        // Plain linear steps, printed with the target's decimals: from "8.0 - 10.6" to "9.0 -
        // 12.6" at t = 0.5 the row reads "8.5 - 11.6".
        const double shown = a.numbers[k].first + (value - a.numbers[k].first) * t;
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, shown);
        out += buffer;
        out += b.between[k + 1];
    }
    return out;
}

// Points into the live save data, not at a copy. It is null while there is no save manager, and
// the callers here then show each price as one that cannot be paid.
PlayerData* Wallet() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerData : nullptr;
}
// A price on a cost button; one the player cannot pay shows so before the tap (a grey face), and the tap
// still opens the shortage popup that says what to do.
void ShowPrice(Text* label, double price, bool affordable, int digits = 1) {
    label->text = LanguageManager::NumberToString(price, digits);
    label->color = affordable ? palette::INK : palette::PAPER;
    // The face belongs to the button that is the label's direct parent. A label placed elsewhere
    // only gets its text and colour.
    if (Transform* parent = label->transform().parent())
        if (Button* b = parent->gameObject()->GetComponent<Button>())
            menu_style::SetButtonFace(b, affordable ? palette::SECONDARY : palette::DISABLED);
}
// The upgrade popup fits its content: the item it works on under the title, one row for each stat the
// item has (a bow has fewer than four), and the window's height follows, so no empty band opens between
// the rows and the prices. A stat the upgrade leaves as it is shows plainly, with "=", not as a gain.
void LayOutUpgradePopup(MenuPopup& popup, const Item& item, const std::array<Text*, 4>& before,
                        const std::array<Text*, 4>& after) {
    // Canvas units from the window's top; the price buttons stand 230 units high at its foot.
    constexpr float NAME_TOP = 146, ROW_TOP = 214, ROW_STEP = 90, ROW_HEIGHT = 60, BELOW_ROWS = 80 + 230;
    Transform* window = &popup.window->transform();
    // The name label is made on the first call and found by its object name on later ones, so
    // repeated upgrades do not stack up labels. Renaming it in one place only would break that.
    Transform* nameAt = window->Find("ItemName");
    Text* name = nameAt ? nameAt->gameObject()->GetComponent<Text>()
                        : ui::CreateLabel(window, "ItemName", "", {{0.5f, 1}, {0, -NAME_TOP}, {1000, 50}}, 34,
                                          palette::PAPER);
    // Best fit with wrapping off keeps a long name on one line, made smaller, so it cannot run
    // down into the first stat row.
    name->bestFit = true;
    name->wrap = false;
    // The title already counts the upgrades; the item line names the item alone.
    std::string title = InventoryManager::ItemTitle(item);
    // Cuts from the last " (" on, with its space, so "Name (3)" becomes "Name". A title with no
    // such part is kept whole.
    if (const size_t count = title.rfind(" ("); count != std::string::npos) title.resize(count);
    name->text = std::move(title);
    name->color = menu_style::RarityTextColor(item.itemRarity);
    int shown = 0;
    // Row visibility and texts are read from the labels, so both columns must have been filled
    // before this runs. A hidden row takes no place, and the rows after it move up.
    for (size_t row = 0; row < before.size(); ++row) {
        if (!before[row]->gameObject->activeSelf()) continue;
        // Offsets run down from the top, hence the minus: the visible rows stand at -214, -304,
        // -394 and -484.
        const float top = -(ROW_TOP + ROW_STEP * static_cast<float>(shown++));
        for (Text* t : {before[row], after[row]}) {
            auto* rect = t->GetComponent<RectTransform>();
            rect->anchoredPosition.y = top;
            rect->sizeDelta.y = ROW_HEIGHT;
            t->fontSize = 42;
        }
        // The displayed texts are compared, not the values, so a gain too small to show in the
        // rounded text also counts as unchanged.
        const bool same = before[row]->text == after[row]->text;
        after[row]->color = same ? palette::PAPER.WithAlpha(0.7f) : palette::BETTER;
        if (Transform* arrow = before[row]->transform().Find("Arrow"))
            arrow->gameObject()->GetComponent<Text>()->text = same ? "=" : ">";
    }
    // Four rows give 214 + 3 * 90 + 60 + 310 = 854 units, and one row gives 584. With no visible
    // row the height still leaves room for one, as the step count must not go below zero.
    popup.window->sizeDelta.y =
        ROW_TOP + ROW_STEP * static_cast<float>(std::max(shown, 1) - 1) + ROW_HEIGHT + BELOW_ROWS;
}
}  // namespace

// ---- feedback: what an action spent or gained flies between its button and the currency bar ---------------

void InventoryScreen::FlyAmount(Transform* from, menu_style::Currency currency, double amount) {
    // The target is the top bar's text for the given currency. Without a UI manager there is
    // nowhere to fly to, and the call does nothing.
    UIManager* m = UIManager::instance;
    Text* bar = !m                                       ? nullptr
                : currency == menu_style::Currency::Gold ? m->topBarGoldText
                : currency == menu_style::Currency::Gems ? m->topBarGemsText
                                                         : m->topBarShardsText;
    auto* origin = from ? from->gameObject()->GetComponent<RectTransform>() : nullptr;
    // The flyer is only decoration: with feedback off, an end of the path missing or an amount of
    // zero, it is skipped and the action itself is unaffected.
    if (!showFeedback || !bar || !origin || !(amount != 0)) return;
    const Vector2 size{300, 80};
    // Positions are for the flyer's corner, so half its size is taken off each centre: a button
    // centred at (600, 400) gives (450, 360).
    const Vector2 button = origin->WorldRect().center() - size * 0.5f;
    const Vector2 pill = bar->GetComponent<RectTransform>()->WorldRect().center() - size * 0.5f;
    // Spent or gained, the amount flies from the button into the bar it changed.
    GameObject* fly = ui::CreateRect(&gameObject->transform, "Flyer", {{0, 0}, button, size});
    auto* rt = fly->GetComponent<RectTransform>();
    auto* icon =
        ui::CreatePanel(&fly->transform, "Icon", {{0.5f, 0.5f}, {-100, 0}, {60, 60}}, Color::White());
    icon->shape = ImageShape::Mesh;
    // Icon and label ignore raycasts so that they do not catch taps meant for the buttons they
    // pass over.
    icon->raycastTarget = false;
    menu_style::CurrencyIcon(currency, icon->sprite);
    // Gold is shown in whole units, gems and shards with one decimal. The sign is written by hand
    // and the number formatted from its absolute value.
    const int digits = currency == menu_style::Currency::Gold ? 0 : 1;
    Text* label = ui::CreateLabel(
        &fly->transform, "Amount",
        (amount > 0 ? "+" : "-") + LanguageManager::NumberToString(std::abs(amount), digits),
        {{0.5f, 0.5f}, {30, 0}, {220, 80}}, 48, amount > 0 ? palette::BETTER : palette::ACCENT);
    label->bold = true;
    label->outline = true;
    label->raycastTarget = false;
    // Getter and setter share this value on the heap, because the tween goes on using it after
    // this method has returned.
    auto progress = std::make_shared<float>(0.0f);
    TweenTo([progress] { return *progress; },
            [progress, rt, label, icon, button, pill](float t) {
                *progress = t;
                // Ease-out: the flyer starts fast and slows towards the bar. At t = 0.5 it has
                // covered 1 - 0.25 = 0.75 of the way.
                const float e = 1 - (1 - t) * (1 - t);
                rt->anchoredPosition = Vector2::Lerp(button, pill, e);
                // Opaque for the first three quarters, then fading to nothing: at t = 0.9 the
                // alpha is 0.1 / 0.25 = 0.4.
                const float alpha = t < 0.75f ? 1.0f : (1 - t) / 0.25f;
                label->color.a = alpha;
                icon->color.a = alpha;
            },
            1.0f, 0.7f)
        .SetUpdate(true)
        .OnComplete([fly] { GameObject::Destroy(fly); });
}

// Call this after the rows have been refilled: `before` holds the old texts, and the labels must
// already hold the new ones, which become the targets of the count.
void InventoryScreen::FlashRows(const std::array<Text*, 4>& rows, const std::array<std::string, 4>& before) {
    if (!showFeedback) return;
    for (size_t i = 0; i < rows.size(); ++i) {
        Text* row = rows[i];
        if (!row || !row->gameObject->activeSelf()) continue;
        Transform* t = &row->transform();
        // Each visible row turns to the gain colour and shrinks back from 1.25 to its normal size,
        // whether or not its text changed. The colour is put back when the shrinking ends.
        row->color = palette::BETTER;
        t->localScale = {1.25f, 1.25f, 1};
        TweenTo([t] { return t->localScale.x; },
                [t](float v) {
                    t->localScale = {v, v, 1};
                },
                1.0f, 0.45f)
            .SetUpdate(true)
            .OnComplete([row] { row->color = palette::PAPER; });  // the rows' own colour
        // A row whose text is the same flashes but has nothing to count.
        if (before[i] == row->text) continue;
        auto progress = std::make_shared<float>(0.0f);
        // The new text is captured by value because the setter overwrites the label on each step.
        // The handle is kept beside its label so that StopStatCounts can end the count of a given
        // row.
        statCounts.push_back({row, TweenTo([progress] { return *progress; },
                                           [progress, row, from = before[i], to = row->text](float v) {
                                               *progress = v;
                                               row->text = CountUp(from, to, v);
                                           },
                                           1.0f, 0.6f)
                                       .SetUpdate(true)});
    }
}

// A running count writes its row's text at each step, so new text put there in the meantime would
// be overwritten. Stop the counts of the rows first, then write.
void InventoryScreen::StopStatCounts(const std::array<Text*, 4>& rows) {
    std::erase_if(statCounts, [&](std::pair<Text*, TweenHandle>& count) {
        // Finished counts are dropped whichever row they belong to, which keeps the list from
        // growing. Running counts of rows not in `rows` are left alone.
        if (!count.second.IsActive()) return true;
        if (std::find(rows.begin(), rows.end(), count.first) == rows.end()) return false;
        count.second.Kill();
        return true;
    });
}

// Only the three shortages open a popup. Done and NotAllowed show nothing here, so a success has
// to be handled by the caller, as the Finish methods do.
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
    // The panel is filled while it is still hidden, so it does not appear with the texts of the
    // item it showed before.
    UpdateUpgradePanel();
    itemPopupObject->Hide();
    upgradePopupObject->Show();
}

void InventoryScreen::UpdateUpgradePanel() {
    // There is no null check here: OnUpgradePressed tests the item first, and FinishUpgrade comes
    // here only after a successful upgrade.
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
    // The upgraded stats go into a copy, so the same row formatter serves both columns and the
    // real item is unchanged until the player pays.
    Item after = item;
    after.stats = upgradedStats;
    FillStatRows(item, upgradePopupStatTextsBefore, 2);
    FillStatRows(after, upgradePopupStatTextsAfter, 2);
    // The layout comes last because it reads what FillStatRows has just set: which rows are
    // visible and whether the two texts differ.
    LayOutUpgradePopup(*upgradePopupObject, item, upgradePopupStatTextsBefore, upgradePopupStatTextsAfter);
}

void InventoryScreen::OnUpgradeWithShardPressed() {
    // The cost is read before the upgrade, so the flyer shows the price paid even if the upgrade
    // changes the item's next price.
    const double cost = itemPopupItem ? itemPopupItem->CalculateUpgradeCost() : 0;
    // The flag picks the currency: false pays with shards, true with gems.
    const W result = InventoryManager::UpgradeItem(itemPopupItem, false);
    if (result == W::Done)
        FlyAmount(upgradePopupUpgradeCostText->transform().parent(), menu_style::Currency::Shards, -cost);
    FinishUpgrade(result);
}

void InventoryScreen::OnUpgradeWithGemPressed() {
    // As with shards, the price is taken first. It is passed on as a negative amount, which the
    // flyer shows with a minus.
    const double cost = itemPopupItem ? itemPopupItem->CalculateUpgradeGemCost() : 0;
    const W result = InventoryManager::UpgradeItem(itemPopupItem, true);
    if (result == W::Done)
        FlyAmount(upgradePopupUpgradeCostGemText->transform().parent(), menu_style::Currency::Gems, -cost);
    FinishUpgrade(result);
}

void InventoryScreen::FinishUpgrade(W result) {
    // A failed upgrade leaves the popup open and its rows as they were, with the shortage popup
    // shown where there is one.
    if (result != W::Done) return ShowResult(result);
    UpdateInventorySlots();
    if (itemPopupItem->IsEquipped()) OnEquippedItemsUpdated();
    // Copies the texts out, since the labels are about to be rewritten. A missing row gives an
    // empty string.
    auto texts = [](const std::array<Text*, 4>& rows) {
        std::array<std::string, 4> out;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]) out[i] = rows[i]->text;
        return out;
    };
    // After the last possible upgrade there is nothing left to offer, so the popup gives way to
    // the item popup and the gain flashes there instead.
    if (!itemPopupItem->IsUpgradable()) {
        // Taken before CloseUpgradePopup, which refreshes the item popup and would replace the old
        // texts that FlashRows counts from.
        const auto before = texts(itemPopupStatTexts);
        CloseUpgradePopup(false);
        FlashRows(itemPopupStatTexts, before);
    } else {
        const auto before = texts(upgradePopupStatTextsBefore);
        UpdateUpgradePanel();
        FlashRows(upgradePopupStatTextsBefore, before);  // the item's stats now read what "after" said
    }
    if (SoundManager::instance) SoundManager::instance->PlayItemUpgrade();
}

void InventoryScreen::CloseUpgradePopup(bool closeCompletely) {
    // The item popup is refreshed in both cases. `closeCompletely` only decides whether it is
    // shown again behind the closing window.
    UpdateItemPopup();
    if (!closeCompletely) itemPopupObject->Show();
    upgradePopupObject->Hide();
}

// ---- dismantle ------------------------------------------------------------------------------------------

void InventoryScreen::OnDismantlePressed() {
    // Nothing is dismantled yet: this only swaps the item popup for the confirmation, and
    // CloseDismantlePopup swaps them back.
    itemPopupObject->Hide();
    dismantlePopupObject->Show();
}

void InventoryScreen::OnDismantleSuccesful() {
    dismantlePopupObject->Hide();
    // The yield is worked out while the item still exists, for the flyer to show after the
    // dismantling has succeeded.
    const double yield = itemPopupItem ? itemPopupItem->CalculateDismantleYield() : 0;
    if (InventoryManager::DismantleItem(itemPopupItem)) {
        FlyAmount(&dismantleButton->transform(), menu_style::Currency::Shards, yield);
        // The screen lets go of the dismantled item. The upgrade and reroll entry points test this
        // pointer and do nothing while it is empty.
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
    // Remembered for DismantleAll, which runs only once the player confirms and takes no rarity of
    // its own.
    dismantleRarity = rarity;
    auto name = [](const char* key) { return LanguageManager::ToUpper(LanguageManager::Localize(key)); };
    std::string list;
    // The warning names the chosen rarity and those below it, so RARE lists rare and common. Any
    // other rarity leaves the list empty.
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
    // The preview is made from ShownList, the same source DismantleAll uses, so the count and
    // shards announced are for the items on show.
    const auto preview = InventoryManager::PreviewDismantleAll(ShownList(), rarity);
    dismantleAllText->text =
        LanguageManager::Format(LanguageManager::Localize("dismantleAllWarning"), {list}) + "\n" +
        LanguageManager::Format(
            LanguageManager::Localize("dismantleAllCount"),
            {std::to_string(preview.count), LanguageManager::NumberToString(preview.shards, 1)});
    dismantleAllPopup->Show();
}

void InventoryScreen::DismantleAll() {
    // The list is fetched again on confirmation rather than kept from the preview. If nothing was
    // gained, the zero amount produces no flyer.
    const double gained = InventoryManager::DismantleAll(ShownList(), dismantleRarity);
    FlyAmount(&dismantleAllText->transform(), menu_style::Currency::Shards, gained);
    if (SoundManager::instance) SoundManager::instance->PlayDismantleItem();
    UpdateInventorySlots();
    dismantleAllPopup->Hide();
}

// ---- reroll ---------------------------------------------------------------------------------------------

void InventoryScreen::OpenRerollPopup(int row) {
    if (!itemPopupItem) return;
    itemPopupObject->Hide();
    rerollPopupObject->Show();
    // A bow's rows start at its third stat: row 0 is stat 2 and row 1 is stat 3. For other items
    // the row is the stat index. It must be set before UpdateRerollPopup, which reads it.
    rerollPopUpStatIndex = itemPopupItem->itemType == ItemType::BOW ? row + 2 : row;
    UpdateRerollPopup();
}

void InventoryScreen::UpdateRerollPopup() {
    const Item& item = *itemPopupItem;
    rerollPopupAvailableStatText->text = InventoryManager::StatTypesToString(
        InventoryManager::GetAvailableRerollStats(item, rerollPopUpStatIndex));
    // An index past the item's stats leaves the current-stat text as it was instead of reading
    // outside the list.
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
    // Read before the reroll for the same reason as the upgrade cost: the flyer must show what was
    // paid, not a price that may have changed since.
    const double cost = itemPopupItem ? itemPopupItem->CalculateRerollCost() : 0;
    const W result = InventoryManager::RerollStat(itemPopupItem, rerollPopUpStatIndex, false);
    if (result == W::Done)
        FlyAmount(rerollPopupCostText->transform().parent(), menu_style::Currency::Gold, -cost);
    FinishReroll(result);
}

void InventoryScreen::OnRerollWithGemPressed() {
    const double cost = itemPopupItem ? itemPopupItem->CalculateRerollGemCost() : 0;
    // Here true means gems, while false in OnRerollPressed means gold.
    const W result = InventoryManager::RerollStat(itemPopupItem, rerollPopUpStatIndex, true);
    if (result == W::Done)
        FlyAmount(rerollPopupGemCostText->transform().parent(), menu_style::Currency::Gems, -cost);
    FinishReroll(result);
}

void InventoryScreen::FinishReroll(W result) {
    if (result != W::Done) return ShowResult(result);
    // The popup stays open with the new stat and prices, so the player can reroll again at once.
    UpdateRerollPopup();
    OnEquippedItemsUpdated();
    // The item popup is refreshed here while hidden, because CloseRerollPopup shows it again
    // without updating it.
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
    // The first press ends the blinking and saves that the button has been used. The flag is set
    // before the save so that it is part of what is written.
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
                  wallet && wallet->CheckGold(InventoryManager::GetCraftPrice(t)), 0);
}

void InventoryScreen::OpenCraftItemMenu() {
    craftItemMenu->title->text = LanguageManager::ToUpper(LanguageManager::Localize("craftItem"));
    UpdateCraftPrices();
    craftText->gameObject->SetActive(true);
    craftResult->SetActive(false);
    // Each opening starts in the small form with the hint text. This flag must agree with
    // `craftResult` being hidden, as the next craft uses it to decide whether to enlarge the
    // window.
    craftMenuExtended = false;
    craftItemMenu->window->sizeDelta = {1200, 560};
    craftItemMenu->Show();
}

void InventoryScreen::OnCraftItemPressed(int itemIndex) {
    // CraftItem fills this in on success, and it is read only after the result has been checked.
    ItemPtr made;
    const W result = InventoryManager::CraftItem(itemIndex, &made);
    if (result != W::Done) return ShowResult(result);
    FlyAmount(craftCostTexts[static_cast<size_t>(itemIndex)]->transform().parent(),
              menu_style::Currency::Gold, -InventoryManager::GetCraftPrice(itemIndex));
    lastCraftedItem = made;
    UpdateCraftPrices();  // the gold left may no longer pay for another
    if (SoundManager::instance) SoundManager::instance->PlayCraftItem();
    UpdateInventorySlots();
    // Only the first craft after opening swaps the hint for the result and grows the window from
    // 560 to 900. Later crafts just replace the contents.
    if (!craftMenuExtended) {
        craftText->gameObject->SetActive(false);
        craftMenuExtended = true;
        craftItemMenu->window->sizeDelta = {1200, 900};
        craftResult->SetActive(true);
    }
    const Item& item = *made;
    craftItemTitleText->color = menu_style::RarityTextColor(item.itemRarity);
    craftItemTitleText->text = InventoryManager::ItemTitle(item);
    // The sprite key is the type's lower-case name with "s/" and the sprite name after it, so a
    // type named "bow" looks under "bows/".
    const Mesh* icon = InventoryManager::GetItemSprite(std::string(ItemTypeLowerName(item.itemType)) + "s/" +
                                                       item.itemSpriteName);
    // Without a sprite the icon is cleared, or the picture of the item crafted before would stay
    // beside the new title.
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
    // Two yoyo loops take the scale up to 1.2 and back to where it began, 0.3 each way. The start
    // is the icon's current scale, so an earlier pulse has to be finished first or the icon would
    // settle too large.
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
    // The getter reads this but the setter never changes it: the tween serves only as a repeating
    // tick, and the colour comes from AttentionPulse.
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
    // The tween is killed before the colour is put back, since one more step of it would paint the
    // button again.
    blinkCraftButton.Kill();
    isCraftButtonBlinking = false;
    if (craftButton) craftButton->color = palette::SECONDARY;
}

// ---- shortages ------------------------------------------------------------------------------------------

void InventoryScreen::OpenNotEnoughGoldPopup() {
    // The popup that led here is not hidden, so the player comes back to it when the shortage
    // popup closes.
    notEnoughGoldPopup->Show();
    if (SoundManager::instance) SoundManager::instance->PlayOperationFail();
}
void InventoryScreen::OpenNotEnoughShardPopup() {
    notEnoughShardPopup->Show();
    if (SoundManager::instance) SoundManager::instance->PlayOperationFail();
}
void InventoryScreen::OpenNotEnoughGemPopup() {
    // The hint on where gems come from runs to two lines under the message: a taller window than the other
    // shortage popups keeps its second line clear of the close button.
    notEnoughGemPopup->window->sizeDelta.y = 640;
    notEnoughGemPopup->Show();
    if (SoundManager::instance) SoundManager::instance->PlayOperationFail();
}
