/*
 * Runs frames back to back until one returns false.
 */
#include "platform/frame_loop.h"

namespace platform {

void RunFrames(const std::function<bool()>& frame) {
    while (frame()) {
    }
}

bool DisplayPacesFrames() {
    return false;
}

}  // namespace platform
