#pragma once
// Game time (scaled by the global time scale) and real time. The engine advances both once per frame;
// game code only reads them, and sets the time scale and the target frame rate.

#include <cstdint>
#include <string>

namespace platform {

class Time {
  public:
    static constexpr float FIXED_DELTA_TIME = 0.02f;  // one physics step
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;

    /// Game seconds since start (scaled); advances by `deltaTime` each frame.
    static double time;
    /// `time` as a float, the precision game code keeps its timestamps in (last hit, draw start, creation).
    static float Now() { return static_cast<float>(time); }
    /// Real seconds since start.
    static double unscaledTime;
    /// Scaled seconds of this frame (0 while the time scale is 0). Inside a physics step: the fixed step.
    static float deltaTime;
    /// Real seconds of this frame, capped at MAX_DELTA_TIME.
    static float unscaledDeltaTime;
    /// Multiplies game time; 0 freezes the game (physics steps stop), 1 is normal.
    static float timeScale;
    /// Frames run since start.
    static long frameCount;
    /// Requested frames per second (the window backend paces itself with it; headless ignores it).
    static int targetFrameRate;

    /// Called by the engine at the start of a frame with the real seconds since the previous one.
    static void Advance(float realSeconds);
    /// Back to the state at start (tests boot the engine many times in one process).
    static void Reset();

    /// Seconds since the epoch on the wall clock (UTC).
    static int64_t WallClockSeconds();
    /// `epochSeconds` as UTC text in strftime `format` (at most 63 characters).
    static std::string UtcText(int64_t epochSeconds, const char* format);
};

}  // namespace platform
