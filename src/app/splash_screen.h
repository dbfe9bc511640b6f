#pragma once
// The first scene: fades the splash artwork in and out, then loads the persistent scene in its place.
#include "platform/behaviour.h"
#include "platform/scene.h"
#include "platform/ui.h"

class SplashScreen : public platform::Behaviour {
  public:
    platform::CanvasGroup* splashCanvasGroup = nullptr;
    platform::GameObject* loadingCanvas = nullptr;
    bool splashOver = false;

  protected:
    void Start() override;
    void Update() override;

  private:
    platform::Routine SplashRoutine();
    platform::Routine LoadMaster();
};

/// Builds the splash scene: the artwork, the loading canvas and the SplashScreen.
void BuildSplashScene(platform::Scene& scene);
