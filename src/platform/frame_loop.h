#pragma once
// Who drives the frames: a desktop program loops itself, a browser calls once per animation frame (the
// page must never block, so nothing waits or sleeps there).
#include <functional>

namespace platform {

/// Calls `frame` until it returns false. In a browser this returns at once and the frames come from the
/// page's animation frames; the caller's locals stay alive.
void RunFrames(const std::function<bool()>& frame);
/// True where the display paces the frames and sleeping to a target rate would only stall the page.
bool DisplayPacesFrames();

}  // namespace platform
