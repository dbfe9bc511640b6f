/*
 * Turns requests for sounds into playing emitters and fades the two music loops against each
 * other. A worker renders the samples from Awake on; Update polls it and, once it is done, wraps
 * the results in clips that later requests draw from. Until then a request still takes an emitter,
 * only without a clip. Emitters circulate: taken from the front of the pool, started, and put back
 * at its end by ReturnAudioSource.
 */
#include "presentation/sound_manager.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "presentation/audio_source_destroyer.h"
#include "save/save_load_manager.h"

using namespace platform;

namespace {
// The one-shot emitters' volume: effects sit well above the music's 0.2.
constexpr float EFFECT_VOLUME = 0.7f;
}  // namespace

// With the bank left unstarted, IsDone stays false, so clips are never collected and RandomClip
// gives null for the whole session; play counts still work.
void SoundManager::Awake() {
    instance = this;
    bank = std::make_unique<SoundBank>();
    // A session nobody watches or hears (the simulator's careers) would render every clip and both
    // music loops for nothing, once per career: more than a second of a core each time.
    if (!Host::NeverDraws()) bank->Start(Audio::SAMPLE_RATE);
}

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    bank.reset();  // waits for a render still under way
}

void SoundManager::Update() {
    // The clipsReady test makes the collection happen once: CollectClips empties the bank's
    // result, so a second run would replace the clips with nothing.
    if (!clipsReady && bank && bank->IsDone()) CollectClips();
}

void SoundManager::CollectClips() {
    RenderedSounds& r = bank->Result();
    for (size_t e = 0; e < clips.size(); ++e) {
        clips[e].clear();
        for (const auto& samples : r.effects[e])
            clips[e].push_back(AudioClip::FromSamples(samples, Audio::SAMPLE_RATE));
    }
    // A loop asked for before its clip existed starts now, at the volume its fade has reached.
    auto give = [](AudioSource* loop, const RenderedSounds::Samples& samples) {
        if (!loop) return;
        loop->clip = AudioClip::FromSamples(samples, Audio::SAMPLE_RATE);
        if (loop->volume() > 0) loop->Play();
    };
    give(menuBgLoop, r.menuLoop);
    give(gameBgLoop, r.gameLoop);
    size_t count = 0;
    for (const auto& list : clips) count += list.size();
    log::Info("Sounds ready: {} effect clips, music loops of {:.1f} s and {:.1f} s", count,
              r.menuLoop.size() / double(Audio::SAMPLE_RATE), r.gameLoop.size() / double(Audio::SAMPLE_RATE));
    // Drops the raw samples; this must come after the log line, which still reads the loop lengths
    // from them.
    r = RenderedSounds{};
    clipsReady = true;
    if (laserSource && !laserSource->clip) {
        laserSource->clip = RandomClip(SoundEvent::LaserLoop);
        laserSource->Play();
    }
}

bool SoundManager::IsSoundOn() const {
    return SaveLoadManager::instance && SaveLoadManager::instance->settingsData.isSoundOn;
}

std::shared_ptr<AudioClip> SoundManager::RandomClip(SoundEvent event) {
    auto& list = clips[static_cast<size_t>(event)];
    if (list.empty()) return nullptr;  // not rendered yet, or an authoring fault already logged
    // Both bounds of the distribution are inclusive, hence size - 1: three variants draw 0, 1 or
    // 2. For an empty list that would wrap to a huge index, so it has to be turned away first.
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(clipRandom)];
}

AudioSource* SoundManager::TakeAudioSource() {
    AudioSource* source = nullptr;
    if (audioSourcePool.empty()) {
        source = audioSourceTemplate(*this);
    } else {
        source = audioSourcePool.front();
        audioSourcePool.erase(audioSourcePool.begin());
    }
    // A pooled emitter may come back with looping still set from its last use, so its state is
    // reset before it is handed out.
    source->Stop();
    source->loop = false;
    source->gameObject->SetActive(true);
    return source;
}

void SoundManager::ReturnAudioSource(AudioSource* source) {
    if (!source) return;
    // Forget a held loop before its emitter goes back, or a later stop would act on whatever
    // effect has taken that emitter since.
    if (source == experienceBarLoopSource) experienceBarLoopSource = nullptr;
    if (source == laserSource) laserSource = nullptr;
    source->gameObject->SetActive(false);
    source->transform().SetParent(&transform());
    // Returning the same emitter twice must not list it twice, or two sounds would be given one
    // emitter.
    if (std::find(audioSourcePool.begin(), audioSourcePool.end(), source) == audioSourcePool.end())
        audioSourcePool.push_back(source);
}

void SoundManager::PlayEvent(SoundEvent event) {
    if (!IsSoundOn()) return;
    ++playCounts[static_cast<size_t>(event)];
    AudioSource* source = TakeAudioSource();
    source->clip = RandomClip(event);
    source->Play();
}

