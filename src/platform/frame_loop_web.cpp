#include <emscripten.h>

#include "platform/frame_loop.h"

namespace platform {
namespace {
std::function<bool()> current;

void OneFrame() {
    if (!current()) emscripten_cancel_main_loop();
}
}  // namespace

void RunFrames(const std::function<bool()>& frame) {
    current = frame;
    // 0: at the browser's animation-frame rate; 1: never returns here, keeping the caller's stack alive.
    emscripten_set_main_loop(OneFrame, 0, 1);
}

bool DisplayPacesFrames() {
    return true;
}

}  // namespace platform
