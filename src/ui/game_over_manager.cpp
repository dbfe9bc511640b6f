/*
 * Takes the player from the slow-motion death to the results screen and out to the menu or the
 * next run. InitializeGameOver fills in the texts and starts two coroutines side by side:
 * ScreenSequence reveals banner, gold, offers and item, while XPCoroutine animates the experience
 * bar. The droppedItems array ties the parts together: the sequence shows slot 0, the bonus reward
 * fills slot 2, and the equip popup reads either one through OnItemPressed. resultsArrived is
 * cleared when a screen is prepared and set when its sequence ends. UpdateLootPositions works from
 * whichever cards are active, so it is called after they change.
 */
#include "ui/game_over_manager.h"

#include <algorithm>
#include <cmath>

#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "flow/master_manager.h"
#include "items/inventory_manager.h"
#include "items/item_art.h"
#include "items/loot_manager.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/remote_config_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string Localized(std::string_view key, std::initializer_list<std::string_view> args) {
    return LanguageManager::Format(LanguageManager::Localize(key), args);
}

std::string StatLine(const ItemStat& stat) {
    // The stat type's name completes the localization key, so a new stat type needs a matching
    // "itemStatText_" entry.
    return Localized("itemStatText_" + std::string(StatTypeName(stat.statType)), {stat.GetStringValue()});
}

// A bow's base damage pair, "min - max".
std::string DamagePair(const Item& bow) {
    // FillEquipPopupRows calls this for items of every type before it checks for a bow, so the
    // guard also covers items with fewer than two stats.
    if (bow.stats.size() < 2) return "-";
    return LanguageManager::NumberToString(bow.stats[0].value, 2) + " - " +
           LanguageManager::NumberToString(bow.stats[1].value, 2);
}

void Hide(Component* c) {
    if (c) c->gameObject->SetActive(false);
}
// Reads the object's active flag and not its alpha, so a card counts as shown from the moment
// Appear activates it, even while it is still fading in.
bool Shown(const Component* c) {
    return c && c->gameObject->activeSelf();
}

// The equip popup's difference line: "+%12.5" when better, "-%3.1" when worse, "-" when equal.
void ShowDifference(Text* text, double now, double next, const std::array<Color, 3>& colors) {
    if (!text) return;
    if (next == now) {
        text->text = "-";
        text->color = colors[0];
        return;
    }
    // Going from 80 to 90 gives 10 * 100 / 80 = 12.5. Starting from zero there is nothing to
    // divide by, so the change is given as 100.
    double percent = now != 0 ? std::abs(next - now) * 100 / now : 100;
    text->text = (next > now ? "+%" : "-%") + LanguageManager::NumberToString(percent, 1);
    text->color = colors[next > now ? 1 : 2];
}

bool RewardedAdReady() {
    return AdManager::instance && AdManager::instance->IsRewardedAdAvailable();
}

// A non-null result also proves that SaveLoadManager::instance is set, which is why callers go on
// to use the instance without testing it again.
PlayerData* Progress() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerData : nullptr;
}
}  // namespace

void GameOverManager::Start() {
    if (gameOverCanvasGroup) gameOverCanvasGroup->gameObject->SetActive(false);
    // A list that was filled beforehand is left alone, and names the scene does not have are
    // skipped.
    if (canvas.empty() && gameObject->scene()) {
        for (const char* name : {"HUDCanvas", "PlayerHUDCanvas", "IngameUICanvas"})
            if (GameObject* c = gameObject->scene()->Find(name)) canvas.push_back(c);
    }
}

// ---- opening --------------------------------------------------------------------------------------------

