#pragma once
// One primary pointer (the first touch, or the left mouse button) and the back key. Positions are pixels
// from the bottom-left of the screen. The backends feed events; game code only reads.

#include "platform/math.h"

namespace platform {

class Input {
  public:
    static bool GetPointerDown() { return pressedThisFrame; }
    static bool GetPointer() { return held; }
    static bool GetPointerUp() { return releasedThisFrame; }
    static Vector2 pointerPosition() { return position; }
    static bool GetBackDown() { return backThisFrame; }
    /// Mouse-wheel notches turned this frame (positive away from the player); 0 on touch screens.
    static float GetScrollDelta() { return scrollDelta; }

    // Backend side.
    static void BeginFrame() {
        pressedThisFrame = releasedThisFrame = backThisFrame = false;
        scrollDelta = 0;
    }
    static void FeedPress(Vector2 p) {
        position = p;
        held = true;
        pressedThisFrame = true;
    }
    static void FeedMove(Vector2 p) { position = p; }
    static void FeedRelease(Vector2 p) {
        position = p;
        held = false;
        releasedThisFrame = true;
    }
    static void FeedBack() { backThisFrame = true; }
    static void FeedWheel(float notches) { scrollDelta += notches; }
    static void Reset() {
        BeginFrame();
        held = false;
        position = {};
    }

  private:
    static inline bool pressedThisFrame = false, releasedThisFrame = false, held = false,
                       backThisFrame = false;
    static inline Vector2 position{};
    static inline float scrollDelta = 0;
};

/// The screen in pixels, and the resolution the game asked for.
class Screen {
  public:
    static inline int width = 1280;
    static inline int height = 720;
    static inline int requestedWidth = 0, requestedHeight = 0;
    static inline bool requestedFullScreen = false;
    /// Records a resolution request; the window backend applies what the desktop allows.
    static void SetResolution(int w, int h, bool fullScreen) {
        requestedWidth = w;
        requestedHeight = h;
        requestedFullScreen = fullScreen;
    }
};

}  // namespace platform
