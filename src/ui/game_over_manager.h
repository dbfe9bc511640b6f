#pragma once
// The end of a run: shows the outcome, the gold and experience earned and the item found, with a way
// back to the menu.
#include <memory>

#include "platform/behaviour.h"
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

    /// Opens the results for `chapter` (already advanced after a win) ended at `stage`.
    void InitializeGameOver(int chapter, int stage, bool won, double goldAmount, double xpAmount, int currentLevel,
                            double currentXP, std::shared_ptr<Item> item1);
    void OnHomeButtonPressed();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

/// Builds the results panel under `canvas` and the manager that fills it.
GameOverManager* BuildGameOverPanel(platform::Transform* canvas);