void GameOverManager::InitializeGameOver(int chapter, int stage, bool won, double goldAmount, double xpAmount,
                                         int currentLevel, double currentXP, ItemPtr item1) {
    goldEarned = goldAmount;
    // Both banners go down here, and ScreenSequence later raises the one that fits the outcome.
    for (GameObject* o : {wonObject, lostObject})
        if (o) o->SetActive(false);
    if (goldText) goldText->text = LanguageManager::NumberToString(goldAmount, 1);
    if (levelText) levelText->text = Localized("playerLevel", {std::to_string(currentLevel)});
    // The line tells where the next run starts: a lost run starts its chapter again from stage 1.
    if (stageText) {
        // After a win the chapter has already advanced, so it names the next run directly: 3 reads
        // as chapter 3, and 5 reads as torment 1.
        std::string line = !won          ? Localized("stage", {"1"})
                           : chapter > 4 ? Localized("torment", {std::to_string(chapter - 4)})
                                         : Localized("chapter", {std::to_string(chapter)});
        // Said as what it is: where the next run begins.
        stageText->text = LanguageManager::ToUpper(Localized("nextRunStart", {line}));
    }
    // The bar starts at the share held before the run, so 30 of 120 gives 0.25. XPCoroutine
    // continues from the same values.
    if (xpFill) xpFill->fillAmount = static_cast<float>(currentXP / PlayerData::GetNextLevelXP(currentLevel));
    // Every loot card starts hidden, and ScreenSequence brings back those that apply. Without
    // this, cards from an earlier opening would still count as shown in UpdateLootPositions.
    for (RectTransform* r : {goldRect, item1Rect, item2Rect, x2GoldRect, bonusItemRect}) Hide(r);
    // Slot 0 stays null when the run gave no item. Slot 2 must be empty here, because
    // OnBonusItemRewardSuccessful takes a filled slot as already granted.
    droppedItems = {item1, nullptr, nullptr};
    x4GoldGranted = false;
    resultsArrived = false;
    // The screen arrives 1.2 s after the run's end, or later when something still covers the stage (the
    // death effect, the boss's last words, an advert) by then.
    const float dueAt = Time::Now() + RESULTS_DELAY;
    // The arguments are captured by value because the lambda may run after this call has returned.
    auto open = [this, chapter, stage, won, currentLevel, currentXP, xpAmount, dueAt] {
        // Only the rest of the delay is waited out: opened 0.5 s after the run's end it waits 0.7
        // s, and opened after 3 s it does not wait.
        const float wait = std::max(0.0f, dueAt - Time::Now());
        StartCoroutine(ScreenSequence(chapter, stage, won, wait));
        StartCoroutine(XPCoroutine(currentLevel, currentXP, xpAmount, wait + XP_AFTER_SCREEN));
    };
    // With no published run there is no queue to wait in, so the screen opens at once and keeps
    // the full delay.
    if (RunState* run = RunState::Published())
        run->covers.Queue(StageCover::Results, open, [this] { return resultsArrived; });
    else
        open();
}

