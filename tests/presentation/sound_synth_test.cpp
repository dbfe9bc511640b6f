// The generated sounds: every clip of the effect data and both music loops, measured as a listener would.
#include "presentation/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio.h"
#include "presentation/sound_bank.h"

using namespace sound_synth;

namespace {
constexpr int RATE = platform::Audio::SAMPLE_RATE;

// Zero crossings per second / 2: the pitch of a plain tone.
double ToneHz(const std::vector<int16_t>& s) {
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / 2.0 / (static_cast<double>(s.size()) / RATE);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / std::max<size_t>(1, to - from)) / 32767.0;
}
}  // namespace

TEST(SoundSynth, EveryEventHasClipsThatAreAudibleUnclippedAndOfTheirLength) {
    SoundBank::EffectRecipes recipes = SoundBank::ReadEffects();
    for (size_t e = 0; e < recipes.size(); ++e) {
        SCOPED_TRACE(std::string(SOUND_EVENT_NAMES[e]));
        ASSERT_FALSE(recipes[e].empty()) << "every event needs at least one clip";
        for (const ClipRecipe& recipe : recipes[e]) {
            std::vector<int16_t> clip = Render(recipe, RATE);
            EXPECT_EQ(clip.size(), static_cast<size_t>(std::lround(recipe.seconds * RATE)));
            // Even loudness without clipping: at the common RMS level, or as near as the peak cap allows.
            EXPECT_LE(Peak(clip), PEAK_LEVEL + 0.001);
            double rms = Rms(clip, 0, clip.size());
            EXPECT_LE(rms, RMS_LEVEL + 0.002);
            EXPECT_TRUE(Peak(clip) > PEAK_LEVEL - 0.002 || rms > RMS_LEVEL - 0.002)
                << "quieter than it can be";
            EXPECT_GT(20 * std::log10(rms), -22) << "too quiet to hear beside the others";
            // It ends without a click: the last samples have faded to silence.
            EXPECT_LT(std::abs(clip.back()), 200);
        }
    }
}

TEST(SoundSynth, TonesSoundAtTheirPitchAndVariantsDiffer) {
    struct Case {
        Wave wave;
        float hz, pitch;
    };
    const Case cases[] = {
        {Wave::Sine, 440, 1}, {Wave::Square, 220, 1}, {Wave::Triangle, 330, 1}, {Wave::Saw, 440, 1.5f}};
    for (const Case& c : cases) {
        ClipRecipe recipe;
        recipe.seconds = 0.5f;
        recipe.pitch = c.pitch;
        recipe.layers = {Layer{c.wave, c.hz, c.hz, 1, 0, 0.001f, 0}};
        EXPECT_NEAR(ToneHz(Render(recipe, RATE)), c.hz * c.pitch, c.hz * c.pitch * 0.02)
            << "wave " << static_cast<int>(c.wave);
    }
    // Noise through its low-pass: a low cutoff crosses zero far less often than a high one.
    auto noise = [](float cutoff) {
        ClipRecipe recipe;
        recipe.seconds = 0.3f;
        recipe.layers = {Layer{Wave::Noise, cutoff, cutoff, 1, 0, 0.001f, 0}};
        return ToneHz(Render(recipe, RATE));
    };
    EXPECT_LT(noise(300) * 2.5, noise(6000));
}

TEST(SoundSynth, MalformedEffectDataFallsBackInsteadOfFailing) {
    auto recipes =
        ReadEvent(nlohmann::json::parse(R"({"seconds":"long","layers":[{"wave":"kazoo","from":-5},3],
                                                     "pitches":[0,"x"]})"),
                  "test.event");
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_FLOAT_EQ(recipes[0].seconds, 0.2f);
    ASSERT_EQ(recipes[0].layers.size(), 1u);
    EXPECT_EQ(recipes[0].layers[0].wave, Wave::Sine);
    EXPECT_GE(recipes[0].layers[0].from, 1.0f);
    EXPECT_TRUE(ReadEvent(nlohmann::json(7), "test.other").empty());
    EXPECT_TRUE(Render(ClipRecipe{0, {}, 1, 1}, RATE).empty());
}

TEST(SoundSynth, TheBankRendersEveryClipInItsEventsPlaceOnePieceAtATime) {
    SoundBank::Sources sources = SoundBank::ReadSources();
    sources.menu.tracks.clear();  // silent loops: this is about the clips' places
    sources.game.tracks.clear();
    RenderedSounds r;
    size_t pieces = 0;
    while (SoundBank::RenderPiece(sources, RATE, pieces, r)) ++pieces;
    size_t clips = 0;
    for (size_t e = 0; e < sources.effects.size(); ++e) {
        SCOPED_TRACE(std::string(SOUND_EVENT_NAMES[e]));
        ASSERT_EQ(r.effects[e].size(), sources.effects[e].size());
        for (size_t v = 0; v < r.effects[e].size(); ++v)
            EXPECT_EQ(r.effects[e][v], Render(sources.effects[e][v], RATE)) << "variant " << v;
        clips += r.effects[e].size();
    }
    EXPECT_EQ(pieces, clips + 2);  // and the two loops
    EXPECT_FALSE(SoundBank::RenderPiece(sources, RATE, pieces + 5, r));
}

TEST(SoundSynth, MusicLoopsRenderToTheirLengthAndRepeatWithoutASeam) {
    SoundBank::Sources sources = SoundBank::ReadSources();
    RenderedSounds r = SoundBank::Render(sources, RATE);
    struct Case {
        const char* name;
        const platform::MidiLoop& loop;
        const std::vector<int16_t>& samples;
    };
    for (const Case& c : {Case{"menu", sources.menu, r.menuLoop}, Case{"game", sources.game, r.gameLoop}}) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.loop.Seconds(), 8.0);
        EXPECT_EQ(c.samples.size(), static_cast<size_t>(std::lround(c.loop.Seconds() * RATE)));
        EXPECT_NEAR(Peak(c.samples), 0.8, 0.002);
        // Audible from start to end: no silent stretch of a second anywhere.
        for (size_t at = 0; at + RATE <= c.samples.size(); at += RATE / 2)
            EXPECT_GT(Rms(c.samples, at, at + RATE), 0.01) << "quiet at " << at / double(RATE) << " s";
        // The jump from the last sample to the first is no bigger than the steps inside the music.
        int maxStep = 0;
        for (size_t i = 1; i < c.samples.size(); ++i)
            maxStep = std::max(maxStep, std::abs(c.samples[i] - c.samples[i - 1]));
        EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), maxStep);
        // What rings over the end is heard again at the start, not cut off.
        size_t edge = RATE / 50;
        EXPECT_GT(Rms(c.samples, 0, edge), 0.5 * Rms(c.samples, c.samples.size() - edge, c.samples.size()));
    }
}