void SoundManager::PlayExperienceBarLoop() {
    if (!IsSoundOn()) return;
    ++playCounts[static_cast<size_t>(SoundEvent::ExperienceBarLoop)];
    AudioSource* source = TakeAudioSource();
    source->loop = true;
    source->clip = RandomClip(SoundEvent::ExperienceBarLoop);
    source->Play();
    experienceBarLoopSource = source;
}

void SoundManager::StopExperienceBarLoop() {
    // The pointer is kept while the last pass plays out; ReturnAudioSource clears it.
    if (experienceBarLoopSource) experienceBarLoopSource->SetLooping(false);
}

void SoundManager::PlayLaserLoop() {
    if (!IsSoundOn()) return;
    StopLaserLoop();  // a second start must not leave the first loop playing on, unheld
    ++playCounts[static_cast<size_t>(SoundEvent::LaserLoop)];
    AudioSource* source = TakeAudioSource();
    source->clip = RandomClip(SoundEvent::LaserLoop);
    source->loop = true;
    source->Play();
    laserSource = source;
}

void SoundManager::StopLaserLoop() {
    if (!laserSource) return;
    laserSource->Stop();
    laserSource = nullptr;
}

// ---- music ----------------------------------------------------------------------------------------------

Routine SoundManager::FadeIn(AudioSource* loop, bool realTime) {
    loop->SetVolume(0);
    if (!loop->isPlaying()) loop->Play();
    while (loop->volume() < MUSIC_VOLUME) {
        float dt = realTime ? Time::unscaledDeltaTime : Time::deltaTime;
        // With fadeInTime 2.5 the volume rises by 1 / 7.5, about 0.133, per second, so 0 to 0.2
        // takes 1.5 s. The cap lands exactly on MUSIC_VOLUME, which ends the loop.
        loop->SetVolume(std::min(MUSIC_VOLUME, loop->volume() + dt / 3 / fadeInTime));
        co_await NextFrame{};
    }
    co_await NextFrame{};
}

// Starts from the volume reached so far: a fade-in cut off at 0.1 needs 0.75 s to go silent at the
// default fadeInTime. A loop already at 0 is paused at once.
Routine SoundManager::FadeOut(AudioSource* loop, bool realTime) {
    while (loop->volume() > 0) {
        float dt = realTime ? Time::unscaledDeltaTime : Time::deltaTime;
        loop->SetVolume(std::max(0.0f, loop->volume() - dt / 3 / fadeInTime));
        co_await NextFrame{};
    }
    loop->Pause();
    co_await NextFrame{};
}

void SoundManager::StartFadeInMenuBgLoop() {
    if (!menuBgLoop) return;
    // Both routines set the same volume, so an old fade-out left running would undo the fade-in's
    // steps.
    StopCoroutine(menuFadeOut);
    StartFadeOutGameBgLoop();
    StopCoroutine(menuFadeIn);
    menuFadeIn = StartCoroutine(FadeIn(menuBgLoop, false));
}

void SoundManager::StartFadeOutMenuBgLoop() {
    if (!menuBgLoop) return;
    StopCoroutine(menuFadeIn);
    StopCoroutine(menuFadeOut);
    menuFadeOut = StartCoroutine(FadeOut(menuBgLoop, false));
}

void SoundManager::StartFadeInGameBgLoop() {
    if (!gameBgLoop) return;
    StopCoroutine(gameFadeOut);
    StartFadeOutMenuBgLoop();
    StopCoroutine(gameFadeIn);
    gameFadeIn = StartCoroutine(FadeIn(gameBgLoop, true));
}

void SoundManager::StartFadeOutGameBgLoop() {
    if (!gameBgLoop) return;
    StopCoroutine(gameFadeIn);
    StopCoroutine(gameFadeOut);
    gameFadeOut = StartCoroutine(FadeOut(gameBgLoop, true));
}

SoundManager* CreateSoundManager(Scene& scene) {
    GameObject* obj = scene.CreateObject("SoundManager");
    auto* manager = obj->AddComponent<SoundManager>();
    manager->audioSourceTemplate = [](SoundManager& owner) {
        GameObject* emitter = GameObject::Create("AudioSource", &owner.transform());
        auto* source = emitter->AddComponent<AudioSource>();
        source->SetVolume(EFFECT_VOLUME);
        emitter->AddComponent<AudioSourceDestroyer>()->audioSource = source;
        return source;
    };
    auto loop = [&](const char* name) {
        auto* source = GameObject::Create(name, &obj->transform)->AddComponent<AudioSource>();
        source->loop = true;
        // At volume 0 CollectClips gives the loop its clip but leaves it stopped until a fade has
        // raised it.
        source->SetVolume(0);
        return source;
    };
    manager->menuBgLoop = loop("MenuBgLoop");
    manager->gameBgLoop = loop("GameBgLoop");
    return manager;
}
