#include "presentation/audio_source_destroyer.h"

#include "presentation/sound_manager.h"

void AudioSourceDestroyer::Update() {
    if (!audioSource || audioSource->isPlaying()) return;
    SoundManager* manager = SoundManager::instance;
    // A held loop is silent only while its clip renders; it goes back when it is stopped.
    if (manager && !manager->IsHeld(audioSource)) manager->ReturnAudioSource(audioSource);
}
