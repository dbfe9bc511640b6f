#pragma once
// Plays every sound effect on pooled one-shot emitters, each with a clip drawn from its event's variants,
// and the menu and stage music loops with their fades. The sound switch of the settings gates effects when
// they start; the screens that start music check the music switch themselves.
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "presentation/sound_bank.h"
#include "presentation/sound_event.h"

class SoundManager : public platform::Behaviour {
  public:
    static inline SoundManager* instance = nullptr;
    /// The loudest the music gets.
    static constexpr float MUSIC_VOLUME = 0.2f;

    /// Makes a fresh one-shot emitter (an AudioSource with its AudioSourceDestroyer) under the manager.
    std::function<platform::AudioSource*(SoundManager&)> audioSourceTemplate;
    /// Idle emitters, oldest first.
    std::vector<platform::AudioSource*> audioSourcePool;
    platform::AudioSource* menuBgLoop = nullptr;
    platform::AudioSource* gameBgLoop = nullptr;
    /// Scales the fades: a full fade takes 0.6 × fadeInTime seconds.
    float fadeInTime = 2.5f;
    platform::RoutineHandle menuFadeIn, menuFadeOut, gameFadeIn, gameFadeOut;
    platform::AudioSource* experienceBarLoopSource = nullptr;
    /// The boss laser's loop, held from PlayLaserLoop to StopLaserLoop: its destroyer never returns it
    /// meanwhile, even while its clip is still rendering and it cannot sound yet.
    platform::AudioSource* laserSource = nullptr;
    /// The variants of each event, indexed by SoundEvent (filled when the sound bank has rendered them).
    std::array<std::vector<std::shared_ptr<platform::AudioClip>>, static_cast<size_t>(SoundEvent::count)>
        clips;

    void PlayArrowShoot() { PlayEvent(SoundEvent::ArrowShoot); }
    void PlayDrawArrow() { PlayEvent(SoundEvent::DrawArrow); }
    void PlayArrowHit() { PlayEvent(SoundEvent::ArrowHit); }
    void PlayArrowHitGround() { PlayEvent(SoundEvent::ArrowHitGround); }
    void PlayArrowHitShield() { PlayEvent(SoundEvent::ArrowHitShield); }
    void PlayBounce() { PlayEvent(SoundEvent::Bounce); }
    void PlayFrostArrowHit() { PlayEvent(SoundEvent::FrostArrowHit); }
    void PlayChainLightning() { PlayEvent(SoundEvent::ChainLightning); }
    void PlayFireballHit() { PlayEvent(SoundEvent::FireballHit); }
    void PlayDeath() { PlayEvent(SoundEvent::Death); }
    void PlayRevive() { PlayEvent(SoundEvent::Revive); }
    /// A dodge has no sound of its own.
    void PlayDodge() {}
    void PlayNotEnoughStamina() { PlayEvent(SoundEvent::NotEnoughStamina); }
    void PlayGenericEnemyAttack() { PlayEvent(SoundEvent::GenericEnemyAttack); }
    void PlayZombieAttack() { PlayEvent(SoundEvent::ZombieAttack); }
    /// A zombie's bite landing shares the monk's clips.
    void PlayZombieAttackOnHit() { PlayEvent(SoundEvent::MonkAttack); }
    void PlayMonkAttack() { PlayEvent(SoundEvent::MonkAttack); }
    void PlayGiantStep() { PlayEvent(SoundEvent::GiantStep); }
    void PlayLeaperLeap() { PlayEvent(SoundEvent::LeaperLeap); }
    void PlayLeaperAttack() { PlayEvent(SoundEvent::LeaperAttack); }
    void PlayKamikazeExplosion() { PlayEvent(SoundEvent::KamikazeExplosion); }
    void PlayFireballCast() { PlayEvent(SoundEvent::FireballCast); }
    void PlayWizardTeleport() { PlayEvent(SoundEvent::WizardTeleport); }
    void PlayWitchLightning() { PlayEvent(SoundEvent::WitchLightning); }
    void PlayClericLightning() { PlayEvent(SoundEvent::ClericLightning); }
    void PlayNecromancerSummon() { PlayEvent(SoundEvent::NecromancerSummon); }
    void PlayMagicMissileCast() { PlayEvent(SoundEvent::MagicMissileCast); }
    void PlayDarkOrbsSpawn() { PlayEvent(SoundEvent::DarkOrbsSpawn); }
    void PlayPhantombladeSwing() { PlayEvent(SoundEvent::PhantomBladeSwing); }
    void PlayPhantombladeHit() { PlayEvent(SoundEvent::PhantomBladeHit); }
    void PlayCountdown() { PlayEvent(SoundEvent::Countdown); }
    void PlayButtonClick() { PlayEvent(SoundEvent::ButtonClick); }
    void PlayGameWon() { PlayEvent(SoundEvent::GameWon); }
    void PlayGameLost() { PlayEvent(SoundEvent::GameLost); }
    void PlayGoldAppear() { PlayEvent(SoundEvent::GoldAppear); }
    void PlayItemAppear() { PlayEvent(SoundEvent::ItemAppear); }
    void PlayExperienceBarLoopEnd() { PlayEvent(SoundEvent::ExperienceBarLoopEnd); }
    void PlayLevelUp() { PlayEvent(SoundEvent::LevelUp); }
    void PlayCraftItem() { PlayEvent(SoundEvent::CraftItem); }
    void PlayDismantleItem() { PlayEvent(SoundEvent::DismantleItem); }
    void PlayItemUpgrade() { PlayEvent(SoundEvent::ItemUpgrade); }
    void PlayReroll() { PlayEvent(SoundEvent::Reroll); }
    void PlayOperationFail() { PlayEvent(SoundEvent::OperationFail); }

