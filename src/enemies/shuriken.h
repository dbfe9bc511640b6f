#pragma once
// The ninja's throwing star: spins as it flies straight, strikes the archer's body (unless dodged, when it
// flies on) or the ground, sticks where it hits, fades after a while and goes back to its pool.
#include "platform/behaviour.h"
#include "platform/renderer.h"
#include "platform/tween.h"

class Shuriken : public platform::Behaviour {
  public:
    /// Seconds stuck before the fade, and the fade's length.
    static constexpr float STUCK_SECONDS = 2, FADE_SECONDS = 1;

    /// World units per second, set by the thrower.
    platform::Vector2 velocity{};
    platform::Vector2 pos{}, previousPos{};
    /// Set by the thrower.
    double damage = 0;
    /// Spin, degrees per second (editor-set).
    float rotateSpeed = -900;
    /// Still able to hit the archer (cleared by a dodge).
    bool isColliding = true;
    /// Has stuck.
    bool isHit = false;
    platform::TweenHandle fadeTween;
    /// Its picture (editor-set).
    platform::Renderer* sr = nullptr;

    /// Ready to fly from where it is: opaque, colliding, not stuck.
    void Restart();
    /// Sticks at `point` into `hit` (it moves with it), fades after STUCK_SECONDS and goes back to its pool.
    void StuckAndFade(platform::Vector2 point, platform::Transform* hit);

  protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

  private:
    // What it is stuck in, and where and how it sits there in that thing's frame. It follows rather than
    // joining the thing's children, so a hit never grows a child list mid-stage.
    platform::Transform* stuckIn = nullptr;
    platform::Vector3 stuckLocalPoint{};
    float stuckLocalRotation = 0;
};

/// A new shuriken at `position`, inactive (the shuriken pool's template).
Shuriken* CreateShurikenObject(platform::Vector3 position, float rotation);
