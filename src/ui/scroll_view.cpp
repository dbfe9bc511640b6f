#include "ui/scroll_view.h"

#include <algorithm>

#include "platform/input.h"

using namespace platform;

float ScrollView::MaxOffset() const {
    if (!viewport) return 0;
    return std::max(0.0f, contentHeight - viewport->sizeDelta.y);
}

void ScrollView::SetOffset(float value) {
    offset = std::clamp(value, 0.0f, MaxOffset());
    Refresh();
}

void ScrollView::Refresh() {
    if (!viewport || !content) return;
    content->anchoredPosition.y = offset;
    const float top = -offset, bottom = -offset - viewport->sizeDelta.y;
    // Children are laid out from the content's top edge downward (anchor y 1).
    for (Transform* child : content->transform().children()) {
        auto* rt = child->gameObject()->GetComponent<RectTransform>();
        if (!rt) continue;
        const float y = rt->anchoredPosition.y, h = rt->sizeDelta.y;
        const float childTop = y + h * (1 - rt->pivot.y), childBottom = y - h * rt->pivot.y;
        const bool visible = childBottom < top && childTop > bottom;
        if (child->gameObject()->activeSelf() != visible) child->gameObject()->SetActive(visible);
    }
}

void ScrollView::Update() {
    if (!viewport || !content) return;
    const Vector2 pointer = UiSystem::ScreenToCanvas(Input::pointerPosition());
    const bool over = viewport->WorldRect().Contains(pointer);
    if (Input::GetPointerDown()) {
        tracking = over;
        dragged = false;
        pressY = pointer.y;
        offsetAtPress = offset;
    } else if (!Input::GetPointer() && !Input::GetPointerUp()) {
        tracking = false;
        dragged = false;
    }
    if (tracking && (Input::GetPointer() || Input::GetPointerUp())) {
        const float moved = pointer.y - pressY;
        if (std::abs(moved) > DRAG_SLOP) dragged = true;
        if (dragged) SetOffset(offsetAtPress + moved);
    }
    if (over && Input::GetScrollDelta() != 0) SetOffset(offset - Input::GetScrollDelta() * WHEEL_STEP);
}
