/*
 * Turns a note loop into samples in one pass: notes become a frame-sorted list of on and off
 * events, a private FluidSynth instance plays them into float buffers that run past the loop's
 * end, and the excess is folded back before scaling to 16 bits. The synth and its settings belong
 * to the call and are deleted on each path once created, the synth first because it uses the
 * settings.
 */
#include "platform/midi_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log.h"

namespace platform {
namespace {
constexpr double TAIL_SECONDS = 2.0;  // how long the last notes may ring past the loop's end
// Most frames rendered between two looks at the cancel flag.
constexpr int BLOCK = 256;

struct Event {
    size_t frame;
    bool on;
    int channel, key, velocity;
};
}  // namespace

std::string MidiRender::DefaultSoundfont() {
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (std::filesystem::exists(p)) return p;
    return "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

std::vector<int16_t> MidiRender::RenderLoop(const MidiLoop& loop, int sampleRate,
                                            const std::string& soundfont, const std::atomic<bool>* cancel) {
    size_t loopFrames = static_cast<size_t>(std::lround(loop.Seconds() * sampleRate));
    if (loopFrames == 0) return {};
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);  // keep its chatter out of the console
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    // The synth is used by this call alone, so its internal API locking is not needed.
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<int16_t> out;
    if (!synth || fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        log::Error("Soundfont {} cannot be read; the music stays silent", soundfont);
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return out;
    }
    std::vector<Event> events;
    // At 120 beats per minute and 44100 Hz this is 22050 frames per beat.
    double framesPerBeat = 60.0 / loop.tempo * sampleRate;
    for (const auto& t : loop.tracks) {
        fluid_synth_program_change(synth, t.channel, t.program);
        for (const auto& n : t.notes) {
            size_t on = static_cast<size_t>(std::max(0.0, n.beat) * framesPerBeat);
            size_t off = static_cast<size_t>(std::max(0.0, n.beat + n.length) * framesPerBeat);
            // Velocity is kept at 1 or more because a MIDI note-on with velocity 0 means note-off.
            events.push_back({on, true, t.channel, n.key, std::clamp(n.velocity, 1, 127)});
            // The off falls at least one frame after its on; at the same frame the sort would put
            // it first and the note would never be released.
            events.push_back({std::max(on + 1, off), false, t.channel, n.key, 0});
        }
    }
    // Note-offs before note-ons at one frame, so a repeated key restarts cleanly.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
    });
    size_t total = loopFrames + static_cast<size_t>(TAIL_SECONDS * sampleRate);
    std::vector<float> left(total), right(total);
    size_t next = 0, frame = 0;
    while (frame < total && !(cancel && cancel->load(std::memory_order_relaxed))) {
        while (next < events.size() && events[next].frame <= frame) {
            const Event& e = events[next++];
            if (e.on)
                fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
            else
                fluid_synth_noteoff(synth, e.channel, e.key);
        }
        // Events due by now have been sent, so render up to the next one or to the end. The frame
        // + 1 floor guarantees progress.
        size_t until =
            next < events.size() ? std::min(total, std::max(frame + 1, events[next].frame)) : total;
        int n = static_cast<int>(std::min<size_t>(BLOCK, until - frame));
        fluid_synth_write_float(synth, n, left.data() + frame, 0, 1, right.data() + frame, 0, 1);
        frame += static_cast<size_t>(n);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    // Reached with frames left only after a cancel; the partial audio is discarded and `out` is
    // still empty.
    if (frame < total) return out;

    std::vector<float> mono(loopFrames);
    // The modulo lays the tail over the start: with 44100 loop frames, frame 44110 adds to sample
    // 10. A loop shorter than the tail wraps more than once.
    for (size_t i = 0; i < total; ++i) mono[i % loopFrames] += 0.5f * (left[i] + right[i]);
    float peak = 0;
    for (float s : mono) peak = std::max(peak, std::abs(s));
    out.resize(loopFrames);
    // Normalises the loudest sample to 80% of full scale, about 26214, so folded sums cannot
    // overflow int16_t. Silence gives scale 0 instead of a division by zero.
    float scale = peak > 0 ? 0.8f * 32767.0f / peak : 0;
    for (size_t i = 0; i < loopFrames; ++i) out[i] = static_cast<int16_t>(std::lround(mono[i] * scale));
    return out;
}

}  // namespace platform
