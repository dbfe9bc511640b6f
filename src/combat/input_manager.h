#pragma once
// Turns the primary touch (or mouse button) into what the player and the bow read each frame: whether a
// drag is in progress, how strong it is and which way it points. A drag is measured from where the touch
// began, so the player can touch anywhere except the pause button's corner.
#include "platform/behaviour.h"
#include "platform/math.h"

class InputManager : public platform::Behaviour {
  public:
    static constexpr float PAUSE_BUTTON_X_Y_OFF_SET = 140;  // pixels
    /// A drag of this percentage of the screen width gives full power.
    static constexpr float screenPercentageForMaxPower = 10;
    static inline InputManager* instance = nullptr;

    /// Where the current drag began, in screen pixels from the bottom-left.
    platform::Vector3 firstTouchPoint{};
    float powerPercentage = 0;
    /// Drag direction as used for aiming; arrows leave towards degree + 180.
    float degree = 190;
    bool tapStarted = false;
    bool tapHolding = false;
    /// The primary button or touch is down this frame (raw).
    bool holding = false;

    /// min(distance / screen width / 0.1, 1).
    static float CalculatePower(platform::Vector3 p1, platform::Vector3 p2);
    /// The aim direction of a drag from `p1` to `p2`; the current `degree` when they are under 0.1 px apart.
    float CalculateDegree(platform::Vector3 p1, platform::Vector3 p2) const;
    /// True when the pointer is in the top-right corner that holds the pause button.
    static bool CheckMousePositionForPauseButtonHovering();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void UpdatePowerAndDegree(platform::Vector3 pointer);
    bool CanStartDrag() const;
};
