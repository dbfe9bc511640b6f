/*
 * Moves a canvas element towards a goal computed from a world object's screen position. Place
 * jumps straight there, while LateUpdate recomputes the goal each frame and snaps or eases, on
 * both axes or only vertically.
 */
#include "ui/relative_text.h"

#include <algorithm>

#include "core/run_state.h"
#include "platform/renderer.h"
#include "platform/time.h"

using namespace platform;

Vector2 RelativeText::Goal() const {
    // The current run's camera takes precedence over the main one.
    Camera* cam = RunState::Current().camera ? RunState::Current().camera : Camera::main();
    Vector2 screen = cam && target ? cam->WorldToScreenPoint(target->position()) : Vector2{};
    Vector2 goal = UiSystem::ScreenToCanvas(screen) + Vector2{offset.x, offset.y};
    if (!keepOnScreen) return goal;
    Vector2 size = Canvas::Size();
    // On a canvas 1920 wide with extents of 200, x stays within 200 to 1720. If the extents do not
    // fit, std::max keeps the upper bound from dropping below the lower, which std::clamp
    // requires, and the left extent wins.
    goal.x = std::clamp(goal.x, extentLeft, std::max(extentLeft, size.x - extentRight));
    goal.y = std::clamp(goal.y, extentBelow, std::max(extentBelow, size.y - extentAbove));
    return goal;
}

void RelativeText::Place() {
    if (RectTransform* rect = Rect(); rect && target) rect->anchoredPosition = Goal();
}

void RelativeText::LateUpdate() {
    // Without a target it holds still: the bubble it carries is the dialog's, and must outlive a line.
    if (!target) return;
    RectTransform* rect = Rect();
    if (!rect) return;
    Vector2 p = Goal();
    // Capped at 1 so that a large followSpeed lands on the goal instead of overshooting it.
    float k = std::clamp(Time::FIXED_DELTA_TIME * followSpeed, 0.0f, 1.0f);
    Vector2& at = rect->anchoredPosition;
    if (onlyY && fullChase)
        at.y = p.y;
    else if (onlyY)
        at.y += (p.y - at.y) * k;
    else if (fullChase)
        at = p;
    else
        at += (p - at) * k;
}
