#pragma once
// Vertical scrolling of a content rect inside a viewport, by drag and by mouse wheel. The content's top
// stays at the viewport's top at offset 0; children of the content whose middle lies outside the viewport
// are hidden, so at most half a child sticks out past an edge, where the screen's frame covers it.
#include <functional>

#include "platform/behaviour.h"
#include "platform/ui.h"

class ScrollView : public platform::Behaviour {
  public:
    static constexpr float WHEEL_STEP = 140;  // canvas units per wheel notch
    static constexpr float DRAG_SLOP = 18;    // canvas units of movement before a press becomes a drag

    platform::RectTransform* viewport = nullptr;
    platform::RectTransform* content = nullptr;
    /// Total height of the content in canvas units; the scroll range is what exceeds the viewport.
    float contentHeight = 0;
    /// Optional scroll bar: a track beside the view and its thumb (anchored to the track's top), shown only
    /// while there is more content than fits; the thumb's length is the visible share of the content.
    platform::RectTransform* scrollBarTrack = nullptr;
    platform::RectTransform* scrollBarThumb = nullptr;
    /// Called whenever the offset is applied, before the children's visibility is set: a content that
    /// fills its children by the offset (a long grid's few slots) refills them here. Set once.
    std::function<void()> onScroll;
    /// Canvas units above and below the view that something opaque covers (a frame around it): a child
    /// shows while what sticks out of the view fits under that cover. Negative: half the child's height,
    /// so a child shows while its middle is inside.
    float coverAbove = -1, coverBelow = -1;

    /// Scroll offset in canvas units: 0 shows the top of the content.
    float Offset() const { return offset; }
    void SetOffset(float value);
    float MaxOffset() const;
    /// True while (and on the frame after) the present press moved far enough to be a drag: a tap on an
    /// item under the finger is then not a tap.
    bool IsDragging() const { return dragged; }
    /// Re-applies the offset and the visibility of the content's children (after they change).
    void Refresh();

  protected:
    void Update() override;

  private:
    float offset = 0;
    bool tracking = false, dragged = false;
    float pressY = 0, offsetAtPress = 0;
};
