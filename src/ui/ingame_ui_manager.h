#pragma once
// The in-stage interface of the run: the relic choice between stages with its redraw button, the grid of
// relics taken with their counts and descriptions, and the pause button's corner.
#include <array>
#include <map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "progression/relic.h"

struct RelicData;

/// One entry of the relic grid: its data, its count label (hidden until the second pick) and its icon.
class InGameUIRelicData : public platform::Behaviour {
  public:
    const RelicData* relicData = nullptr;
    platform::Text* text = nullptr;
    platform::Image* image = nullptr;
    /// Bound to the entry's button: shows this relic's description at the entry.
    void ShowRelicInfo();
};

class IngameUIManager : public platform::Behaviour {
  public:
    static inline IngameUIManager* instance = nullptr;

    /// True while the pause popup is open; the bow starts no draw meanwhile.
    bool isGamePuased = false;

    // Relic selection (authored by the scene builder).
    platform::CanvasGroup* relicSelectionCanvasGroup = nullptr;
    std::array<platform::Text*, 3> relicTitleTexts{};
    std::array<platform::Text*, 3> relicDescriptionTexts{};
    std::array<platform::Image*, 3> relicImages{};
    /// The three cards, sized to the screen's width when a selection opens.
    std::array<platform::RectTransform*, 3> relicCards{};
    /// The widest a card grows, and the gap between cards (canvas units).
    static constexpr float RELIC_CARD_WIDTH = 500, RELIC_CARD_GAP = 40;
    /// The offer on display, in slot order.
    std::vector<Relic> offeredRelics;
    platform::TweenHandle relicSelectionTween;
    /// Redraws used in the current selection.
    float refreshTime = 0;
    platform::GameObject* relicRefreshButton = nullptr;
    /// The grid's container; entries are laid out in order of creation.
    platform::RectTransform* grid = nullptr;
    platform::Vector2 gridCellSize{96, 96};
    platform::Vector2 gridSpacing{12, 12};
    int gridColumns = 10;
    /// The count label of each relic's grid entry.
    std::map<Relic, platform::Text*> gridRelicDict;
    platform::GameObject* relicInfo = nullptr;
    /// The relic whose description is shown, or null.
    const RelicData* shownRelicInfo = nullptr;
    platform::Text* relicInfoText = nullptr;
    platform::Text* relicInfoTitleText = nullptr;
    platform::Image* relicSelectionGlow = nullptr;
    platform::TweenHandle relicSelectionGlowTween;
    platform::TweenHandle relicRefreshButtonTween;

    /// The pause button's corner: taps there never start a draw.
    platform::GameObject* pauseButton = nullptr;
    /// The pause popup.
    platform::GameObject* settingsPopup = nullptr;
    /// The two looks of a switch, and the popup's sound and music switches.
    platform::Mesh switchOnSprite, switchOffSprite;
    platform::Image* soundSwitchImage = nullptr;
    platform::Image* musicSwitchImage = nullptr;

    // The revive offer.
    platform::CanvasGroup* resurrectionCanvasGroup = nullptr;
    platform::TweenHandle reviveTween;
    /// The revive countdown is running.
    bool isRewardedResurrectionActive = false;
    platform::Text* countDown = nullptr;
    /// Real seconds at which the revive offer opened.
    float countDownStartTime = 0;
    /// Revives taken by advert in this stage scene.
    int reviveTime = 0;
    /// Seconds of real time the offer waits before the player gives up.
    static constexpr float REVIVE_COUNTDOWN = 5;

    /// Opens the revive offer over the frozen stage; marks the run's revive used when this is its last.
    void ActivateRewardedResurection();
    /// The offer's revive button: asks for the revive advert and closes the offer.
    void OnRevivePressed();
    /// The offer's give-up button, also run when the countdown ends: the player dies for good.
    void OnGiveupButtonPressedOrTimeFinished();

    /// Opens a selection: fades the panel in and fills it with a fresh draw of three relics.
    void StartRelicSelection();
    /// Bound to the three offer buttons (i = 0, 1, 2): takes that relic and starts the next stage.
    void OnRelicSelectButtonPressed(int i);
    /// Bound to the redraw button: asks for the rewarded redraw.
    void RelicRefreshButton();
    /// The redraw itself, once its reward is earned.
    void RelicRefresh();
    void ActivateRelicSelection();
    void DeactivateRelicSelection();
    void UpdateRelicSelectionUI(const std::vector<Relic>& list);
    /// Sizes the three cards so that they fit side by side on the present screen.
    void LayoutRelicCards();
    void ActivateRelicRefreshButton();
    void DeactivateRelicRefreshButton();
    void RelicRefreshButtonPingPong();
    /// A new grid entry for a relic taken for the first time.
    void AddRelicToGrid(Relic relic);
    /// Shows the relic's count label with `count`.
    void IncrementTheNumberOffRelicInUI(Relic relic, int count);
    /// Shows a relic's first-pick description with the glow over the entry at `position` (canvas units).
    void ShowRelicInfo(const RelicData& data, platform::Vector2 position);
    /// Hides the description and its glow (the panel's close control).
    void HideRelicInfo();

    /// Pause button: opens the popup's freeze (time scale 0) and blocks draws.
    void OnPauseButtonPressed();
    /// Continue: time scale 1, draws allowed again.
    void OnContuniueButtonPressed();
    /// Back to menu: stores the health and stage so the run resumes there, saves, loads the menu.
    void OnMenuButtonPressed();
    /// Flip the sound or music setting, show its look and save the settings.
    void OnSoundSwitchButtonPressed();
    void OnMusicSwitchButtonPressed();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void CloseRevive();
    void CloseRelicInfoOnTapOutside();
    /// After the revive advert: an advert closed before its reward leaves the player to fall.
    platform::Routine FallIfAdvertClosedEarly();
    int gridEntryCount = 0;
    bool relicInfoGlowStarted = false;
};

/// Builds the in-stage interface canvas (relic choice, grid, description, pause corner) with its manager.
IngameUIManager* BuildIngameUI(platform::Scene& scene);
