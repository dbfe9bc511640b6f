#pragma once
// The loading indicator shown while the view is closed: three arrowheads chasing round a ring.
#include "platform/ui.h"

class LoadingSpinner : public platform::Graphic {
  public:
    LoadingSpinner() { raycastTarget = false; }
    void DrawUi(platform::DrawList& list, platform::Graphics& graphics, const platform::Rect& rect,
                float alpha) override;
};
