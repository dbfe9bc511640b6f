#pragma once
// The game's own sound effects: each event's variants are a few layered voices (tones sweeping in pitch,
// filtered noise) under an attack-and-decay envelope, described as data and rendered once into samples.
// Every clip is normalised towards one loudness (RMS) with its peak capped below full scale, so events
// sound about equally loud and never clip.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sound_synth {

/// The highest peak of a rendered clip, as a fraction of full scale.
inline constexpr float PEAK_LEVEL = 0.8f;
/// The loudness (RMS, fraction of full scale) clips are brought down to when their peak allows more.
inline constexpr float RMS_LEVEL = 0.2f;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// One voice of a clip: a wave whose pitch (or, for noise, low-pass cutoff) glides from `from` to `to` Hz.
struct Layer {
    Wave wave = Wave::Sine;
    float from = 440, to = 440;
    float gain = 1;
    float start = 0;  // seconds into the clip
    float attack = 0.005f;
    float decay = 8;                        // exponential decay rate per second after the attack
    float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the pitch
};

struct ClipRecipe {
    float seconds = 0.2f;
    std::vector<Layer> layers;
    float pitch = 1;  // scales every layer's frequencies (the variants of one event differ here)
    uint32_t seed = 1;
};

/// Mono 16-bit samples of `recipe` at `sampleRate` Hz: exactly round(seconds × rate) of them, peak-normalised
/// to PEAK_LEVEL, with a short fade at the end so the clip stops without a click. Empty for a zero length.
std::vector<int16_t> Render(const ClipRecipe& recipe, int sampleRate);

/// Reads one event's entry ({"seconds", "layers", "pitches"}): one recipe per pitch. `where` names the entry
/// in errors; a malformed field is logged with it and falls back to its default.
std::vector<ClipRecipe> ReadEvent(const nlohmann::json& entry, const std::string& where);

/// Peak of `samples` as a fraction of full scale.
float Peak(const std::vector<int16_t>& samples);

}  // namespace sound_synth
