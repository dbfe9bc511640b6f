/*
 * Turns each frame's real seconds into capped real time and scaled game time held in static
 * fields; the wall clock is read separately.
 */
#include "platform/time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace platform {

int64_t Time::WallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string Time::UtcText(int64_t epochSeconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[64];
    // strftime returns 0 when the text doesn't fit, which gives an empty string.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &utc);
    return std::string(buffer, n);
}

double Time::time = 0;
double Time::unscaledTime = 0;
float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
long Time::frameCount = 0;
int Time::targetFrameRate = -1;

void Time::Advance(float realSeconds) {
    // A 2-second stall at timeScale 0.5 adds 1/3 s of real and 1/6 s of game time; a negative
    // scale counts as 0.
    unscaledDeltaTime = std::clamp(realSeconds, 0.0f, MAX_DELTA_TIME);
    deltaTime = unscaledDeltaTime * std::max(timeScale, 0.0f);
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    frameCount++;
}

void Time::Reset() {
    time = unscaledTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
    targetFrameRate = -1;
}

}  // namespace platform
