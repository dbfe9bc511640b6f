#pragma once
// The main menu's manager: the currency bar, the level and its experience fill, the chapter chooser, the
// dressed character showcase, the items and talents entries with their blinks and badges, the settings
// popup (sound, music, screen shake, hit flashes, the ten languages) and the first-play tutorial question.
#include <array>
#include <vector>

#include "core/change_notification.h"
#include "platform/behaviour.h"
#include "platform/scene.h"
#include "platform/ui.h"

class MenuPopup;
class InventoryScreen;
class TalentsScreen;

class UIManager : public platform::Behaviour {
  public:
    static inline UIManager* instance = nullptr;
    /// The player answered the tutorial question (true: play with the tutorial); the builder wires it to the
    /// tutorial's switch.
    static inline Notice<bool> OnTutorialAnswered;
    static constexpr int LANGUAGE_COUNT = 10;
    static constexpr const char* LANGUAGES[LANGUAGE_COUNT] = {"english",
                                                              "chineseSimplified",
                                                              "chineseTraditional",
                                                              "japanese",
                                                              "korean",
                                                              "french",
                                                              "spanish",
                                                              "russian",
                                                              "german",
                                                              "italian"};
    bool isReady = false;

    enum class Screen { Main, Items, Talents };
    /// The menu screen on show.
    Screen currentScreen = Screen::Main;

    // Top bar and level.
    platform::Text* topBarGemsText = nullptr;
    platform::Text* topBarGoldText = nullptr;
    platform::Text* topBarShardsText = nullptr;
    platform::Text* playerLevelText = nullptr;
    platform::Image* xpFill = nullptr;
    // Chapter chooser.
    int chapterNo = 1;
    platform::Image* chapterImage = nullptr;
    platform::Text* chapterText = nullptr;
    platform::Text* chapterFlavourText = nullptr;
    platform::Text* playChapterText = nullptr;
    platform::GameObject* chapterLocked = nullptr;
    platform::Text* chapterUnlockText = nullptr;  // what opens a locked chapter
    platform::Button* playButton = nullptr;
    // Screens.
    platform::GameObject* mainMenuObject = nullptr;
    platform::GameObject* itemsMenuObject = nullptr;
    platform::GameObject* talentsMenuObject = nullptr;
    platform::GameObject* backButton = nullptr;
    platform::GameObject* characterWindow = nullptr;
    // Popups.
    MenuPopup* settingsPopup = nullptr;
    MenuPopup* tutorialPopup = nullptr;
    MenuPopup* rewardedGemPopUp = nullptr;
    platform::Button* gemPopUpRewardButton = nullptr;
    platform::TweenHandle gemPopUpRewarTween;
    /// Offers the free gems; shown on the main screen while a rewarded ad is ready.
    platform::GameObject* freeGemsButton = nullptr;
    // Showcase: body, then cloak behind, hat, armband and bow pictures.
    platform::Image* characterShowcaseHatSr = nullptr;
    platform::Image* characterShowcaseArmbandSr = nullptr;
    platform::Image* characterShowcaseBow = nullptr;
    platform::Image* characterShowCloak = nullptr;
    // Settings switches: sound, music, screen shake, hit flashes, fullscreen.
    std::array<platform::Button*, 5> switches{};
    std::array<platform::Button*, LANGUAGE_COUNT> languageButtons{};
    // Attention cues.
    platform::Button* itemButton = nullptr;
    platform::Button* talentButton = nullptr;
    platform::TweenHandle blinkItemButton, blinkTalentButton, blinkItemText, blinkTalentText;
    bool isItemButtonBlinking = false, isTalentButtonBlinking = false;
    platform::GameObject* itemNotification = nullptr;
    platform::GameObject* talentNotification = nullptr;
    platform::Text* itemNotificationText = nullptr;
    platform::Text* talentNotificationText = nullptr;

    void OnPlayButtonPressed();
    /// Shows the next (+1) or previous (−1) chapter, cycling through 1..max(maxChapter, 4).
    void ChangeChapter(int value);
    /// Shows chapter `newChapterNo`: picture, title, flavour line, lock and stage label.
    void UpdateChapter(int newChapterNo);
    void OnItemsButtonPressed();
    void OnTalentsButtonPressed();
    void OnBackButtonPressed();
    void OnSettingsButtonPressed();
    void OnSettingsCloseButtonPressed();
    void OnSoundSwitchPressed();
    void OnMusicSwitchPressed();
    void OnScreenShakeSwitchPressed();
    void OnHitFlashSwitchPressed();
    /// Switches the window to the whole screen and back (as F11 does); remembered by the window itself.
    void OnFullscreenSwitchPressed();
    /// Options 0..9 pick a language (LANGUAGES order), then the menu reloads in it; others change nothing.
    void OnLanguageChange(int option);
    /// Shows the leaderboard.
    void OnLeaderboardButtonPresed();
    /// Opens the free-gems popup; its watch button pulses while it is up.
    void OpenRewardedGemPopUp();
    /// Asks for the free-gems rewarded ad; the gems come with the reward, which then returns to the main
    /// screen.
    void OnGemRewardedButtonPressed();
    void CloseRewardedGemPopUp();
    void TutorialYesPressed();
    void HideTutorialPopup();
    /// Dresses the showcase in the equipped items.
    void UpdateCharacterShowcase();
    /// Writes the level label and the experience fill.
    void UpdateLevelInfo();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

  private:
    friend void BuildUIScene(platform::Scene& scene);
    void UpdateSwitches();
    void StartBlink(platform::Button* button, platform::TweenHandle& handle,
                    platform::TweenHandle& textHandle, platform::Color textBlink, bool& flag);
    void StopBlink(platform::Button* button, platform::TweenHandle& handle, platform::TweenHandle& textHandle,
                   bool& flag, platform::Color rest);
    void ShowBadges();
    std::array<int, 3> currencyHandles{};
    int rewardHandle = 0;
};

/// Builds "UIScene": the main menu and its managers.
void BuildUIScene(platform::Scene& scene);
