#pragma once
// Owns every change between the menu and a run: the closing and opening mask, the loading graphic,
// unloading the scene being left, loading the other on top of the persistent scene, and waiting until
// its managers report ready.
#include <functional>

#include "platform/behaviour.h"
#include "platform/tween.h"
#include "platform/ui.h"

/// What a switch needs of a scene it loads. The scene flow knows no manager of the scenes it switches
/// between: whoever builds them fills these in.
struct SceneHooks {
    /// The scene's managers report ready; a missing check counts as ready.
    std::function<bool()> isReady;
    /// Runs once the scene is loaded and active (the menu opens screen `menuId` here).
    std::function<void(int menuId)> onLoaded;
    /// Runs when a switch to the scene begins, as the view starts to close (the stage music starts here).
    std::function<void()> onRequested;
    /// Runs when the scene is ready and the view is about to open.
    std::function<void()> onReady;
};

class MasterManager : public platform::Behaviour {
  public:
    static inline MasterManager* instance = nullptr;

    /// Closing time of the mask in seconds.
    static constexpr float fadeDuration = 1.0f;
    /// How long a switch waits for a loaded scene to report ready before giving up (real seconds).
    static constexpr float READY_TIMEOUT = 10.0f;

    platform::RectTransform* fadeImage = nullptr;
    platform::TweenHandle fadeTween;
    platform::TweenHandle loadingTween;
    platform::CanvasGroup* loadingGraphic = nullptr;
    /// A transparent full-screen blocker, active while a switch runs.
    platform::GameObject* tapBlocker = nullptr;
    /// Set where the persistent scene is built, before the first switch.
    SceneHooks menuScene;
    SceneHooks gameScene;
    /// Beaten stages between two rating prompts.
    int rateStageInterval = 5;

    /// Closes the view and switches to the stage scene.
    void LoadGame();
    /// Closes the view and switches to the menu scene, then opens screen `menuId` (0 main, 1 items,
    /// 2 talents).
    void LoadMenu(int menuId);
    platform::Routine LoadUIScene(int menuId);
    platform::Routine LoadGameScene();
    /// Opens the view.
    void ScreenOpen();

    /// True while a switch is between its close and its open (tests and the back key read it).
    bool IsSwitching() const { return switching; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void CloseView(bool toGame, int menuId);
    void SetFadeSize(float size);
    void SetSwitching(bool value);
    bool switching = false;
};
