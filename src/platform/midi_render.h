#pragma once
// Renders note sequences to samples through FluidSynth and a General MIDI soundfont, off any audio device.
// Music is written as notes in the assets and rendered here at start-up, on a worker thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MidiNote {
    double beat = 0;    // start, in beats from the loop's start
    double length = 1;  // in beats
    int key = 60;       // MIDI note number
    int velocity = 90;
};

struct MidiTrack {
    int channel = 0;  // 9 is the percussion channel
    int program = 0;  // General MIDI program
    std::vector<MidiNote> notes;
};

struct MidiLoop {
    double tempo = 100;  // beats per minute
    double beats = 16;   // loop length
    std::vector<MidiTrack> tracks;
    /// The loop's length in seconds.
    double Seconds() const { return tempo > 0 ? beats * 60.0 / tempo : 0; }
};

class MidiRender {
  public:
    /// A name for `loop` that changes whenever its notes, tempo or length do: the file name of its samples
    /// rendered ahead of time, where no synthesiser runs (a browser).
    static std::string LoopKey(const MidiLoop& loop);
    /// The soundfont used when none is given: Debian's General MIDI default, else the small TimGM6mb.
    static std::string DefaultSoundfont();
    /// Mono 16-bit samples of exactly one pass of `loop` at `sampleRate` Hz. Notes still ringing at the end
    /// are folded back onto the start, so the loop repeats without a seam. Empty (and logged) when the
    /// soundfont cannot be read, or when `cancel` turns true on the way. Safe to call from any thread.
    static std::vector<int16_t> RenderLoop(const MidiLoop& loop, int sampleRate, const std::string& soundfont,
                                           const std::atomic<bool>* cancel = nullptr);
};

}  // namespace platform
