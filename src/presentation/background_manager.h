#pragma once
// Animates one chapter's scenery: clouds that drift and wrap around the view, trees that sway, effects
// that follow the camera between stages, objects pinned to the bottom edge, and the first stage's own
// scenery, hidden on a resumed run. Keeps the camera's visible horizontal range for the parallax layers.
#include <random>
#include <vector>

#include "platform/behaviour.h"
#include "platform/renderer.h"
#include "platform/skeleton_animation.h"

class BackgroundManager : public platform::Behaviour {
  public:
    /// World x of the left and right screen edges, through the stage camera.
    static inline float leftCameraBound = 0, rightCameraBound = 0;
    platform::Vector3 lastCameraPos;
    std::vector<platform::ShapeRenderer*> clouds;
    /// Each cloud's drift in world units per second; negative drifts left.
    std::vector<float> cloudsSpeed;
    std::vector<platform::SkeletonAnimation*> trees;
    /// Follow the camera's x while the archer runs between stages.
    std::vector<platform::GameObject*> particleEffects;
    /// Pinned to the bottom edge of the screen.
    std::vector<platform::GameObject*> foregroundObjects;
    /// Scenery of a chapter's first stage only; optional.
    platform::GameObject* centerLayer = nullptr;
    /// Authored scenery animations that play on their own.
    std::vector<platform::SkeletonAnimation*> flags;

    /// Recomputes the two bounds from the stage camera; unchanged when there is none.
    static void CalculateCameraBounds();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // Scenery draws from a generator of its own, so the look never shifts the seeded game.
    std::minstd_rand sceneryRandom{7321};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(sceneryRandom); }
};