void GameOverManager::Appear(CanvasGroup* panel, bool scale, float scaleTime, float initialScale,
                             float fadeTime) {
    if (!panel) return;
    // Alpha drops to 0 before the object is activated, so the panel cannot flash at full strength.
    panel->alpha = 0;
    panel->gameObject->SetActive(true);
    if (scale) {
        Transform* t = &panel->gameObject->transform;
        t->localScale = {initialScale, initialScale, initialScale};
        // The scale is uniform, so reading x alone is enough to drive all three axes.
        TweenTo([t] { return t->localScale.x; },
                [t](float s) {
                    t->localScale = {s, s, s};
                },
                1.0f, scaleTime)
            .SetEase(Ease::InOutBack);
    }
    // The fade runs beside the scaling with its own length, so a panel can be fully opaque after
    // 0.2 s while it is still settling to size.
    TweenTo([panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 1.0f, fadeTime);
}

// Counted from the end of `wait`: the banner comes at 0 s, gold at 1 s, input and offers at 1.5 s
// and the item at 2 s. The sequence ends at 3 s, or at 2 s when there is no item.
Routine GameOverManager::ScreenSequence(int chapter, int stage, bool won, float wait) {
    if (wait > 0) co_await WaitForSeconds{wait};
    // Nothing of the fight's interface stays under the results (a won run had no death effect to hide it).
    SetInterfaceShown(false);
    CanvasGroup* screen = gameOverCanvasGroup;
    if (screen) {
        // Input stays off until the gold card is up, so a tap carried over from the fight cannot
        // press an exit button on the way in.
        screen->interactable = false;
        screen->blocksRaycasts = false;
    }
    Appear(screen, false, 0, 1, 1);
    if (won) {
        const PlayerData* record = Progress();
        // The win has already moved `chapter` on, so the completed one is chapter - 1: finishing
        // chapter 3 arrives here as 4. The banner text below subtracts for the same reason.
        if (record && record->installVersion >= FINAL_LEVEL_EVENT_VERSION)
            LootManager::SendAnalyticsEvent("c_final_lvl_completed_" + std::to_string(chapter - 1) + "_10");
        if (wonText)
            wonText->text =
                LanguageManager::ToUpper(Localized("chapterCompleted", {std::to_string(chapter - 1)}));
        if (wonObject) wonObject->SetActive(true);
    } else {
        // A loss does not advance the chapter, so it is shown as it is. The stage number and the
        // stage count take the same flag, which keeps both on one scale.
        const bool tenStages = RemoteConfigManager::is10Stage;
        if (lostText)
            lostText->text =
                Localized("chapterFailed", {std::to_string(chapter),
                                            std::to_string(stage_rules::ShownStageNumber(stage, tenStages)),
                                            std::to_string(stage_rules::ShownStageCount(tenStages))});
        if (lostObject) lostObject->SetActive(true);
    }
    Appear(resultCanvas, true, 1, 1.5f, 0.2f);
    co_await WaitForSeconds{1};

    if (SoundManager::instance) SoundManager::instance->PlayGoldAppear();
    Appear(goldCanvas, true, 1, 3.5f, 0.2f);
    co_await WaitForSeconds{0.5f};

    if (screen) {
        screen->interactable = true;
        screen->blocksRaycasts = true;
    }
    // Availability is asked at this moment and not at the run's end, so an advert that loaded in
    // the meantime still brings up both offers.
    if (RewardedAdReady()) {
        Appear(x2GoldCanvas, false, 0, 1, 0.2f);
        // The bonus item is offered beside it, on its advert face.
        Appear(bonusItemCanvas, false, 0, 1, 0.2f);
        if (bonusItemAdVersionCanvas) bonusItemAdVersionCanvas->gameObject->SetActive(true);
        if (bonusItemItemVersionCanvas) bonusItemItemVersionCanvas->gameObject->SetActive(false);
    }
    co_await WaitForSeconds{0.5f};

    const ItemPtr& item = droppedItems[0];
    if (item) {
        ShowItem(*item, item1Image, item1GlowImage);
        Appear(item1Canvas, true, 1, 3.5f, 0.2f);
        if (SoundManager::instance) SoundManager::instance->PlayItemAppear();
        co_await WaitForSeconds{1};
        // The card is 300 wide and the item's glow reaches from 30 to 270. At its built position
        // of 210 the card would span 60 to 360 and overlap the glow, while at 520 it starts at
        // 370.
        if (bonusItemRect) bonusItemRect->anchoredPosition = {520, 0};  // a column clear of the item's glow
    }
    // This has to come after the last Appear, since the row's place depends on which cards are
    // active.
    UpdateLootPositions();
    resultsArrived = true;
}

// Animates the display alone: the gain is replayed from the values before the run, and the saved
// record is not touched.
Routine GameOverManager::XPCoroutine(int currentLevel, double currentXP, double xpGained, float wait) {
    auto fill = [this](double amount) {
        if (xpFill) xpFill->fillAmount = static_cast<float>(std::clamp(amount, 0.0, 1.0));
    };
    // Called on both ways out of the filling loop, because the looping sound would otherwise play
    // on after the bar has stopped.
    auto endBarSound = [] {
        if (!SoundManager::instance) return;
        SoundManager::instance->PlayExperienceBarLoopEnd();
        SoundManager::instance->StopExperienceBarLoop();
    };
    // At the top level there is nothing to gain, so the bar is full at once, without delay or
    // sound.
    if (currentLevel >= PlayerData::MAX_LEVEL) {
        fill(1);
        co_return;
    }
    if (wait > 0) co_await WaitForSeconds{wait};
    int level = currentLevel;
    double shown = currentXP, remaining = xpGained;
    double target = PlayerData::GetNextLevelXP(level);
    if (SoundManager::instance) SoundManager::instance->PlayExperienceBarLoop();
    while (remaining > 0) {
        // Half the gain each second: any gain takes two seconds to show.
        double step = std::min(0.5 * xpGained * Time::deltaTime, remaining);
        // With a gain of 100 and a frame of 0.02 s the step is 1. The last step is cut to what
        // remains, so the total shown adds up to the gain exactly.
        shown += step;
        remaining -= step;
        // The surplus carries into the next level: 95 of 100 plus a step of 10 makes 105, which
        // levels up and leaves 5 towards the new target.
        if (shown >= target) {
            shown -= target;
            level += 1;
            if (SoundManager::instance) SoundManager::instance->PlayLevelUp();
            if (levelText) levelText->text = Localized("playerLevel", {std::to_string(level)});
            // Reaching the top level ends the animation early, and whatever gain remains is not
            // shown.
            if (level >= PlayerData::MAX_LEVEL) {
                fill(1);
                endBarSound();
                co_return;
            }
            target = PlayerData::GetNextLevelXP(level);
        }
        fill(shown / target);
        // The frame wait is skipped after the last step, so the closing sound follows without a
        // delay.
        if (remaining > 0) co_await NextFrame{};
    }
    endBarSound();
}

void GameOverManager::ShowItem(const Item& item, Image* icon, Image* glow) {
    if (icon) {
        icon->shape = ImageShape::Mesh;
        ItemArt::DrawResource(item.GetIconPath(), icon->sprite);
        // Item art is centred on the origin; an image's mesh fills its rect from 0 to 1.
        for (auto& v : icon->sprite.vertices) v.position += Vector2{0.5f, 0.5f};
    }
    // The modulo keeps the index within the five rarity colours.
    if (glow) glow->color = rarityPanelColors[static_cast<size_t>(item.itemRarity) % 5].WithAlpha(0.3f);
}

float GameOverManager::LootPanelX(bool x2Shown, bool bonusShown, bool item1Shown, bool item2Shown) {
    // Rows: both offers, quadruple gold only, bonus only, neither. Columns: no item, run item, both items.
    static constexpr float TABLE[4][3] = {
        {110, -30, -140}, {330, 195, 65}, {-85, -230, -360}, {125, -7, -110}};
    // With both offers and the run's item showing, row 0 and column 1 give -30.
    int row = x2Shown ? (bonusShown ? 0 : 1) : (bonusShown ? 2 : 3);
    // A second item counts only beside a first one; without item 1 the column is 0 whatever
    // item2Shown says.
    int column = !item1Shown ? 0 : (item2Shown ? 2 : 1);
    return TABLE[row][column];
}

void GameOverManager::UpdateLootPositions() {
    // The old tweens are stopped first, because a second call would otherwise leave two tweens
    // writing the same position.
    lootPanelTween.Kill();
    x2Tween.Kill();
    bonusItemTween.Kill();
    // Moves a card between its current height and 20, 0.3 s each way, until its handle is killed.
    auto bob = [this](RectTransform* rt) {
        return TweenTo([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; },
                       20.0f, 0.3f)
            .SetLoops(-1, LoopType::Yoyo);
    };
    bool x = Shown(x2GoldCanvas), b = Shown(bonusItemCanvas);
    if (x && x2GoldRect) x2Tween = bob(x2GoldRect);
    // The bonus card bobs only while its advert face is up, so a granted item stays still.
    if (b && Shown(bonusItemAdVersionCanvas) && bonusItemRect) bonusItemTween = bob(bonusItemRect);
    if (!lootPanelRect) return;
    float target = LootPanelX(x, b, Shown(item1Canvas), Shown(item2Canvas));
    RectTransform* row = lootPanelRect;
    lootPanelTween = TweenTo([row] { return row->anchoredPosition.x; },
                             [row](float v) { row->anchoredPosition.x = v; }, target, 0.5f);
}

// ---- offers ---------------------------------------------------------------------------------------------

void GameOverManager::OnX2ButtonPressed() {
    // The card goes before the advert starts, so it cannot be pressed a second time. No gold is
    // paid here; that is done in OnX4GoldRewardSuccessful.
    Hide(x2GoldCanvas);
    if (AdManager::instance) AdManager::instance->ShowRewardedAd(AdManager::X4_GOLD);
}

void GameOverManager::OnBonusItemButtonPressed() {
    // Only the advert face goes. The card itself stays active, keeps its column in the row and
    // later holds the item face.
    Hide(bonusItemAdVersionCanvas);
    if (AdManager::instance) AdManager::instance->ShowRewardedAd(AdManager::BONUS_ITEM);
}

void GameOverManager::OnX4GoldRewardSuccessful() {
    // A repeated reward call for the same screen must not pay again, and InitializeGameOver clears
    // the flag for the next one.
    if (x4GoldGranted) return;
    x4GoldGranted = true;
    // With 250 earned, the label shows 1000 and the record gains 750. goldEarned keeps the single
    // amount.
    if (goldText) goldText->text = LanguageManager::NumberToString(goldEarned * 4, 1);
    if (PlayerData* record = Progress()) {
        record->GainGold(goldEarned * 3);  // the run's own gold is already in
        SaveLoadManager::instance->SavePlayerData();
    }
    // The offer's card was hidden when its button was pressed, so the row now slides to close the
    // gap.
    UpdateLootPositions();
}

void GameOverManager::OnBonusItemRewardSuccessful() {
    PlayerData* record = Progress();
    // A filled slot 2 means the bonus was already given, so a second call ends here before
    // creating another item.
    if (!record || droppedItems[2]) return;
    ItemPtr item = LootManager::GetBonusItemFromRewardedAd(record->currentLevel);
    if (!item) return;
    ShowItem(*item, rewardedItemImage, rewardedItemGlowImage);
    // The bob can stop at any height, so y returns to 0 to put the item level with the rest of the
    // row.
    if (bonusItemTween.IsActive()) {
        bonusItemTween.Kill();
        if (bonusItemRect) bonusItemRect->anchoredPosition.y = 0;
    }
    Appear(bonusItemItemVersionCanvas, true, 1, 3.5f, 0.2f);
    SaveLoadManager::instance->playerItemData.AddItemToInventory(item);
    // Filling the slot does two jobs: it lets OnItemPressed(2) open the popup, and it blocks a
    // second grant.
    droppedItems[2] = item;
    SaveLoadManager::instance->SavePlayerItemData();
}

// ---- equip popup ----------------------------------------------------------------------------------------

void GameOverManager::OnItemPressed(int id) {
    // Slot 1 is not filled anywhere, so in practice 0 and 2 are the ids that get past this check.
    if (id < 0 || id > 2 || !droppedItems[static_cast<size_t>(id)] || !SaveLoadManager::instance) return;
    ItemPtr item = droppedItems[static_cast<size_t>(id)];
    activeItem = item;
    const ItemPtr& equipped =
        SaveLoadManager::instance->playerItemData.equippedItems[static_cast<size_t>(item->itemType)];
    // One index picks both the glow and the title colour, wrapped to stay within their five
    // entries.
    size_t rarity = static_cast<size_t>(item->itemRarity) % 5;
    if (equipPopupGlowImage) equipPopupGlowImage->color = rarityPanelColors[rarity];
    if (equipPopupTitleText) {
        equipPopupTitleText->color = rarityTextColors[rarity];
        // The rarity name is lowercased to form its localization key. The upgrade count is
        // appended outside the translated text, as in "(2/" followed by the maximum and ")".
        equipPopupTitleText->text =
            Localized("itemPopupTitleText",
                      {std::to_string(item->level),
                       LanguageManager::Localize(Lower(ItemRarityName(item->itemRarity))),
                       LanguageManager::Localize(ItemTypeLowerName(item->itemType))}) +
            " (" + std::to_string(item->currentUpgradeCount) + "/" + std::to_string(Item::MAX_UPGRADE) + ")";
    }
    // Compares pointers and not stats, so a second item with identical values still counts as not
    // equipped.
    bool isEquipped = equipped == item;
    if (equipButton) equipButton->interactable = !isEquipped;
    if (equipText) equipText->text = LanguageManager::Localize(isEquipped ? "equipped" : "equip");
    FillEquipPopupRows(*item, equipped.get());
    ShowComparison(*item);
    if (equipPopupObject) equipPopupObject->SetActive(true);
}

void GameOverManager::FillEquipPopupRows(const Item& item, const Item* equipped) {
    bool bow = item.itemType == ItemType::BOW;
    // A null line hides the row, and the stacking loop further down relies on that active state.
    auto setRow = [](Text* t, const std::string* line) {
        if (!t) return;
        t->gameObject->SetActive(line != nullptr);
        if (line) t->text = *line;
    };
    std::string dash = "-";
    std::string pairNew = DamagePair(item), pairOld = equipped ? DamagePair(*equipped) : dash;
    // Row 0 is kept for a bow's damage pair and hidden for other types.
    setRow(equipPopupStatTextsAfter[0], bow ? &pairNew : nullptr);
    setRow(equipPopupStatTextsBefore[0], bow ? &pairOld : nullptr);
    // Rows 1 to 3: the stats after a bow's base damage pair, or all of another item's.
    size_t first = bow ? 2 : 0;
    // `first` comes from the new item but also suits the equipped one, because both belong to the
    // same item type. A bow with four stats lists stats 2 and 3 here.
    auto others = [first](const Item& i) {
        std::vector<std::string> lines;
        for (size_t s = first; s < i.stats.size() && lines.size() < 3; ++s)
            lines.push_back(StatLine(i.stats[s]));
        return lines;
    };
    std::vector<std::string> after = others(item);
    // With nothing equipped, each line of the new item faces a dash.
    std::vector<std::string> before =
        equipped ? others(*equipped) : std::vector<std::string>(after.size(), dash);
    // Rows pair up by position and not by stat type, and where one list is shorter its cell is
    // hidden.
    for (size_t row = 0; row < 3; ++row) {
        setRow(equipPopupStatTextsAfter[row + 1], row < after.size() ? &after[row] : nullptr);
        setRow(equipPopupStatTextsBefore[row + 1], row < before.size() ? &before[row] : nullptr);
    }
    // The shown rows stack from the top without a gap where a bow's damage row is missing.
    float y = equipPopupFirstRowY;
    // With the default values a bow's rows sit at -150, -220 and so on. For other items row 0 is
    // hidden and does not use up a step, so row 1 moves up to -150.
    for (size_t row = 0; row < 4; ++row) {
        bool any = false;
        for (Text* t : {equipPopupStatTextsBefore[row], equipPopupStatTextsAfter[row]}) {
            if (!t || !t->gameObject->activeSelf()) continue;
            any = true;
            if (auto* rt = t->GetComponent<RectTransform>()) rt->anchoredPosition.y = y;
        }
        if (any) y -= equipPopupRowStep;
    }
    // The height follows the longer stat list: a bow with 4 stats against one with 3 gives 195 +
    // 360 + 20 = 575.
    size_t n = std::max(item.stats.size(), equipped ? equipped->stats.size() : item.stats.size());
    if (windowRect) windowRect->sizeDelta.y = 195.0f + 90.0f * static_cast<float>(n) + (bow ? 20.0f : 0.0f);
}

void GameOverManager::ShowComparison(const Item& item) {
    ItemSummary now = InventoryManager::CalculateEquippedStats(nullptr, true);
    // This is a copy of the set, so swapping one slot for the trial leaves the real equipment as
    // it was.
    EquipmentSet with = SaveLoadManager::instance->playerItemData.equippedItems;
    // The slot is replaced by a new pointer and not written through, since the copied set may
    // still share its items with the real one.
    with[static_cast<size_t>(item.itemType)] = std::make_shared<Item>(item);
    ItemSummary next = InventoryManager::CalculateEquippedStats(&with, false);
    ShowDifference(equipPopupDpsText, now.dps, next.dps, statDiffColors);
    ShowDifference(equipPopupToughnessText, now.toughness, next.toughness, statDiffColors);
}

void GameOverManager::OnEquipPressed() {
    if (!activeItem || !SaveLoadManager::instance) return;
    // Equipping comes first, because both the recomputed statistics and the saved store must
    // already include the new item.
    SaveLoadManager::instance->playerItemData.EquipItem(activeItem);
    CloseEquipPopup();
    InventoryManager::CalculateEquippedStats(nullptr, true);
    SaveLoadManager::instance->SavePlayerItemData();
}

void GameOverManager::CloseEquipPopup() {
    // activeItem keeps its value after closing, and OnItemPressed replaces it before the popup
    // opens again.
    if (equipPopupObject) equipPopupObject->SetActive(false);
}

// ---- leaving --------------------------------------------------------------------------------------------

void GameOverManager::OnHomeButtonPressed() {
    // The three menu exits differ only in the number passed to LoadMenu: 0 here, 1 for items and 2
    // for talents.
    if (MasterManager::instance) MasterManager::instance->LoadMenu(0);
}
void GameOverManager::OnItemsButtonPressed() {
    if (MasterManager::instance) MasterManager::instance->LoadMenu(1);
}
void GameOverManager::OnTalentsButtonPressed() {
    if (MasterManager::instance) MasterManager::instance->LoadMenu(2);
}
void GameOverManager::OnPlayButtonPressed() {
    if (MasterManager::instance) MasterManager::instance->LoadGame();
}

// ---- death effect ---------------------------------------------------------------------------------------

void GameOverManager::SetInterfaceShown(bool shown) {
    for (GameObject* c : canvas)
        if (c) c->SetActive(shown);
}

void GameOverManager::ActivateDeathEffect() {
    deathEffectShown = true;
    if (deathEffectBlackness) deathEffectBlackness->SetActive(true);
    if (PlayerManager::instance) PlayerManager::instance->ActivateDeathEffect();
    SetInterfaceShown(false);
    Time::timeScale = 0.4f;
    if (RunState::Current().camera) {
        Transform* cam = &RunState::Current().camera->transform();
        float x = cam->localPosition.x;
        // An earlier drift is stopped first, so two tweens cannot pull the camera's x at once.
        cameraTween.Kill();
        cameraTween = TweenTo([cam] { return cam->localPosition.x; },
                              [cam](float v) { cam->localPosition.x = v; }, x - 1.5f, 1.5f)
                          .SetEase(Ease::InOutCubic)
                          .SetLink(cam->gameObject());
    }
    if (SpawnManager::instance) {
        auto enemies = SpawnManager::instance->enemyList;  // dying enemies leave the live list
        for (Enemy* e : enemies)
            if (e) e->ActivateDeathEffect();
    }
    // The delay counts game time, so at a time scale of 0.4 the 1.2 s last 3 s on the clock. The
    // camera tween takes 1.5 s and finishes after normal speed has returned.
    Invoke("DeActivateDeathEffect", 1.2f, [this] { DeActivateDeathEffect(); });
}

void GameOverManager::DeActivateDeathEffect() {
    deathEffectShown = false;
    // Speed is set to 1 outright; the scale in force before the effect is not remembered.
    Time::timeScale = 1;
    if (deathEffectBlackness) deathEffectBlackness->SetActive(false);
    if (PlayerManager::instance) PlayerManager::instance->DeactivateDeathEffect();
    if (SpawnManager::instance) {
        // The list is read afresh, so it holds the enemies present now and not those from the
        // start of the effect. It is copied again so that the loop does not depend on the live
        // list.
        auto enemies = SpawnManager::instance->enemyList;
        for (Enemy* e : enemies)
            if (e) e->DeactivateDeathEffect();
    }
    // A finished run keeps the stage interface down: the results screen is coming over it.
    if (!RunState::Current().isFinished) SetInterfaceShown(true);
}
