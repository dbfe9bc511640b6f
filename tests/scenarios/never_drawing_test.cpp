// A session started never to draw (the simulator's) plays exactly the game a drawn session plays: its
// picture- and sound-only effects rest, and a screenshot is refused rather than showing a cloak that never
// moved.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/state_hash.h"
#include "autoplay/autoplay_archer.h"
#include "harness.h"
#include "platform/host.h"
#include "presentation/sound_manager.h"

namespace {

/// Digests every second of 40 s of autoplay from boot.
std::vector<uint64_t> Digests(bool neverDraws) {
    GameHarness g(1280, 720, 4, [neverDraws](AppOptions& o) { o.host.neverDraws = neverDraws; });
    EXPECT_EQ(platform::Host::NeverDraws(), neverDraws);
    AutoplayArcher archer(AutoplaySettings{});
    std::vector<uint64_t> digests;
    for (int second = 0; second < 40; ++second) {
        for (int f = 0; f < 60; ++f) {
            archer.Step(g->host());
            g.Frame();
        }
        digests.push_back(RunStateHash());
    }
    if (neverDraws) {
        EXPECT_FALSE(g->host().SaveScreenshot(g->engine(), (g.dir / "refused.png").string()));
        EXPECT_FALSE(std::filesystem::exists(g.dir / "refused.png"));
    }
    EXPECT_GT(archer.shotsReleased, 0) << "the stretch has a fight in it";
    // A drawn session's clips arrive in about a second of real time; nobody hears the other, so no clip
    // is ever rendered for it.
    if (neverDraws) {
        for (int i = 0; i < 600 && !SoundManager::instance->AreClipsReady(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            g.Frame();
        }
        EXPECT_FALSE(SoundManager::instance->AreClipsReady()) << "clips were rendered for nobody";
    } else {
        EXPECT_TRUE(g.WaitForSoundClips());
    }
    return digests;
}

}  // namespace

TEST(NeverDrawing, PlaysTheSameGameAsADrawnSession) {
    EXPECT_EQ(Digests(true), Digests(false));
    EXPECT_FALSE(platform::Host::NeverDraws()) << "the setting ends with its host";
}
