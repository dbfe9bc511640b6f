#pragma once
// Keeps a canvas element at the screen point of a world object plus an offset: eased towards it each
// frame, snapped, or following only vertically. The boss's speech bubble rides on its head with one.
#include "platform/behaviour.h"
#include "platform/ui.h"

class RelativeText : public platform::Behaviour {
  public:
    /// The world object to follow; with none the element holds still.
    platform::Transform* target = nullptr;
    /// Canvas units added to the target's screen point.
    platform::Vector3 offset{};
    /// Fraction per physics step of the remaining way (× the step length), clamped to 0..1.
    float followSpeed = 10;
    bool onlyY = false;
    /// Snap instead of easing.
    bool fullChase = false;
    /// When set, the element's extent (canvas units, measured from its pivot: left, right, below, above)
    /// that must stay on the screen; the goal is moved inwards so that it does.
    bool keepOnScreen = false;
    float extentLeft = 0, extentRight = 0, extentBelow = 0, extentAbove = 0;

    /// Puts the element at once where it belongs (also run before the first frame).
    void Place();
    /// The target's screen point plus `offset`, in canvas units from the bottom-left.
    platform::Vector2 Goal() const;

  protected:
    void Start() override { Place(); }
    void LateUpdate() override;

  private:
    platform::RectTransform* Rect() const { return GetComponent<platform::RectTransform>(); }
};
