#pragma once
// The global random generator (xorshift128). Its whole state can be read and written back, which is what
// the named streams of the stage rely on. Integer ranges exclude the upper end; float ranges include both.
#include <array>
#include <cstdint>

namespace platform {

struct RandomState {
    std::array<uint32_t, 4> s{};
    bool operator==(const RandomState&) const = default;
};

class Random {
  public:
    /// Reseeds the generator; the same seed always gives the same sequence.
    static void InitState(int32_t seed);
    static RandomState GetState();
    static void SetState(const RandomState& state);
    /// Integer in [min, max); returns min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    /// Float in [min, max] (both ends reachable); order of the bounds does not matter.
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    /// Raw 32 bits of the next draw.
    static uint32_t NextUInt();
};

/// The generator of what only the picture shows (particle sprays, lightning bolts, trail jitter, the rise of
/// damage numbers, camera shake). It has its own state, so showing, hiding or thickening an effect never
/// moves the global generator that spawning, loot and hit rolls draw from. Same contracts as `Random`.
class EffectRandom {
  public:
    static void InitState(int32_t seed);
    static int32_t Range(int32_t min, int32_t max);
    static float Range(float min, float max);
    static float Value();
    static uint32_t NextUInt();
};

}  // namespace platform
