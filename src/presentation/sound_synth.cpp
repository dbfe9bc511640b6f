/*
 * Turns JSON descriptions of sounds into 16-bit samples. ReadEvent checks one event's entry and
 * makes a recipe per pitch, all sharing the same layers; Render then mixes a recipe's layers in
 * floating point, fades the end, measures peak and loudness, and scales the result to integers.
 * Render keeps no state between calls and takes its noise from the recipe's seed, so the same
 * recipe and rate give the same samples again. ReadEvent's lower bounds on frequencies and times
 * keep Render's divisions and powers well defined.
 */
#include "presentation/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/log.h"

namespace sound_synth {
namespace {
constexpr float END_FADE_SECONDS = 0.006f;

// Phase is counted in cycles, not radians, and only its fraction matters. The noise state and
// filter level belong to the caller and carry over from sample to sample; the other waves leave
// them alone.
float Oscillator(Wave wave, double phase, uint32_t& noiseState, float& noiseLow, float cutoffCoef) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * std::numbers::pi * p));
        case Wave::Square:
            // At 0.7 a square has an RMS of 0.7, close to the 0.707 of a full sine.
            return p < 0.5 ? 0.7f : -0.7f;
        case Wave::Saw:
            return static_cast<float>(2 * p - 1) * 0.8f;
        case Wave::Triangle:
            // Rises from -1 at p = 0 to 1 at 0.5, then falls back; both halves give 1 at the join.
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Noise: {
            // Unsigned arithmetic wraps by definition. The low bits of such a generator repeat
            // quickly, so the next line keeps the upper 24, which a float holds exactly, and maps
            // them to -1 up to just below 1.
            noiseState = noiseState * 1664525u + 1013904223u;
            float white = static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 24) * 2 - 1;
            // One-pole low-pass: the output moves by a fraction of its distance to the new value,
            // so a small coefficient gives a duller noise.
            noiseLow += cutoffCoef * (white - noiseLow);
            return noiseLow;
        }
    }
    return 0;
}

Wave WaveNamed(const std::string& name, const std::string& where) {
    static const std::pair<const char*, Wave> NAMES[] = {{"sine", Wave::Sine},
                                                         {"square", Wave::Square},
                                                         {"saw", Wave::Saw},
                                                         {"triangle", Wave::Triangle},
                                                         {"noise", Wave::Noise}};
    for (auto& [n, w] : NAMES)
        if (name == n) return w;
    platform::log::Error("{}: unknown wave '{}', using sine", where, name);
    return Wave::Sine;
}

// A missing key is normal and silently gives the fallback; only a present but unusable value is
// logged.
float Number(const nlohmann::json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        platform::log::Error("{}.{}: not a number, using {}", where, key, fallback);
        return fallback;
    }
    return it->get<float>();
}
}  // namespace

