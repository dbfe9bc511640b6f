/*
 * Turns a loop's musical content into a 16-digit hexadecimal name by hashing its tempo, length,
 * tracks and notes in stored order.
 */
#include <cstdio>
#include <cstring>

#include "platform/midi_render.h"

namespace platform {

std::string MidiRender::LoopKey(const MidiLoop& loop) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the loop's numbers
    // Fields are fed one at a time because hashing whole structs would take in padding bytes. The
    // multiplication wraps at 64 bits, as the hash intends.
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(&loop.tempo, sizeof loop.tempo);
    mix(&loop.beats, sizeof loop.beats);
    for (const auto& t : loop.tracks) {
        mix(&t.channel, sizeof t.channel);
        mix(&t.program, sizeof t.program);
        for (const auto& n : t.notes) {
            mix(&n.beat, sizeof n.beat);
            mix(&n.length, sizeof n.length);
            mix(&n.key, sizeof n.key);
            mix(&n.velocity, sizeof n.velocity);
        }
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace platform
