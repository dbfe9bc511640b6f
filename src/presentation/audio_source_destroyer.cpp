#include "presentation/audio_source_destroyer.h"

#include "presentation/sound_manager.h"

void AudioSourceDestroyer::Update() {
    if (!audioSource || audioSource->isPlaying()) return;
    if (SoundManager::instance) SoundManager::instance->ReturnAudioSource(audioSource);
}
