#include <emscripten.h>

#include "platform/frame_loop.h"

namespace platform {
namespace {
std::function<bool()> current;

void OneFrame() {
    const double start = emscripten_get_now();
    const bool more = current();
    // Each frame's work in milliseconds, for the page's frame figures (a ring the page may read).
    EM_ASM(
        {
            if (Module.quiverFrameWork) Module.quiverFrameWork($0);
        },
        emscripten_get_now() - start);
    if (!more) emscripten_cancel_main_loop();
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
