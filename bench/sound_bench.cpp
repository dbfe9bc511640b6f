// Start-up sound work, done on a worker thread: every effect clip, and each music loop through FluidSynth.
#include <benchmark/benchmark.h>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/midi_render.h"
#include "presentation/sound_bank.h"

namespace {

void BM_RenderEveryEffectClip(benchmark::State& state) {
    platform::log::SetQuiet(true);
    // Read before the loop, so the timing covers synthesis alone.
    SoundBank::EffectRecipes recipes = SoundBank::ReadEffects();
    size_t clips = 0, samples = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counters describe one full set of clips however many
        // iterations run.
        clips = samples = 0;
        for (const auto& event : recipes)
            for (const auto& recipe : event) {
                auto s = sound_synth::Render(recipe, platform::Audio::SAMPLE_RATE);
                samples += s.size();
                ++clips;
                benchmark::DoNotOptimize(s.data());
            }
    }
    state.counters["clips"] = static_cast<double>(clips);
    // Samples divided by samples per second gives seconds of audio: at a rate of 1000, 2500
    // samples would count as 2.5.
    state.counters["audio_s"] = static_cast<double>(samples) / platform::Audio::SAMPLE_RATE;
}
BENCHMARK(BM_RenderEveryEffectClip)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_RenderMusicLoop(benchmark::State& state) {
    platform::log::SetQuiet(true);
    // The loop and the soundfont path are fetched ahead of the timed part; what RenderLoop does
    // with the font on each call is still measured.
    platform::MidiLoop loop =
        SoundBank::ReadLoop(state.range(0) == 0 ? SoundBank::MENU_MUSIC_ASSET : SoundBank::GAME_MUSIC_ASSET);
    std::string font = platform::MidiRender::DefaultSoundfont();
    for (auto _ : state) {
        auto s = platform::MidiRender::RenderLoop(loop, platform::Audio::SAMPLE_RATE, font);
        benchmark::DoNotOptimize(s.data());
    }
    // Taken from the loop's own length, not from the number of samples rendered.
    state.counters["audio_s"] = loop.Seconds();
}
// 0: the menu loop, 1: the stage loop.
BENCHMARK(BM_RenderMusicLoop)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace
