// Renders the two music loops with the desktop synthesiser into DIR/<loop key>.wav (mono, 16-bit, the
// game's sample rate), for the browser build, which ships them compressed and runs no synthesiser.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/midi_render.h"
#include "presentation/sound_bank.h"

namespace {
// Writes the low `bytes` bytes of `value`, lowest first, as WAV requires, whatever the byte order
// of the machine: 0x1234 in two bytes becomes 34 12.
void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A path that cannot be opened leaves the stream failed, so the writes do nothing and the result
// is false.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. For 1000 samples it is 2036.
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // one channel of 16 bits and must change together.
    Put(out, static_cast<uint32_t>(rate) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
    return static_cast<bool>(out);
}
}  // namespace

// Exits with 2 for a wrong call and 1 at the first loop that fails; a file written before that
// stays.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const auto sources = SoundBank::ReadSources();
    const int rate = platform::Audio::SAMPLE_RATE;
    for (const auto* loop : {&sources.menu, &sources.game}) {
        const auto samples = platform::MidiRender::RenderLoop(*loop, rate, sources.soundfont);
        if (samples.empty()) {
            std::fprintf(stderr, "a music loop rendered to nothing\n");
            return 1;
        }
        const std::string path = std::string(argv[1]) + "/" + platform::MidiRender::LoopKey(*loop) + ".wav";
        if (!WriteWav(path, samples, rate)) {
            std::fprintf(stderr, "%s could not be written\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
