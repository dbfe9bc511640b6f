#pragma once
// The amazon: a marksman that throws spears (arrows drawn as spears) at the archer on an aimed arc with
// no critical or headshot bonus. Authored values: damage 11, maxHp 26, velocity (-1.1, 0), stop distance
// 7.5 ± 1, 2.2-3.5 s between throws.
#include "enemies/marksman.h"
#include "platform/tween.h"

class Amazon : public Marksman {
  public:
    /// The spear in hand (editor-set); hidden while one is in flight, faded in again on "Reload".
    platform::Renderer* spear = nullptr;
    platform::TweenHandle spearTween;

    void Restart() override;
    void SendToPool() override;
    /// Plays the throw once with an elevation of 13-39 whole degrees.
    void StartAttack() override;
    /// Lets a spear go from the one in hand, aimed at the archer.
    void Shoot();

  protected:
    void Start() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
};
