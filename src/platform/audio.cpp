/*
 * Converts samples once into the opened device's format and plays them on mixer channels, while
 * each source also keeps start and end times on the unscaled clock. Init has to run before clips
 * are built, since a clip built without a device gets a length but no chunk and stays silent. Play
 * stores the channel it was given, and the other source methods act on that channel. When there is
 * no device or no channel, the clock alone decides whether a source is still playing.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {
namespace {
bool available = false;
bool muted = false;
constexpr int CHANNELS = 32;
}  // namespace

bool Audio::Init() {
    if (available) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, 1, 1024) != 0) {
        log::Warning("No audio device; the game runs silent ({})", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(CHANNELS);
    available = true;
    // Reapplies a mute chosen before the device opened. It has to follow `available = true`,
    // because SetMuted only reaches the mixer once that is set.
    SetMuted(muted);
    return true;
}

void Audio::Shutdown() {
    if (!available) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    available = false;
}

bool Audio::IsAvailable() {
    return available;
}

void Audio::SetMuted(bool value) {
    muted = value;
    if (available) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool Audio::IsMuted() {
    return muted;
}

AudioClip::~AudioClip() {
    if (chunk) {
        if (available) Mix_HaltChannel(-1);  // never free a chunk a channel still reads
        Mix_FreeChunk(chunk);
    }
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<int16_t>& samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    // Set before the early return so that a silent clip still times correctly: 22050 samples at
    // 44100 Hz give 0.5 s.
    clip->seconds = sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0;
    if (!available || samples.empty()) return clip;
    SDL_AudioCVT cvt;
    int freq, channels;
    Uint16 format;
    // The device may have opened with another rate, format or channel count than Init asked for,
    // so the target comes from the mixer.
    Mix_QuerySpec(&freq, &format, &channels);
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, sampleRate, format, static_cast<Uint8>(channels), freq) <
        0) {
        log::Warning("Audio clip could not be converted: {}", SDL_GetError());
        return clip;
    }
    size_t bytes = samples.size() * sizeof(int16_t);
    // SDL converts in place, so the buffer must hold the largest intermediate size, `len_mult`
    // times the input. It is cut to the real length afterwards.
    clip->data.resize(bytes * std::max(1, cvt.len_mult));
    std::memcpy(clip->data.data(), samples.data(), bytes);
    cvt.buf = clip->data.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return clip;
    clip->data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The chunk points into `data` without copying it, so `data` must not be resized from here on.
    clip->chunk = Mix_QuickLoad_RAW(clip->data.data(), static_cast<Uint32>(clip->data.size()));
    return clip;
}

void AudioSource::SetVolume(float v) {
    vol = std::clamp(v, 0.0f, 1.0f);
    if (available && channel >= 0) Mix_Volume(channel, static_cast<int>(vol * MIX_MAX_VOLUME));
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    playing = true;
    paused = false;
    startedAt = Time::unscaledTime;
    endsAt = loop ? std::numeric_limits<double>::infinity() : startedAt + clip->length();
    if (available && clip->chunk) {
        channel = Mix_PlayChannel(-1, clip->chunk, loop ? -1 : 0);
        // A mixer channel keeps the volume of whatever used it last, so this source's own is set
        // again.
        SetVolume(vol);
    }
}

// The channel is not remembered, so later Stop, Pause or SetVolume calls leave this sound alone.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c || !available || !c->chunk) return;
    int ch = Mix_PlayChannel(-1, c->chunk, 0);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(vol * volumeScale, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioSource::Stop() {
    // A finished channel may have been handed to another sound; comparing chunks avoids cutting
    // that one off.
    if (available && channel >= 0 && clip && Mix_GetChunk(channel) == clip->chunk) Mix_HaltChannel(channel);
    channel = -1;
    playing = paused = false;
}

void AudioSource::SetLooping(bool value) {
    if (value == loop) return;
    loop = value;
    if (!playing || !clip) return;
    double now = paused ? pausedAt : Time::unscaledTime;
    double len = std::max(1e-3, static_cast<double>(clip->length()));
    if (value) {
        endsAt = std::numeric_limits<double>::infinity();
        if (available && channel >= 0) {
            // SDL_mixer cannot extend a channel's repeats; start the loop again from the same clip.
            Mix_ExpireChannel(channel, -1);
            Mix_HaltChannel(channel);
            channel = Mix_PlayChannel(-1, clip->chunk, -1);
            SetVolume(vol);
        }
        return;
    }
    // Rounds up to the end of the pass under way: started at 0 with a 2 s clip, switching off at 5
    // gives 3 passes and an end at 6.
    double passes = std::ceil((now - startedAt) / len);
    endsAt = startedAt + std::max(1.0, passes) * len;
    if (available && channel >= 0) Mix_ExpireChannel(channel, static_cast<int>((endsAt - now) * 1000.0));
}

void AudioSource::Pause() {
    if (!playing || paused) return;
    paused = true;
    pausedAt = Time::unscaledTime;
    if (available && channel >= 0) Mix_Pause(channel);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    // Shifts both times by the length of the pause. A 3 s clip started at 10, paused at 11 and
    // resumed at 16 now ends at 18, with its 2 s still to go.
    startedAt += Time::unscaledTime - pausedAt;
    endsAt += Time::unscaledTime - pausedAt;
    if (available && channel >= 0) Mix_Resume(channel);
}

bool AudioSource::isPlaying() const {
    if (!playing || paused || !clip) return false;
    if (available && channel >= 0) return Mix_Playing(channel) && Mix_GetChunk(channel) == clip->chunk;
    return Time::unscaledTime < endsAt;
}

void AudioSource::OnDetached() {
    Stop();
}

}  // namespace platform
