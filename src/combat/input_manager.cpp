/*
 * Measures a drag from its first touch point and publishes its power, angle and phase for the
 * player and bow to read. Update runs the cycle: a permitted press starts the drag, holding
 * refreshes the aim, and the release refreshes it once more before the drag is marked as over.
 */
#include "combat/input_manager.h"

#include <cmath>

#include "core/math_helper.h"
#include "core/run_state.h"
#include "platform/input.h"

using namespace platform;

void InputManager::Awake() {
    instance = this;
}

void InputManager::OnDestroy() {
    // A newer manager may already have taken the slot, so only the current holder clears it.
    if (instance == this) instance = nullptr;
}

float InputManager::CalculatePower(Vector3 p1, Vector3 p2) {
    float d = Vector2::Distance(Vector2(p1), Vector2(p2));
    // A width of 1 stands in for zero and keeps the division valid. On a 1000 pixel screen a 50
    // pixel drag gives 0.05 / 0.1 = 0.5, and 100 pixels or more give 1.
    float width = static_cast<float>(Screen::width > 0 ? Screen::width : 1);
    return std::min(d / width / (screenPercentageForMaxPower / 100.0f), 1.0f);
}

float InputManager::CalculateDegree(Vector3 p1, Vector3 p2) const {
    // Two points this close have no useful direction, so a new press keeps the previous aim until
    // the pointer moves.
    if (Vector2::Distance(Vector2(p1), Vector2(p2)) < 0.1f) return degree;
    float a = MathHelper::degreeBetween2Points(p1, p2);
    // Dragging right aims along the drag; pulling left aims the opposite way, like a slingshot.
    if (p1.x < p2.x) return std::fmod(a + 180.0f, 360.0f);
    return a;
}

bool InputManager::CheckMousePositionForPauseButtonHovering() {
    Vector2 p = Input::pointerPosition();
    // On a 1920 by 1080 screen this is x from 1780 and y from 940, counted from the bottom-left.
    return p.x + PAUSE_BUTTON_X_Y_OFF_SET >= static_cast<float>(Screen::width) &&
           p.y + PAUSE_BUTTON_X_Y_OFF_SET >= static_cast<float>(Screen::height);
}

bool InputManager::CanStartDrag() const {
    if (CheckMousePositionForPauseButtonHovering()) return false;
    const RunState& run = RunState::Current();
    return !run.isGamePaused && !run.inStageTransition && !run.isTutorialBlockingDraws;
}

void InputManager::UpdatePowerAndDegree(Vector3 pointer) {
    powerPercentage = CalculatePower(firstTouchPoint, pointer);
    degree = CalculateDegree(firstTouchPoint, pointer);
}

void InputManager::Update() {
    holding = Input::GetPointer();
    // After the run ends just the raw holding flag is refreshed; the drag values keep their last
    // state.
    if (RunState::Current().isFinished) return;
    // Cleared on each frame of a running game, so it is true for the frame of the press alone.
    tapStarted = false;
    Vector3 pointer(Input::pointerPosition());
    if (Input::GetPointerDown() && CanStartDrag()) {
        firstTouchPoint = pointer;
        UpdatePowerAndDegree(pointer);
        tapStarted = tapHolding = true;
        return;
    }
    if (holding) {
        UpdatePowerAndDegree(pointer);
    } else if (Input::GetPointerUp()) {
        // The aim is taken at the release point before tapHolding drops, since the player shoots
        // when it sees that flag go false.
        UpdatePowerAndDegree(pointer);
        tapHolding = false;
    }
}
