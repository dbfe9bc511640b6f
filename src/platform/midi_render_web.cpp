// No synthesiser runs in the browser: the music loops were rendered when the page was built, by the
// desktop synthesiser, and ship compressed under /music, named by their loop's key.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "platform/log.h"
#include "platform/midi_render.h"

namespace platform {

std::string MidiRender::DefaultSoundfont() {
    return "/music";
}

std::vector<int16_t> MidiRender::RenderLoop(const MidiLoop& loop, int sampleRate, const std::string& folder,
                                            const std::atomic<bool>*) {
    if (loop.tracks.empty()) return {};
    const std::string path = folder + "/" + LoopKey(loop) + ".ogg";
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) {
        log::Warning("Music {} not decoded: no audio device", path);
        return {};
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        log::Error("Music {} could not be read: {}", path, Mix_GetError());
        return {};
    }
    // The chunk comes in the device's format; the caller wants mono 16-bit samples at `sampleRate`.
    SDL_AudioCVT cvt;
    std::vector<int16_t> out;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), freq, AUDIO_S16SYS, 1, sampleRate) >=
        0) {
        std::vector<Uint8> buffer(static_cast<size_t>(chunk->alen) * std::max(1, cvt.len_mult));
        std::memcpy(buffer.data(), chunk->abuf, chunk->alen);
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(chunk->alen);
        if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
            const size_t bytes = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
            out.resize(bytes / sizeof(int16_t));
            std::memcpy(out.data(), buffer.data(), out.size() * sizeof(int16_t));
        }
    }
    Mix_FreeChunk(chunk);
    return out;
}

}  // namespace platform
