#pragma once
// Audio emitters over SDL2_mixer: clips played once or looped, with volume, pause and resume. Without an
// audio device (headless runs, machines without sound) emitters keep their state on a clock of their own,
// so game logic that asks "is it playing?" behaves the same.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/game_object.h"

struct Mix_Chunk;

namespace platform {

class AudioClip {
  public:
    ~AudioClip();
    /// A clip from mono 16-bit samples at `sampleRate` Hz (the synthesizer's output).
    static std::shared_ptr<AudioClip> FromSamples(const std::vector<int16_t>& samples, int sampleRate);
    float length() const { return seconds; }

  private:
    friend class AudioSource;
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> data;  // the device-format buffer the chunk points into
    float seconds = 0;
};

class Audio {
  public:
    /// Opens the audio device; false (and a warning) when there is none. Safe to call twice.
    static bool Init();
    static void Shutdown();
    static bool IsAvailable();
    /// Silences (or restores) everything at once, keeping each emitter's own volume and clock.
    static void SetMuted(bool muted);
    static bool IsMuted();
    static constexpr int SAMPLE_RATE = 44100;
};

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;

    void Play();
    /// Plays `c` once on its own, at `volumeScale` × volume, without changing `clip`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    void Stop();
    /// Changes looping; switched off while playing, the clip ends after its current pass.
    void SetLooping(bool value);
    void Pause();
    void UnPause();
    bool isPlaying() const;
    float volume() const { return vol; }
    void SetVolume(float v);

  protected:
    void OnDetached() override;

  private:
    int channel = -1;
    float vol = 1;
    bool playing = false, paused = false;
    double startedAt = 0, pausedAt = 0;
    double endsAt = 0;  // unscaled time the clip stops; infinite while looping
};

}  // namespace platform
