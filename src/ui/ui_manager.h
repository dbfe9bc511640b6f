#pragma once
// The main menu's manager: it owns the menu screens of "UIScene".
#include "platform/behaviour.h"
#include "platform/scene.h"
#include "platform/ui.h"

class UIManager : public platform::Behaviour {
  public:
    static inline UIManager* instance = nullptr;
    bool isReady = false;

    enum class Screen { Main, Items, Talents };
    /// The menu screen on show.
    Screen currentScreen = Screen::Main;

    platform::Button* playButton = nullptr;

    void OnPlayButtonPressed();
    void OnItemsButtonPressed();
    void OnTalentsButtonPressed();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

/// Builds "UIScene": the main menu and its managers.
void BuildUIScene(platform::Scene& scene);