    /// With sound on, loops an experience-bar clip on its own emitter until StopExperienceBarLoop.
    void PlayExperienceBarLoop();
    /// Lets the experience-bar loop finish its current pass; nothing when none runs.
    void StopExperienceBarLoop();
    /// With sound on, loops the boss laser's clip until StopLaserLoop (a loop already held is stopped
    /// first). Asked before the clips are rendered, the loop is held and starts when they are.
    void PlayLaserLoop();
    /// Stops the laser loop at once and forgets it; nothing when none runs.
    void StopLaserLoop();
    /// True from PlayLaserLoop (with sound on) until StopLaserLoop, whatever the audio device does.
    bool IsLaserLoopPlaying() const { return laserSource != nullptr; }
    /// True for an emitter the manager holds for a loop (its destroyer leaves it alone).
    bool IsHeld(const platform::AudioSource* source) const { return source && source == laserSource; }

    /// Fade the menu music in (fading the stage music out) or out; steps by game time.
    void StartFadeInMenuBgLoop();
    void StartFadeOutMenuBgLoop();
    /// Fade the stage music in (fading the menu music out) or out; steps by real time, so it runs paused.
    void StartFadeInGameBgLoop();
    void StartFadeOutGameBgLoop();

    /// With sound on: takes an emitter and plays a clip of `event` drawn at random; otherwise nothing.
    void PlayEvent(SoundEvent event);
    /// How many emitters `event` has taken since start-up (tests read which events asked for sound).
    int PlayCount(SoundEvent event) const { return playCounts[static_cast<size_t>(event)]; }
    /// Takes an idle emitter (or makes one): rewound, not looping, active.
    platform::AudioSource* TakeAudioSource();
    /// Deactivates `source`, puts it back under the manager and at the end of the pool.
    void ReturnAudioSource(platform::AudioSource* source);
    /// True once every clip and both loops have been rendered and handed to their emitters.
    bool AreClipsReady() const { return clipsReady; }

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool IsSoundOn() const;
    std::shared_ptr<platform::AudioClip> RandomClip(SoundEvent event);
    platform::Routine FadeIn(platform::AudioSource* loop, bool realTime);
    platform::Routine FadeOut(platform::AudioSource* loop, bool realTime);
    void CollectClips();

    std::unique_ptr<SoundBank> bank;
    bool clipsReady = false;
    // The clip draw has a generator of its own, so whether sound is on never shifts the seeded game.
    std::minstd_rand clipRandom{20241};
    std::array<int, static_cast<size_t>(SoundEvent::count)> playCounts{};
};

/// Builds the sound manager on a new object of `scene`: its emitter template and the two music loops.
SoundManager* CreateSoundManager(platform::Scene& scene);
