#pragma once
// The end of a run: shows the outcome, the gold and experience earned and the item found, with a way
// back to the menu.
#include <memory>

#include "platform/behaviour.h"
#include "platform/tween.h"
#include "platform/ui.h"

class Item;

class GameOverManager : public platform::Behaviour {
  public:
    static inline GameOverManager* instance = nullptr;

    platform::GameObject* panel = nullptr;
    platform::Text* titleText = nullptr;
    platform::Text* goldText = nullptr;
    platform::Text* xpText = nullptr;
    platform::Text* itemText = nullptr;
    platform::Button* homeButton = nullptr;
    /// Darkens the stage while the player's death is shown.
    platform::GameObject* deathEffectBlackness = nullptr;
    /// The in-stage interface, hidden during the death effect (found by name when not set).
    platform::GameObject* canvas = nullptr;
    platform::TweenHandle cameraTween;

    /// Opens the results for `chapter` (already advanced after a win) ended at `stage`.
    void InitializeGameOver(int chapter, int stage, bool won, double goldAmount, double xpAmount,
                            int currentLevel, double currentXP, std::shared_ptr<Item> item1);
    void OnHomeButtonPressed();
    /// The short slow-motion death: darkness, the red death look on the player and every enemy, the
    /// camera drifting left; ends by itself after 1.2 s of game time.
    void ActivateDeathEffect();
    void DeActivateDeathEffect();

  protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

/// Builds the results panel under `canvas` and the manager that fills it.
GameOverManager* BuildGameOverPanel(platform::Transform* canvas);
