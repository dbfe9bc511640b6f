#pragma once
// The end of a run: the slow-motion death, then the results screen with the outcome, the gold, the
// experience bar filling with level-ups, the item found (with its comparison against the equipped one and
// a way to equip it), the advert-paid offers and the ways out (menu, items, talents, next run).
#include <array>
#include <memory>
#include <vector>

#include "items/item.h"
#include "platform/behaviour.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui.h"

class GameOverManager : public platform::Behaviour {
  public:
    static inline GameOverManager* instance = nullptr;
    /// Records made from this install version on log the chapter-won event.
    static constexpr float FINAL_LEVEL_EVENT_VERSION = 3.04f;

    // The screen and its outcome banner.
    platform::CanvasGroup* gameOverCanvasGroup = nullptr;
    platform::CanvasGroup* resultCanvas = nullptr;
    platform::GameObject* wonObject = nullptr;
    platform::GameObject* lostObject = nullptr;
    platform::Text* wonText = nullptr;
    platform::Text* lostText = nullptr;
    // Gold, level, the next run's chapter or stage line, experience bar.
    platform::CanvasGroup* goldCanvas = nullptr;
    platform::RectTransform* goldRect = nullptr;
    platform::Text* goldText = nullptr;
    platform::Text* levelText = nullptr;
    platform::Text* stageText = nullptr;
    platform::Image* xpFill = nullptr;
    // The loot row: quadruple gold, the run's item, the second item place, the bonus item.
    platform::CanvasGroup* x2GoldCanvas = nullptr;
    platform::RectTransform* x2GoldRect = nullptr;
    platform::CanvasGroup* item1Canvas = nullptr;
    platform::RectTransform* item1Rect = nullptr;
    platform::Image* item1Image = nullptr;
    platform::Image* item1GlowImage = nullptr;
    platform::CanvasGroup* item2Canvas = nullptr;
    platform::RectTransform* item2Rect = nullptr;
    platform::Image* item2Image = nullptr;
    platform::Image* item2GlowImage = nullptr;
    platform::CanvasGroup* bonusItemCanvas = nullptr;
    platform::RectTransform* bonusItemRect = nullptr;
    platform::CanvasGroup* bonusItemAdVersionCanvas = nullptr;
    platform::CanvasGroup* bonusItemItemVersionCanvas = nullptr;
    platform::Image* rewardedItemImage = nullptr;
    platform::Image* rewardedItemGlowImage = nullptr;
    platform::RectTransform* lootPanelRect = nullptr;
    platform::TweenHandle lootPanelTween, x2Tween, bonusItemTween;
    /// 0: the run's item (or null); 1: never set; 2: the bonus item once granted.
    std::array<ItemPtr, 3> droppedItems{};
    /// The item shown in the equip popup.
    ItemPtr activeItem;

    // The equip popup.
    platform::GameObject* equipPopupObject = nullptr;
    platform::Image* equipPopupGlowImage = nullptr;
    platform::Text* equipPopupTitleText = nullptr;
    std::array<platform::Text*, 4> equipPopupStatTextsBefore{};
    std::array<platform::Text*, 4> equipPopupStatTextsAfter{};
    platform::Button* equipButton = nullptr;
    platform::Text* equipText = nullptr;
    platform::Text* equipPopupDpsText = nullptr;
    platform::Text* equipPopupToughnessText = nullptr;
    platform::RectTransform* windowRect = nullptr;
    /// Where the popup's first stat row sits under the window's top, and the step to the next.
    float equipPopupFirstRowY = -150, equipPopupRowStep = 70;
    /// Popup glow and title colours, indexed by ItemRarity.
    std::array<platform::Color, 5> rarityPanelColors{};
    std::array<platform::Color, 5> rarityTextColors{};
    /// 0: no change, 1: better, 2: worse.
    std::array<platform::Color, 3> statDiffColors{};
    /// The run's gold, kept for the quadruple-gold reward.
    double goldEarned = 0;
    /// The quadruple gold of this screen has been paid.
    bool x4GoldGranted = false;

    /// Game seconds from the run's end to the results screen, and from the screen to the bar filling.
    static constexpr float RESULTS_DELAY = 1.2f, XP_AFTER_SCREEN = 0.3f;
    /// The results have arrived: outcome, gold, offers and item are all on screen.
    bool resultsArrived = false;
    /// The death effect is running.
    bool deathEffectShown = false;

    /// Darkens the stage while the player's death is shown.
    platform::GameObject* deathEffectBlackness = nullptr;
    /// Every canvas of the in-stage interface (title, bars, grid, pause button), hidden during the death
    /// effect; found by name before the first frame when not set.
    std::vector<platform::GameObject*> canvas;
    platform::TweenHandle cameraTween;

    /// Opens the results for `chapter` (already advanced after a win) ended at `stage`; `currentLevel` and
    /// `currentXP` are the record's values before the run's experience was added; `item1` may be null.
    void InitializeGameOver(int chapter, int stage, bool won, double goldAmount, double xpAmount,
                            int currentLevel, double currentXP, ItemPtr item1);
    /// Shows `panel` at alpha 0 and fades it in over `fadeTime` (game seconds); with `scale`, it also
    /// grows from `initialScale` to 1 over `scaleTime` with a slight overshoot.
    void Appear(platform::CanvasGroup* panel, bool scale, float scaleTime, float initialScale,
                float fadeTime);
    /// Slides the loot row so the shown pieces sit centred, and bobs the offers that wait for a tap.
    void UpdateLootPositions();
    /// The loot row's local X for the shown pieces (quadruple gold, bonus offer, run item, second item).
    static float LootPanelX(bool x2Shown, bool bonusShown, bool item1Shown, bool item2Shown);

    /// The quadruple-gold offer's button: the offer goes, whether or not an advert plays.
    void OnX2ButtonPressed();
    /// The bonus-item offer's button: its advert face goes, whether or not an advert plays.
    void OnBonusItemButtonPressed();
    /// The quadruple-gold reward: shows four times the run's gold and adds three times it to the record.
    void OnX4GoldRewardSuccessful();
    /// The bonus-item reward: a new item for the player's level, shown, stored and saved.
    void OnBonusItemRewardSuccessful();
    /// Opens the equip popup for `droppedItems[id]` (0 the run's item, 2 the bonus item); nothing for none.
    void OnItemPressed(int id);
    /// Equips the popup's item, recomputes the player's statistics and saves the item store.
    void OnEquipPressed();
    void CloseEquipPopup();
    void OnHomeButtonPressed();
    void OnItemsButtonPressed();
    void OnTalentsButtonPressed();
    void OnPlayButtonPressed();

    /// The short slow-motion death: darkness, the red death look on the player and every enemy, the
    /// in-stage interface hidden, the camera drifting left; ends by itself after 1.2 s of game time.
    void ActivateDeathEffect();
    void DeActivateDeathEffect();

  protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

  private:
    platform::Routine ScreenSequence(int chapter, int stage, bool won, float wait);
    platform::Routine XPCoroutine(int currentLevel, double currentXP, double xpGained, float wait);
    void ShowItem(const Item& item, platform::Image* icon, platform::Image* glow);
    void FillEquipPopupRows(const Item& item, const Item* equipped);
    void ShowComparison(const Item& item);
    void SetInterfaceShown(bool shown);
};

/// Builds the results screen, the death effect's darkness and the manager under `canvas`.
GameOverManager* BuildGameOverPanel(platform::Transform* canvas);
