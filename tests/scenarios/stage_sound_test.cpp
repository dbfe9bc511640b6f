// A scripted stage asks the sound manager for each of its events, and for none with the sound switch off.
#include <gtest/gtest.h>

#include "combat/bow.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "harness.h"
#include "presentation/floating_damage_text.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// Presses, pulls towards `pull` and releases, like a player's shot.
void Shoot(GameHarness& g, Vector2 start, Vector2 pull) {
    // A frame follows the press so the game takes it at its start point before the pointer moves.
    // The 0.15 s between the move and the release gives the draw time to build.
    g->host().Inject(InputEvent::Kind::Press, start);
    g.Frame();
    g->host().Inject(InputEvent::Kind::Move, pull);
    g.RunFor(0.15);
    g->host().Inject(InputEvent::Kind::Release, pull);
    g.Frame();
}
}  // namespace

// Each pass boots its own harness, so the second pass, with the switch off, can expect plain zeros
// instead of differences from the first.
TEST(StageSoundScenario, EachActionAsksForItsSoundAndNoneWithTheSwitchOff) {
    const SoundEvent events[] = {SoundEvent::ButtonClick, SoundEvent::DrawArrow, SoundEvent::ArrowShoot,
                                 SoundEvent::ArrowHit, SoundEvent::NotEnoughStamina};
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        GameHarness g;
        ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance && SoundManager::instance; }));
        SaveLoadManager::instance->settingsData.isSoundOn = on;
        ASSERT_TRUE(g.StartRun());
        PlayerManager* player = PlayerManager::instance;
        Enemy* foe = nullptr;
        ASSERT_TRUE(g.RunUntil(
            [&] {
                // The loop has no break, so the last match in the list wins. Flyers and empty
                // entries are passed over.
                for (Enemy* e : SpawnManager::instance->enemyList)
                    if (e && !e->isFlying && e->transform().position().x < 2.5f) foe = e;
                return foe != nullptr;
            },
            40));
        // Aimed shots until the foe falls: draws, releases, hits and the kill.
        for (int shot = 0; shot < 12 && !foe->isDead; ++shot) {
            Vector2 from = Vector2(player->bow->transform().position());
            Vector2 to = Vector2(foe->transform().position()) + Vector2{0, 1.0f};
            float distance = to.x - from.x;
            // Flight time is taken as distance / 16, and the fall during it as g·t²/2. At distance
            // 8 that is 0.5 s, so the aim is raised by an eighth of gravity's strength.
            float drop = -CustomPhysicsManager::Gravity() * (distance / 16) * (distance / 16) / 2;
            float aim = std::atan2(to.y - from.y + drop, distance) * RAD2DEG;
            // The pull runs opposite to the shot: an aim of 0 degrees drags the pointer from {900,
            // 400} to {760, 400}.
            Shoot(g, {900, 400}, Vector2{900, 400} - Vector2::FromAngle(aim) * 140);
            g.RunFor(0.8);
        }
        EXPECT_TRUE(foe->isDead);
        // Shots in a burst until stamina runs short and the warning shows.
        for (int i = 0; i < 30 && SoundManager::instance->PlayCount(SoundEvent::NotEnoughStamina) == 0; ++i)
            Shoot(g, {900, 400}, {780, 380});
        // With the switch off the warning's count stays at 0, so the burst above runs through all
        // 30 shots. The zeros checked here therefore follow real draws and releases.
        for (SoundEvent e : events) {
            int n = SoundManager::instance->PlayCount(e);
            if (on)
                EXPECT_GT(n, 0) << SOUND_EVENT_NAMES[static_cast<size_t>(e)];
            else
                EXPECT_EQ(n, 0) << SOUND_EVENT_NAMES[static_cast<size_t>(e)];
        }
    }
}

TEST(StageSoundScenario, OnlyTheStaminaNoticeAmongTheFloatingTextsSoundsTheStaminaWarning) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance && SoundManager::instance; }));
    SaveLoadManager::instance->settingsData.isSoundOn = true;
    ASSERT_TRUE(g.StartRun());
    const struct {
        int hitType;
        int warnings;
    } cases[] = {{0, 0}, {3, 0}, {4, 0}, {5, 1}};
    for (const auto& c : cases) {
        // The difference is taken per case, and no frame runs before it is checked, so the warning
        // has to be asked for while the text is being set up.
        const int before = SoundManager::instance->PlayCount(SoundEvent::NotEnoughStamina);
        FloatingDamageText* t = PoolManager::instance->GetFloatingDamageText({0, 2, 0}, 0);
        ASSERT_NE(t, nullptr);
        t->Initialize(c.hitType);
        EXPECT_EQ(SoundManager::instance->PlayCount(SoundEvent::NotEnoughStamina) - before, c.warnings)
            << "hit type " << c.hitType;
        t->SendToPool();
    }
}
