#pragma once
// Renders every effect clip and both music loops from the assets in the background, so start-up never
// waits for it (where there are threads); the sound manager collects the samples once they are done.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/background_job.h"
#include "platform/midi_render.h"
#include "presentation/sound_event.h"
#include "presentation/sound_synth.h"

struct RenderedSounds {
    using Samples = std::vector<int16_t>;
    /// The variants of each event, indexed by SoundEvent.
    std::array<std::vector<Samples>, static_cast<size_t>(SoundEvent::count)> effects;
    Samples menuLoop, gameLoop;
};

class SoundBank {
  public:
    using EffectRecipes =
        std::array<std::vector<sound_synth::ClipRecipe>, static_cast<size_t>(SoundEvent::count)>;
    static constexpr const char* EFFECTS_ASSET = "Sounds/Effects";
    static constexpr const char* MENU_MUSIC_ASSET = "Sounds/MenuLoop";
    static constexpr const char* GAME_MUSIC_ASSET = "Sounds/GameLoop";

    /// Stops a render under way and waits for the worker.
    ~SoundBank();
    /// Reads the assets (on the calling thread) and starts rendering them at `sampleRate` on a worker.
    void Start(int sampleRate);
    /// True once the worker has finished; the samples are then in `result`, which is only read after that.
    bool IsDone() const { return done.load(std::memory_order_acquire); }
    RenderedSounds& Result() { return result; }

    /// The effect recipes of the effects asset, indexed by SoundEvent; an event missing from it is logged.
    static EffectRecipes ReadEffects();
    /// A music loop asset ({"tempo", "beats", "tracks": [{"channel", "program", "notes": [[beat, length,
    /// key, velocity?], ...]}]}); an empty loop (and an error naming the asset) when it is missing or
    /// malformed.
    static platform::MidiLoop ReadLoop(const std::string& asset);
    /// What the assets say is to be rendered.
    struct Sources {
        EffectRecipes effects;
        platform::MidiLoop menu, game;
        std::string soundfont;
    };
    /// Reads the effect and music assets (logged faults give empty lists and silent loops).
    static Sources ReadSources();
    /// Renders everything now, on this thread (tests and benchmarks call it directly). Stops early, with
    /// what is done so far, when `cancel` turns true.
    static RenderedSounds Render(const Sources& sources, int sampleRate,
                                 const std::atomic<bool>* cancel = nullptr);
    /// Renders piece `piece` into `out`: the effect clips one by one, in event order, then the menu loop
    /// and the game loop. Pieces go in order from 0; false, with nothing done, past the last one.
    static bool RenderPiece(const Sources& sources, int sampleRate, size_t piece, RenderedSounds& out,
                            const std::atomic<bool>* cancel = nullptr);

  private:
    platform::BackgroundJob worker;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    RenderedSounds result;
};