std::vector<int16_t> Render(const ClipRecipe& recipe, int sampleRate) {
    // 0.2 s at 44100 Hz gives 8820 samples. A zero or negative length gives 0, and every loop
    // below is then skipped.
    size_t count = recipe.seconds > 0 && sampleRate > 0
                       ? static_cast<size_t>(std::lround(static_cast<double>(recipe.seconds) * sampleRate))
                       : 0;
    std::vector<float> mix(count, 0.0f);
    for (size_t li = 0; li < recipe.layers.size(); ++li) {
        const Layer& l = recipe.layers[li];
        // The layer index is mixed in so that two noise layers of one clip do not get the same
        // noise.
        uint32_t noise = recipe.seed * 2654435761u + static_cast<uint32_t>(li) * 40503u + 1u;
        float low = 0;
        double phase = 0;
        size_t first = static_cast<size_t>(std::max(0.0f, l.start) * sampleRate);
        // The floor keeps t / span defined for a layer that starts at or after the clip's end,
        // though such a layer adds no samples.
        float span = std::max(1e-4f, recipe.seconds - l.start);
        for (size_t i = first; i < count; ++i) {
            // Seconds since this layer began. A glide from 880 to 440 Hz at pitch 1 is at 880 ×
            // 0.5^0.5, about 622 Hz, halfway through its span.
            float t = static_cast<float>(i - first) / sampleRate;
            // Glides are exponential, as pitch is heard.
            float f =
                l.from * recipe.pitch * std::pow(l.to / std::max(1.0f, l.from), std::min(1.0f, t / span));
            if (l.vibratoHz > 0)
                f *= 1 + l.vibratoDepth * std::sin(2 * std::numbers::pi_v<float> * l.vibratoHz * t);
            // Filter coefficient for a cutoff of f, used by noise alone: 1000 Hz at a rate of
            // 44100 gives about 0.13.
            float coef = 1 - std::exp(-2 * std::numbers::pi_v<float> * f / sampleRate);
            // Climbs in a straight line to 1, then decays from 1, so the two parts meet. With
            // decay 8 the level is about 0.45 a tenth of a second later. An attack of 0 starts at
            // full level.
            float env = t < l.attack ? t / std::max(1e-4f, l.attack) : std::exp(-l.decay * (t - l.attack));
            mix[i] += l.gain * env * Oscillator(l.wave, phase, noise, low, coef);
            // Summing the steps keeps the wave continuous while f changes; computing f × t afresh
            // would distort a glide.
            phase += f / sampleRate;
        }
    }
    size_t fade = std::min(count, static_cast<size_t>(END_FADE_SECONDS * sampleRate));
    // Runs backwards from the last sample, which becomes exactly 0. The min above keeps the index
    // in range for clips shorter than the fade.
    for (size_t i = 0; i < fade; ++i) mix[count - 1 - i] *= static_cast<float>(i) / fade;
    float peak = 0;
    double energy = 0;
    for (float s : mix) {
        peak = std::max(peak, std::abs(s));
        energy += static_cast<double>(s) * s;
    }
    float rms = count ? static_cast<float>(std::sqrt(energy / count)) : 0;
    std::vector<int16_t> out(count);
    // The smaller factor wins. Peak 1 with RMS 0.5 gives min(0.8, 0.4), so loudness decides; peak
    // 1 with RMS 0.1 gives min(0.8, 2), so the peak does. A silent clip takes 0 and avoids both
    // divisions.
    float scale = peak > 0 ? std::min(PEAK_LEVEL / peak, RMS_LEVEL / rms) * 32767.0f : 0;
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return out;
}

std::vector<ClipRecipe> ReadEvent(const nlohmann::json& entry, const std::string& where) {
    std::vector<ClipRecipe> recipes;
    if (!entry.is_object()) {
        platform::log::Error("{}: expected an object", where);
        return recipes;
    }
    ClipRecipe base;
    base.seconds = std::clamp(Number(entry, "seconds", base.seconds, where), 0.01f, 10.0f);
    if (auto layers = entry.find("layers"); layers != entry.end() && layers->is_array()) {
        for (size_t i = 0; i < layers->size(); ++i) {
            const auto& j = (*layers)[i];
            std::string at = where + ".layers[" + std::to_string(i) + "]";
            if (!j.is_object()) {
                platform::log::Error("{}: expected an object", at);
                continue;
            }
            Layer l;
            l.wave = WaveNamed(j.value("wave", std::string("sine")), at);
            l.from = std::max(1.0f, Number(j, "from", l.from, at));
            // Falls back to the `from` just read, so a layer without "to" holds its pitch; `from`
            // has to be read first.
            l.to = std::max(1.0f, Number(j, "to", l.from, at));
            l.gain = Number(j, "gain", l.gain, at);
            l.start = std::max(0.0f, Number(j, "start", l.start, at));
            l.attack = std::max(0.0f, Number(j, "attack", l.attack, at));
            l.decay = std::max(0.0f, Number(j, "decay", l.decay, at));
            l.vibratoHz = Number(j, "vibratoHz", 0, at);
            l.vibratoDepth = Number(j, "vibratoDepth", 0, at);
            base.layers.push_back(l);
        }
    } else {
        platform::log::Error("{}.layers: expected an array", where);
    }
    // Unusable pitches are dropped without a log: [1, -2, 0.9] gives two recipes. If none is left,
    // 1 is used, so an object entry yields at least one recipe.
    std::vector<float> pitches{1.0f};
    if (auto p = entry.find("pitches"); p != entry.end() && p->is_array() && !p->empty()) {
        pitches.clear();
        for (const auto& v : *p)
            if (v.is_number() && v.get<float>() > 0) pitches.push_back(v.get<float>());
        if (pitches.empty()) pitches.push_back(1.0f);
    }
    for (size_t i = 0; i < pitches.size(); ++i) {
        ClipRecipe s = base;
        s.pitch = pitches[i];
        // Gives each variant its own noise as well as its own pitch.
        s.seed = static_cast<uint32_t>(std::hash<std::string>{}(where) + i * 7919u);
        recipes.push_back(std::move(s));
    }
    return recipes;
}

float Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widened to int because 32768 does not fit in 16 bits; a sample of -32768 yields slightly
    // more than 1.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

}  // namespace sound_synth
