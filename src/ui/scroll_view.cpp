/*
 * Scrolls a content rect by setting its anchored y to the offset and switching its children on or
 * off by position. Update turns drags and wheel movement into SetOffset calls. SetOffset clamps to
 * 0..MaxOffset and runs Refresh, which moves the content, calls `onScroll`, then sets the
 * children's visibility and the scroll bar.
 */
#include "ui/scroll_view.h"

#include <algorithm>

#include "platform/input.h"

using namespace platform;

float ScrollView::MaxOffset() const {
    if (!viewport) return 0;
    return std::max(0.0f, contentHeight - viewport->WorldRect().height);
}

void ScrollView::SetOffset(float value) {
    offset = std::clamp(value, 0.0f, MaxOffset());
    Refresh();
}

void ScrollView::Refresh() {
    if (!viewport || !content) return;
    content->anchoredPosition.y = offset;
    if (onScroll) onScroll();
    // The view in the content's coordinates, where y falls downward: offset 200 with a view 600
    // high gives top -200 and bottom -800.
    const float top = -offset, bottom = -offset - viewport->WorldRect().height;
    // Children are laid out from the content's top edge downward (anchor y 1). A child shows while the
    // part of it outside the view would be hidden under the cover around the view.
    for (Transform* child : content->transform().children()) {
        auto* rt = child->gameObject()->GetComponent<RectTransform>();
        if (!rt) continue;
        const float y = rt->anchoredPosition.y, h = rt->sizeDelta.y;
        const float childTop = y + h * (1 - rt->pivot.y), childBottom = childTop - h;
        const float above = coverAbove >= 0 ? coverAbove : h * 0.5f;
        const float below = coverBelow >= 0 ? coverBelow : h * 0.5f;
        // The last two tests hide a child lying wholly outside the view, even where a deep cover
        // would hold it.
        const bool visible = childTop <= top + above && childBottom >= bottom - below && childBottom < top &&
                             childTop > bottom;
        if (child->gameObject()->activeSelf() != visible) child->gameObject()->SetActive(visible);
    }
    if (scrollBarTrack && scrollBarThumb) {
        const float max = MaxOffset();
        if (scrollBarTrack->gameObject->activeSelf() != (max > 0))
            scrollBarTrack->gameObject->SetActive(max > 0);
        if (max > 0) {
            const float track = scrollBarTrack->sizeDelta.y, view = viewport->WorldRect().height;
            // Content 2400 high in a 600 view with a 600 track gives a thumb of 150; the floor of
            // 12% of the track keeps it from shrinking away in long content.
            const float thumb = std::max(track * 0.12f, track * view / std::max(view, contentHeight));
            scrollBarThumb->sizeDelta.y = thumb;
            scrollBarThumb->anchoredPosition.y = -(track - thumb) * offset / max;
        }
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
        // Cleared only after the release frame, so a click handled on that frame can still ask
        // IsDragging.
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
