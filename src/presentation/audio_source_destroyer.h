#pragma once
// Watches a one-shot emitter and hands it back to the sound manager's pool once it has stopped playing.
#include "platform/audio.h"
#include "platform/behaviour.h"

class AudioSourceDestroyer : public platform::Behaviour {
  public:
    /// The emitter on the same object.
    platform::AudioSource* audioSource = nullptr;

  protected:
    void Update() override;
};
