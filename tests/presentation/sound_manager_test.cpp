// The sound manager in the running game: pooled emitters, the sound switch, the loops and the music fades.
#include "presentation/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "save/save_load_manager.h"
#include "scenarios/harness.h"

using namespace platform;

namespace {
// A booted game whose clips are rendered, on the menu.
struct SoundFixture : ::testing::Test {
    GameHarness g;
    SoundManager* sound = nullptr;
    void SetUp() override {
        ASSERT_TRUE(g.RunUntil([] {
            return SoundManager::instance && UIManager::instance && UIManager::instance->isReady &&
                   !MasterManager::instance->IsSwitching();
        }));
        // The clips render on a worker thread in real time; frames go on meanwhile, as in the game.
        ASSERT_TRUE(g.WaitForSoundClips());
        sound = SoundManager::instance;
    }
    void SetSound(bool on) { SaveLoadManager::instance->settingsData.isSoundOn = on; }
    int Playing() const {
        int n = 0;
        for (auto* c : sound->transform().children())
            if (auto* s = c->gameObject()->GetComponent<AudioSource>();
                s && s != sound->menuBgLoop && s != sound->gameBgLoop && s->isPlaying())
                ++n;
        return n;
    }
};
}  // namespace

TEST_F(SoundFixture, EmittersArePooledAndTwoEventsInOneFrameUseTwo) {
    SetSound(true);
    size_t idle = sound->audioSourcePool.size();
    int before = Playing();
    sound->PlayArrowHit();
    sound->PlayArrowHit();
    EXPECT_EQ(Playing(), before + 2);
    EXPECT_EQ(sound->PlayCount(SoundEvent::ArrowHit), 2);
    // Both come back once their clips end, and the pool never shrinks.
    g.RunFor(1.0);
    EXPECT_EQ(Playing(), 0);
    EXPECT_GE(sound->audioSourcePool.size(), std::max<size_t>(idle, 2));
    size_t grown = sound->audioSourcePool.size();
    sound->PlayGiantStep();
    g.RunFor(1.0);
    EXPECT_EQ(sound->audioSourcePool.size(), grown);
}

TEST_F(SoundFixture, TheSoundSwitchSilencesTheNextEventButNotOnesPlaying) {
    SetSound(true);
    sound->PlayKamikazeExplosion();  // a second long
    g.Frame();
    SetSound(false);
    EXPECT_EQ(Playing(), 1);
    size_t idle = sound->audioSourcePool.size();
    sound->PlayArrowShoot();
    sound->PlayLaserLoop();
    sound->PlayExperienceBarLoop();
    EXPECT_EQ(sound->audioSourcePool.size(), idle);
    EXPECT_EQ(sound->laserSource, nullptr);
    EXPECT_EQ(sound->experienceBarLoopSource, nullptr);
    sound->StopLaserLoop();
    sound->StopExperienceBarLoop();
    EXPECT_EQ(sound->PlayCount(SoundEvent::ArrowShoot), 0);
    EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundFixture, LoopsEndAsToldTheLaserAtOnceTheExperienceBarAfterItsPass) {
    SetSound(true);
    sound->PlayLaserLoop();
    sound->PlayExperienceBarLoop();
    AudioSource* bar = sound->experienceBarLoopSource;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(sound->laserSource, nullptr);
    g.RunFor(1.1);  // several passes of both
    EXPECT_EQ(Playing(), 2);
    sound->StopLaserLoop();
    EXPECT_EQ(sound->laserSource, nullptr);
    sound->StopExperienceBarLoop();
    g.Frame();
    EXPECT_TRUE(bar->isPlaying()) << "the pass under way finishes";
    EXPECT_EQ(Playing(), 1);
    g.RunFor(bar->clip->length() + 0.05);
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_EQ(Playing(), 0);
}

TEST(SoundScenario, ALaserLoopAskedBeforeItsClipIsRenderedIsHeldAndSoundsWhenTheClipArrives) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil([] { return SoundManager::instance && SaveLoadManager::instance; }));
    SoundManager* sound = SoundManager::instance;
    if (sound->AreClipsReady()) GTEST_SKIP() << "the clips were rendered before the first frame";
    SaveLoadManager::instance->settingsData.isSoundOn = true;
    sound->PlayLaserLoop();
    AudioSource* laser = sound->laserSource;
    ASSERT_NE(laser, nullptr);
    EXPECT_FALSE(laser->isPlaying()) << "no clip yet";
    g.Frame();
    EXPECT_TRUE(sound->IsLaserLoopPlaying()) << "a silent held loop is not handed back to the pool";
    EXPECT_EQ(sound->laserSource, laser);
    ASSERT_TRUE(g.WaitForSoundClips());
    g.Frame();
    EXPECT_TRUE(laser->clip != nullptr);
    EXPECT_TRUE(laser->isPlaying());
    // A second start replaces the loop; the first one stops rather than playing on unheld.
    sound->PlayLaserLoop();
    EXPECT_NE(sound->laserSource, laser);
    EXPECT_FALSE(laser->isPlaying());
    sound->StopLaserLoop();
    EXPECT_FALSE(sound->IsLaserLoopPlaying());
}

TEST_F(SoundFixture, MusicFadesOverItsTimeAndOneFadeStopsTheOther) {
    // The menu is open with music on: its loop has faded in, the stage loop is silent.
    ASSERT_TRUE(g.RunUntil([&] { return sound->menuBgLoop->volume() == SoundManager::MUSIC_VOLUME; },
                           0.6 * sound->fadeInTime + 0.1));
    EXPECT_TRUE(sound->menuBgLoop->isPlaying());
    EXPECT_FLOAT_EQ(sound->gameBgLoop->volume(), 0);

    // The stage fade runs on real time: at time scale 0 it still completes in 0.6 × fadeInTime.
    Time::timeScale = 0;
    sound->StartFadeInGameBgLoop();
    double half = 0.3 * sound->fadeInTime;
    g.RunFor(half);
    EXPECT_NEAR(sound->gameBgLoop->volume(), SoundManager::MUSIC_VOLUME / 2, 0.01);
    // The menu fade steps on game time, so at time scale 0 its fade-out has gone no further than the step
    // of the frame it started in.
    EXPECT_NEAR(sound->menuBgLoop->volume(), SoundManager::MUSIC_VOLUME, 0.003);
    // A fade-out started mid-fade-in stops it and lowers from where it stood.
    float stood = sound->gameBgLoop->volume();
    sound->StartFadeOutGameBgLoop();
    g.Frame();
    EXPECT_LT(sound->gameBgLoop->volume(), stood);
    g.RunFor(half + 0.1);
    EXPECT_FLOAT_EQ(sound->gameBgLoop->volume(), 0);
    EXPECT_FALSE(sound->gameBgLoop->isPlaying());
    Time::timeScale = 1;
    g.RunFor(0.6 * sound->fadeInTime + 0.1);
    EXPECT_FLOAT_EQ(sound->menuBgLoop->volume(), 0);
}

TEST(SoundScenario, MusicStartsOnlyWithTheMusicSwitchOn) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        GameHarness g;
        ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
        SaveLoadManager::instance->settingsData.isMusicOn = music;
        ASSERT_TRUE(g.StartRun());
        g.RunFor(2.0);
        EXPECT_EQ(SoundManager::instance->menuBgLoop->volume() > 0, false);
        EXPECT_EQ(SoundManager::instance->gameBgLoop->volume() > 0, music);
    }
}
