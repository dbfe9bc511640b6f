#pragma once
// A colour ramp over [0, 1] built from a few colour keys and a few alpha keys, evaluated separately the way
// effect tools author them: before the first key and after the last the end key's value holds.
#include <array>
#include <initializer_list>

#include "platform/math.h"

namespace platform {

class Gradient {
  public:
    static constexpr int MAX_KEYS = 4;

    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };

    /// Opaque white everywhere.
    Gradient() = default;
    /// Keys must be in increasing time; extra keys past MAX_KEYS are dropped (and logged).
    Gradient(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas);
    /// Two-key ramp from `from` to `to`, colour and alpha.
    static Gradient Between(Color from, Color to);

    /// The colour at `t` (clamped to [0, 1]).
    Color Evaluate(float t) const;

  private:
    std::array<ColorKey, MAX_KEYS> colorKeys{};
    std::array<AlphaKey, MAX_KEYS> alphaKeys{};
    int colorCount = 0;
    int alphaCount = 0;
};

}  // namespace platform
