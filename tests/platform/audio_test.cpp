#include "platform/audio.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/time.h"

using namespace platform;

// Without a device the emitter keeps time itself: a clip ends after its length, a loop never does,
// and paused time does not count.
TEST(AudioSource, PlaysPausesAndEndsWithoutADevice) {
    Engine engine;
    SceneManager::Register("A", [](Scene&) {});
    engine.scenes.LoadSceneAsync("A", LoadSceneMode::Single);
    engine.Frame(0.01f);
    auto* src = engine.scenes.GetActiveScene()->CreateObject("s")->AddComponent<AudioSource>();
    src->clip = AudioClip::FromSamples(std::vector<int16_t>(Audio::SAMPLE_RATE / 2), Audio::SAMPLE_RATE);
    EXPECT_FLOAT_EQ(src->clip->length(), 0.5f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    for (int i = 0; i < 12; ++i) engine.Frame(0.02f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    for (int i = 0; i < 15; ++i) engine.Frame(0.02f);
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}
