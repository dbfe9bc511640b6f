/*
 * Blends the keys on either side of a time, with colour and alpha sampled separately so their keys
 * may sit at different times.
 */
#include "platform/gradient.h"

#include "platform/log.h"

namespace platform {
namespace {

// Needs count of at least 1 and keys in time order. At a time shared by two keys the earlier one's
// value holds, and just past it the later one's, which gives a hard step.
template <typename Key, typename Get>
auto Sample(const std::array<Key, Gradient::MAX_KEYS>& keys, int count, float t, Get get) {
    if (t <= keys[0].time) return get(keys[0]);
    for (int i = 1; i < count; ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.2 and 0.6, t = 0.3 gives u = 0.25, a quarter of the way to the second
            // key.
            float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * u;
        }
    }
    return get(keys[count - 1]);
}

struct Rgb {
    float r, g, b;
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

}  // namespace

Gradient::Gradient(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas) {
    if (colors.size() > MAX_KEYS || alphas.size() > MAX_KEYS)
        log::Warning("Gradient has more than {} keys; the extra keys are ignored", MAX_KEYS);
    for (const auto& k : colors)
        if (colorCount < MAX_KEYS) colorKeys[colorCount++] = k;
    for (const auto& k : alphas)
        if (alphaCount < MAX_KEYS) alphaKeys[alphaCount++] = k;
}

Gradient Gradient::Between(Color from, Color to) {
    // Alpha needs its own keys because Evaluate ignores the alpha in colour keys.
    return Gradient({{from, 0}, {to, 1}}, {{from.a, 0}, {to.a, 1}});
}

Color Gradient::Evaluate(float t) const {
    t = mathf::Clamp01(t);
    Rgb rgb{1, 1, 1};
    // Without keys the default stands, since Sample would read index -1.
    if (colorCount > 0)
        rgb = Sample(colorKeys, colorCount, t, [](const ColorKey& k) {
            return Rgb{k.color.r, k.color.g, k.color.b};
        });
    float a =
        alphaCount > 0 ? Sample(alphaKeys, alphaCount, t, [](const AlphaKey& k) { return k.alpha; }) : 1.0f;
    return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace platform
