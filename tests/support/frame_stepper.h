#pragma once
// Test helper: one meaning of "step", "run for" and "run until" for every fixture. Frames go through the
// fixture's own frame call (an engine, or the whole app with its host), and durations are read on the
// engine's real-time clock, so a run of s seconds is the whole frames that reach s, whatever their length
// and the time scale.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/time.h"

class FrameStepper {
  public:
    static constexpr float FRAME_SECONDS = 1 / 60.0f;

    /// `frame` plays one frame of the given real seconds (a host with its own frame length may ignore it).
    explicit FrameStepper(std::function<void(float)> frame) : frame(std::move(frame)) {}

    /// One frame of `dt` real seconds.
    void Step(float dt = FRAME_SECONDS) { frame(dt); }
    /// Frames until `seconds` of real time have passed; none for `seconds` <= 0.
    void RunFor(double seconds, float dt = FRAME_SECONDS) {
        const double end = platform::Time::unscaledTime + seconds - ROUNDING;
        while (platform::Time::unscaledTime < end)
            if (!Advance(dt)) return;
    }
    /// Frames until `done` holds, asked before each frame; false when `maxSeconds` of real time pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, float dt = FRAME_SECONDS) {
        const double end = platform::Time::unscaledTime + maxSeconds;
        while (!done()) {
            if (platform::Time::unscaledTime >= end || !Advance(dt)) return false;
        }
        return true;
    }

  private:
    // Frames of 1/60 s summed in floating point land a hair either side of a whole second.
    static constexpr double ROUNDING = 1e-9;

    // A frame that does not move the clock would spin the loops above for ever: say so and stop.
    bool Advance(float dt) {
        const double before = platform::Time::unscaledTime;
        Step(dt);
        if (platform::Time::unscaledTime > before) return true;
        ADD_FAILURE() << "a frame of " << dt << " s did not advance the real-time clock";
        return false;
    }

    std::function<void(float)> frame;
};
