/*
 * Keeps the menu's widgets in step with the saved player record and settings. Awake picks the
 * chapter to show, OnEnable subscribes to the currency notices, and Start fires those notices
 * once, so the first figures take the same path as later changes. The three screens are panels of
 * one scene: opening one switches the others off and records it in currentScreen, which the back
 * key reads. Play may first ask the tutorial question, whose two answers call the play handler
 * again; it then saves the record and loads the game.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <memory>

#include "core/language_manager.h"
#include "core/palette.h"
#include "core/run_state.h"
#include "flow/master_manager.h"
#include "items/item_art.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/shapes.h"
#include "presentation/sound_manager.h"
#include "save/comfort_settings.h"
#include "save/save_load_manager.h"
#include "save/unseen_items.h"
#include "services/ad_manager.h"
#include "services/leaderboard_manager.h"
#include "services/remote_config_manager.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"
#include "ui/talents_screen.h"
#include "ui/tutorial_manager.h"

using namespace platform;

namespace {
// Null while there is no SaveLoadManager, so callers test the result. A non-null result points
// into the manager itself, which is why code under that test can use SaveLoadManager::instance
// without checking it again.
PlayerData* Record() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerData : nullptr;
}

// Keeps the text to two digits: 7 gives "7", while 99 and 250 both give "99".
std::string Badge(int count) {
    return count >= 100 ? "99" : std::to_string(count);
}

// Draws an item's picture into a showcase image (unit box), or clears it for an empty slot.
void Dress(Image* image, const ItemPtr& item) {
    // Cleared first, so the picture of the item worn before is gone even when the slot is now
    // empty or DrawPicture returns false.
    image->sprite.Clear();
    image->gameObject->SetActive(item != nullptr);
    if (!item) return;
    if (ItemArt::DrawPicture(ItemTypeLowerName(item->itemType), item->itemSpriteName, image->sprite))
        shapes::Transform(image->sprite, 0, {0.5f, 0.5f}, 0);
}
}  // namespace

// Only the chapter number is taken here; Start draws it. A saved number below 1 is raised to 1,
// the lowest chapter the chooser shows.
void UIManager::Awake() {
    instance = this;
    if (PlayerData* record = Record()) chapterNo = std::max(1, record->currentChapter);
}

// The currency handlers take no amount, so each reads the current figure from the record when it
// fires. `write` is captured by copy because the handlers outlive this call. The handles are
// stored in the order gold, gems, shards, and OnDisable must unsubscribe them in the same order.
void UIManager::OnEnable() {
    auto write = [](Text* t, double v) {
        if (t) t->text = LanguageManager::NumberToString(v, 1);
    };
    currencyHandles[0] = PlayerData::OnGoldChanged.Subscribe([this, write] {
        if (PlayerData* r = Record()) write(topBarGoldText, r->gold);
    });
    currencyHandles[1] = PlayerData::OnGemsChanged.Subscribe([this, write] {
        if (PlayerData* r = Record()) write(topBarGemsText, r->gems);
    });
    currencyHandles[2] = PlayerData::OnShardsChanged.Subscribe([this, write] {
        if (PlayerData* r = Record()) write(topBarShardsText, r->shards);
    });
    // Earning the free gems goes back to the main screen, which also closes the gem popup. Other
    // reward types are ignored here.
    if (AdManager::instance)
        rewardHandle = AdManager::instance->onRewardEarned.Subscribe([this](int type) {
            if (type == AdManager::FREE_GEMS) OnBackButtonPressed();
        });
}

void UIManager::Update() {
    // The back key: the popup on top first, then an open screen goes back to the main one; on the main
    // screen with nothing open it does nothing.
    if (Input::GetBackDown()) {
        if (MenuPopup* top = MenuPopup::Topmost())
            top->Close();
        else if (currentScreen != Screen::Main)
            OnBackButtonPressed();
    }
    // The free gems are offered only while there is an ad to pay for them.
    const bool offer = AdManager::instance && AdManager::instance->IsRewardedAdAvailable();
    // SetActive is called only when the button's state differs from the offer, not on every frame.
    if (freeGemsButton && freeGemsButton->activeSelf() != offer) freeGemsButton->SetActive(offer);
    // The back button waits, dimmed, while a popup is open over the screen it would leave.
    if (backButton && backButton->activeSelf()) {
        // The CanvasGroup is added the first time it is needed and found again on later frames.
        // Since the state is worked out anew on each update, the button comes back by itself once
        // the last popup has closed.
        const bool free = !MenuPopup::AnyShown();
        auto* group = backButton->GetComponent<CanvasGroup>();
        if (!group) group = backButton->AddComponent<CanvasGroup>();
        group->interactable = free;
        group->alpha = free ? 1.0f : 0.35f;
        if (Button* b = backButton->GetComponent<Button>()) b->interactable = free;
    }
}

// The handlers capture `this`, so they must not stay subscribed once the manager is switched off
// or gone.
void UIManager::OnDisable() {
    PlayerData::OnGoldChanged.Unsubscribe(currencyHandles[0]);
    PlayerData::OnGemsChanged.Unsubscribe(currencyHandles[1]);
    PlayerData::OnShardsChanged.Unsubscribe(currencyHandles[2]);
    if (AdManager::instance) AdManager::instance->onRewardEarned.Unsubscribe(rewardHandle);
}

void UIManager::OnDestroy() {
    // Clears the pointer only if it still names this object; a newer manager that has already
    // taken it in its own Awake keeps it.
    if (instance == this) instance = nullptr;
}

// The notices rely on the subscriptions made in OnEnable; without them the currency labels would
// stay unwritten until the next change. isReady is set last, when all parts of the menu have been
// filled in.
void UIManager::Start() {
    PlayerData* record = Record();
    if (record) {
        PlayerData::OnGoldChanged.Notify();
        PlayerData::OnGemsChanged.Notify();
        PlayerData::OnShardsChanged.Notify();
    }
    UpdateLevelInfo();
    UpdateChapter(chapterNo);
    currentScreen = Screen::Main;
    UpdateCharacterShowcase();
    UpdateSwitches();
    if (record && SaveLoadManager::instance) {
        const SettingsData& settings = SaveLoadManager::instance->settingsData;
        // An entry blinks until it has been pressed, and only when there is something to find
        // behind it: an item in the inventory, or an unspent talent point. The pressed flags are
        // saved with the settings, so the cue does not return at the next start.
        if (!settings.isItemButtonPressed &&
            !SaveLoadManager::instance->playerItemData.inventoryItems.empty())
            StartBlink(itemButton, blinkItemButton, blinkItemText, palette::ITEMS_ENTRY_LIT,
                       isItemButtonBlinking);
        if (!settings.isTalentButtonPressed && record->unSpentTalentPoints != 0)
            StartBlink(talentButton, blinkTalentButton, blinkTalentText, palette::TALENTS_ENTRY_LIT,
                       isTalentButtonBlinking);
    }
    ShowBadges();
    isReady = true;
}

// Counts afresh from the record on each return to the main screen. The talents badge therefore
// reappears while points are left unspent, though opening that screen hid it; the items badge
// stays away because opening the items screen sets its count to zero.
void UIManager::ShowBadges() {
    PlayerData* record = Record();
    const int unseen = record ? record->unseenItemCount : 0;
    const int unspent = record ? record->unSpentTalentPoints : 0;
    itemNotification->SetActive(unseen > 0);
    itemNotificationText->text = Badge(unseen);
    talentNotification->SetActive(unspent > 0);
    talentNotificationText->text = Badge(unspent);
}

void UIManager::UpdateLevelInfo() {
    PlayerData* record = Record();
    if (!record) return;
    playerLevelText->text = LanguageManager::Format(LanguageManager::Localize("playerLevel"),
                                                    {std::to_string(record->currentLevel)});
    // Clamped because experience can exceed what the level needs: 150 where 120 is needed still
    // shows a full bar, not more.
    xpFill->fillAmount = std::clamp(
        static_cast<float>(record->currentXp / PlayerData::GetNextLevelXP(record->currentLevel)), 0.0f, 1.0f);
}

// Sets chapterNo together with everything drawn from it, so the title, lock and play button agree
// with the chapter that OnPlayButtonPressed will start. Chapters below 5 have a name and a flavour
// line; from 5 on the title is a torment number, counted from CHAPTER_PICTURE_COUNT, and the
// flavour line is emptied.
void UIManager::UpdateChapter(int newChapterNo) {
    PlayerData* record = Record();
    menu_style::ChapterPicture(newChapterNo, chapterImage->sprite);
    using L = LanguageManager;
    if (newChapterNo < 5) {
        chapterText->text = L::Format(L::Localize("chapter"), {std::to_string(newChapterNo)});
        chapterFlavourText->text = L::Localize("chapter" + std::to_string(newChapterNo) + "Name");
    } else {
        chapterText->text = L::Format(L::Localize("torment"),
                                      {std::to_string(newChapterNo - menu_style::CHAPTER_PICTURE_COUNT)});
        chapterFlavourText->text.clear();
    }
    chapterNo = newChapterNo;
    // With maxChapter 2, chapter 3 is locked and its hint names chapter 2. Without a record
    // nothing counts as locked.
    const bool locked = record && record->maxChapter < chapterNo;
    chapterLocked->SetActive(locked);
    if (locked && chapterUnlockText) {
        // A chapter opens when the one before it is finished.
        const int before = chapterNo - 1;
        const std::string name =
            before < 5 ? L::Format(L::Localize("chapter"), {std::to_string(before)})
                       : L::Format(L::Localize("torment"),
                                   {std::to_string(before - menu_style::CHAPTER_PICTURE_COUNT)});
        chapterUnlockText->text = L::Format(L::Localize("chapterUnlockHint"), {name});
    }
    if (playButton) {
        playButton->interactable = !locked;
        menu_style::SetButtonFace(playButton, locked ? palette::DISABLED : palette::ACCENT);
        if (Text* label = ui::ButtonLabel(playButton)) label->color.a = locked ? 0.5f : 1.0f;
    }
    // Only the record's current chapter has progress to show. Any other chapter shows stage 1,
    // which is where OnPlayButtonPressed would start it.
    int stage = 1;
    if (record && chapterNo == record->currentChapter)
        stage = stage_rules::ShownStageNumber(record->currentStage, RemoteConfigManager::is10Stage);
    playChapterText->text = L::Format(L::ToUpper(L::Localize("stage")), {std::to_string(stage)});
}

// Wraps at both ends, and chapters up to 4 can be viewed even while locked. With maxChapter 2,
// going back from 1 gives 0 and shows 4, and going on from 4 gives 5 and shows 1. With maxChapter
// 6, chapter 6 is the last and 7 wraps to 1.
void UIManager::ChangeChapter(int value) {
    PlayerData* record = Record();
    const int maxChapter = record ? record->maxChapter : 1;
    const int n = chapterNo + value;
    if (n <= 0)
        UpdateChapter(std::max(maxChapter, 4));
    else if (n >= std::max(maxChapter + 1, 5))
        UpdateChapter(1);
    else
        UpdateChapter(n);
}

void UIManager::OnPlayButtonPressed() {
    PlayerData* record = Record();
    if (!record || !SaveLoadManager::instance) return;
    // The flag is cleared and saved before the popup shows. Both answers call this method again,
    // and with the flag still set they would only reopen the question instead of starting the
    // game. It also means the question is asked once, even if it is never answered.
    if (record->isFirstOpen && RemoteConfigManager::isTutorialOn) {
        record->isFirstOpen = false;
        SaveLoadManager::instance->SavePlayerData();
        tutorialPopup->Show();
        return;
    }
    // Checked here as well as on the button, because the tutorial answers call this method
    // directly, without passing the button's interactable state.
    if (record->maxChapter < chapterNo) return;
    // Choosing another chapter drops the run in progress: relics, hit points, stage and the used
    // resurrection are reset. Playing the current chapter again leaves them as saved, so that run
    // carries on.
    if (chapterNo != record->currentChapter) {
        record->isRewardedResurrectionUsed = false;
        record->relicList.clear();
        record->currentHp = -1;
        record->currentStage = 1;
        record->currentChapter = chapterNo;
    }
    SaveLoadManager::instance->SavePlayerData();
    if (MasterManager::instance) MasterManager::instance->LoadGame();
}

void UIManager::OnLeaderboardButtonPresed() {
    if (LeaderboardManager::instance) LeaderboardManager::instance->ShowLeaderboardUI();
}

void UIManager::OpenRewardedGemPopUp() {
    rewardedGemPopUp->Show();
    // The watch button breathes to draw the eye; it never shrinks below its size, so its word stays legible.
    Transform* t = &gemPopUpRewardButton->transform();
    // A tween left from an earlier opening would go on writing the same scale, so it is killed
    // first. The scale then returns to 1, because the new tween starts from the value it reads and
    // would otherwise swing between 1.08 and wherever the last one stopped.
    gemPopUpRewarTween.Kill();
    t->localScale = {1, 1, 1};
    gemPopUpRewarTween = TweenTo([t] { return t->localScale.x; },
                                 [t](float v) {
                                     t->localScale = {v, v, 1};
                                 },
                                 1.08f, 0.7f / 1.5f)
                             .SetLoops(-1, LoopType::Yoyo)
                             .SetUpdate(true);
}

// The popup stays open here. The reward handler set up in OnEnable closes it once the gems are
// earned; an ad that ends without a reward leaves it up.
void UIManager::OnGemRewardedButtonPressed() {
    if (AdManager::instance) AdManager::instance->ShowRewardedAd(AdManager::FREE_GEMS);
}

void UIManager::CloseRewardedGemPopUp() {
    gemPopUpRewarTween.Kill();
    if (rewardedGemPopUp) rewardedGemPopUp->Hide();
}

// The switch must be set before the play handler runs, since that call loads the game in which the
// tutorial looks at it.
void UIManager::TutorialYesPressed() {
    tutorialPopup->Hide();
    TutorialManager::isTutorialOn = true;
    OnTutorialAnswered.Notify(true);
    OnPlayButtonPressed();
}

// This is the "no" answer, not just a close: it turns the tutorial off and goes on to start the
// game.
void UIManager::HideTutorialPopup() {
    tutorialPopup->Hide();
    TutorialManager::isTutorialOn = false;
    OnTutorialAnswered.Notify(false);
    OnPlayButtonPressed();
}

void UIManager::OnItemsButtonPressed() {
    backButton->SetActive(true);
    characterWindow->SetActive(false);  // the items screen takes the whole column
    mainMenuObject->SetActive(false);
    talentsMenuObject->SetActive(false);
    itemsMenuObject->SetActive(true);
    currentScreen = Screen::Items;
    itemNotification->SetActive(false);
    if (PlayerData* record = Record()) {
        // The count is zeroed and saved as soon as the screen opens, whether or not the player
        // looks at the new items. The items themselves are then taken from the store and handed to
        // the inventory screen to mark.
        record->unseenItemCount = 0;
        SaveLoadManager::instance->SavePlayerData();
        if (InventoryScreen::instance)
            InventoryScreen::instance->MarkUnseen(UnseenItems::Take(*SaveLoadManager::instance->store));
    }
    if (isItemButtonBlinking && SaveLoadManager::instance) {
        StopBlink(itemButton, blinkItemButton, blinkItemText, isItemButtonBlinking, palette::ITEMS_ENTRY);
        SaveLoadManager::instance->settingsData.isItemButtonPressed = true;
        SaveLoadManager::instance->SaveSettingsData();
    }
}

void UIManager::OnTalentsButtonPressed() {
    backButton->SetActive(true);
    characterWindow->SetActive(false);
    mainMenuObject->SetActive(false);
    itemsMenuObject->SetActive(false);
    talentsMenuObject->SetActive(true);
    currentScreen = Screen::Talents;
    talentNotification->SetActive(false);
    if (isTalentButtonBlinking && SaveLoadManager::instance) {
        StopBlink(talentButton, blinkTalentButton, blinkTalentText, isTalentButtonBlinking,
                  palette::TALENTS_ENTRY);
        SaveLoadManager::instance->settingsData.isTalentButtonPressed = true;
        SaveLoadManager::instance->SaveSettingsData();
    }
}

// Serves the back key and the free-gems reward, so it can run when the main screen is already
// showing. It sets every panel outright instead of undoing the last step, which makes a repeated
// call harmless.
void UIManager::OnBackButtonPressed() {
    backButton->SetActive(false);
    characterWindow->SetActive(true);
    itemsMenuObject->SetActive(false);
    talentsMenuObject->SetActive(false);
    mainMenuObject->SetActive(true);
    tutorialPopup->Hide();
    CloseRewardedGemPopUp();
    currentScreen = Screen::Main;
    UpdateLevelInfo();
    ShowBadges();
}

// The tweens serve only as a clock: `beat` stays at 0 and the setters ignore the value they are
// given, taking the colour from AttentionPulse instead. All blinking entries therefore pulse
// together, whenever each was started. A button without a "Face" child does not blink, and its
// flag stays unset.
void UIManager::StartBlink(Button* button, TweenHandle& handle, TweenHandle& textHandle, Color textBlink,
                           bool& flag) {
    Transform* face = button ? button->transform().Find("Face") : nullptr;
    if (!face) return;
    Image* img = face->gameObject()->GetComponent<Image>();
    flag = true;
    // On the menus' beat: between beats the screen holds still and costs no drawing.
    auto beat = std::make_shared<float>(0.0f);
    // The starting colour is kept apart because each step blends from it. Blending from the
    // image's current colour would drift towards the blink colour and never come back.
    const Color face0 = img->color;
    handle = TweenTo([beat] { return *beat; },
                     [img, face0](float) {
                         img->color = Color::Lerp(face0, palette::BUTTON_BLINK, menu_style::AttentionPulse());
                     },
                     1.0f, menu_style::PULSE_PERIOD)
                 .SetLoops(-1, LoopType::Restart)
                 .SetUpdate(true);
    if (Text* label = ui::ButtonLabel(button)) {
        const Color text0 = label->color;
        textHandle = TweenTo([beat] { return *beat; },
                             [label, text0, textBlink](float) {
                                 label->color = Color::Lerp(text0, textBlink, menu_style::AttentionPulse());
                             },
                             1.0f, menu_style::PULSE_PERIOD)
                         .SetLoops(-1, LoopType::Restart)
                         .SetUpdate(true);
    }
}

// Killing the tweens leaves the colours wherever the pulse had them, so the resting face and label
// colours are written out here.
void UIManager::StopBlink(Button* button, TweenHandle& handle, TweenHandle& textHandle, bool& flag,
                          Color rest) {
    handle.Kill();
    textHandle.Kill();
    flag = false;
    menu_style::SetButtonFace(button, palette::INK);
    if (Text* label = ui::ButtonLabel(button)) label->color = rest;
}

void UIManager::UpdateCharacterShowcase() {
    if (!SaveLoadManager::instance) return;
    const EquipmentSet& eq = SaveLoadManager::instance->playerItemData.equippedItems;
    Dress(characterShowcaseHatSr, eq[static_cast<size_t>(ItemType::HAT)]);
    Dress(characterShowcaseBow, eq[static_cast<size_t>(ItemType::BOW)]);
    Dress(characterShowCloak, eq[static_cast<size_t>(ItemType::CLOAK)]);
    Dress(characterShowcaseArmbandSr, eq[static_cast<size_t>(ItemType::ARMBAND)]);
}

// ---- settings -------------------------------------------------------------------------------------------

void UIManager::OnSettingsButtonPressed() {
    UpdateSwitches();
    settingsPopup->Show();
}

void UIManager::OnSettingsCloseButtonPressed() {
    settingsPopup->Hide();
}

void UIManager::UpdateSwitches() {
    if (!SaveLoadManager::instance) return;
    const SettingsData& s = SaveLoadManager::instance->settingsData;
    const platform::Host* host = platform::Host::Active();
    // The order must match that of `switches`: sound, music, screen shake, hit flashes,
    // fullscreen. With no active host, fullscreen reads as off.
    const bool on[] = {s.isSoundOn, s.isMusicOn, ComfortSettings::screenShake, ComfortSettings::hitFlash,
                       host && host->IsFullscreen()};
    for (size_t i = 0; i < switches.size(); ++i) {
        if (!switches[i]) continue;
        menu_style::SetButtonFace(switches[i], on[i] ? palette::BETTER : palette::DISABLED);
        menu_style::SetButtonText(switches[i], on[i] ? "ON" : "OFF");
    }
    // value_or returns a new string; binding it to a const reference keeps it alive to the end of
    // the method. A player who has not chosen a language gets "english" highlighted.
    const std::string& current = s.languageString.value_or("english");
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        menu_style::SetButtonFace(languageButtons[static_cast<size_t>(i)],
                                  current == LANGUAGES[i] ? palette::ACCENT : palette::SECONDARY);
}

void UIManager::OnSoundSwitchPressed() {
    if (!SaveLoadManager::instance) return;
    SaveLoadManager::instance->settingsData.isSoundOn = !SaveLoadManager::instance->settingsData.isSoundOn;
    UpdateSwitches();
    SaveLoadManager::instance->SaveSettingsData();
}

void UIManager::OnMusicSwitchPressed() {
    if (!SaveLoadManager::instance) return;
    bool& on = SaveLoadManager::instance->settingsData.isMusicOn;
    on = !on;
    if (auto* sound = SoundManager::instance)
        on ? sound->StartFadeInMenuBgLoop() : sound->StartFadeOutMenuBgLoop();
    UpdateSwitches();
    SaveLoadManager::instance->SaveSettingsData();
}

// Screen shake and hit flashes live in ComfortSettings, not in SettingsData, so they are written
// by its own Save and not by SaveSettingsData.
void UIManager::OnScreenShakeSwitchPressed() {
    if (!SaveLoadManager::instance) return;
    ComfortSettings::screenShake = !ComfortSettings::screenShake;
    UpdateSwitches();
    ComfortSettings::Save(*SaveLoadManager::instance->store);
}

void UIManager::OnHitFlashSwitchPressed() {
    if (!SaveLoadManager::instance) return;
    ComfortSettings::hitFlash = !ComfortSettings::hitFlash;
    UpdateSwitches();
    ComfortSettings::Save(*SaveLoadManager::instance->store);
}

// The switches are redrawn after the toggle because the fullscreen state is read back from the
// host; no copy of it is kept here.
void UIManager::OnFullscreenSwitchPressed() {
    if (platform::Host* host = platform::Host::Active()) host->ToggleFullscreen();
    UpdateSwitches();
}

// Labels are localized at the moment they are written, so the menu is loaded again after the
// language tables change. An option outside 0 to 9 keeps the present language, but the save and
// the reload still take place.
void UIManager::OnLanguageChange(int option) {
    if (!SaveLoadManager::instance) return;
    SettingsData& s = SaveLoadManager::instance->settingsData;
    if (option >= 0 && option < LANGUAGE_COUNT) s.languageString = LANGUAGES[option];
    SaveLoadManager::instance->SaveSettingsData();
    if (LanguageManager::instance)
        LanguageManager::instance->Initialize(s.languageString.value_or("english"));
    if (MasterManager::instance) MasterManager::instance->LoadMenu(0);
}
