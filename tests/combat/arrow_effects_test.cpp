// The player's relic effects on real enemies: explosions and chain lightning.
#include <gtest/gtest.h>

#include <functional>

#include "combat/ragdoll.h"
#include "enemies/enemy.h"
#include "player_fixture.h"
#include "waves/spawn_manager.h"

using namespace platform;

// Foes stand in a row at chosen distances with known health, and the tests shoot a level arrow at
// the first one's torso and compare health afterwards. `enemies` keeps the order of the set-up
// list, so index 0 is the one aimed at.
struct ArrowEffectsTest : PlayerFixture {
    std::vector<Enemy*> enemies;
    // Each pair is a foe's x position and its health. It returns void because the fatal assertion
    // inside needs that; such a failure leaves only this function, not the test that called it.
    void BootWithEnemies(std::initializer_list<std::pair<float, double>> setups) {
        Boot();
        // Without gravity the arrow keeps the torso's height all along the row.
        CustomPhysicsManager::instance->gravity = 0;
        auto* spawn = GameObject::Create("SpawnManager")->AddComponentWith<SpawnManager>([](SpawnManager& s) {
            s.spawnBlocked = true;
            s.skipWarmUp = true;
        });
        for (auto [x, hp] : setups) {
            GameObject* obj = GameObject::Create("Foe");
            obj->transform.localPosition = {x, 0, 0};
            Enemy* w = CreateCharacter<Enemy>(obj, {"Rigs/Humanoid", "Enemy"}, [](Enemy& e) {
                e.startingVelocity = {0, 0};
                e.startingAnimation = "Idle";
            });
            ASSERT_NE(w, nullptr);
            w->maxHp = w->currentHp = hp;
            spawn->enemyList.push_back(w);
            enemies.push_back(w);
        }
        // Lets the new objects start up. This step can change their health and speed, so both are
        // set again below.
        Step();
        spawn->CancelInvoke();  // its stage set-up would clear the field
        // Restarts on the way in scale health to the stage; the test sets its own.
        size_t i = 0;
        // `enemies` was filled in this same order, so `i` pairs each foe with its own set-up.
        for (auto setup : setups) {
            enemies[i]->velocity = {0, 0};
            enemies[i]->maxHp = enemies[i]->currentHp = setup.second;
            ++i;
        }
        Step();
    }
    // The torso is part 1; a body without that part is aimed at from a height of 1.
    float TorsoY(Enemy* e) {
        return e->partList.size() > 1 ? e->partList[1]->transform().position().y : 1.0f;
    }
    // Sets the count rather than adding to it, so holding a relic twice does not stack.
    void Hold(Relic r, int count) { player->relicList[static_cast<size_t>(r)] = count; }
};

TEST_F(ArrowEffectsTest, AnExplosionHurtsEveryoneNearOnceAndLaunchesTheLimbsOfTheKilled) {
    // The blast does half the arrow's 10 damage. The first foe has 12 health, so the arrow leaves
    // 2 and the blast finishes it; the next two have 4, less than the blast's 5.
    BootWithEnemies({{0, 12}, {0.8f, 4}, {1.2f, 4}, {5, 100}});
    float y = TorsoY(enemies[0]);
    // Four explosion relics: the first hit always explodes; piercing on, the arrow never explodes again.
    Arrow* a = Launch({-0.8f, y}, 0, 12, ArrowStats(10, 0, 2, 1.5, 4, 0, 3, 0));
    RunFor(0.7f);
    EXPECT_TRUE(a->proccedExplosion);
    EXPECT_TRUE(enemies[0]->isDead);  // 10 from the arrow, 5 from the explosion
    for (int i : {1, 2}) {
        EXPECT_TRUE(enemies[static_cast<size_t>(i)]->isDead) << i;
        // Counts bones moving faster than 1; each comparison adds 0 or 1. A body that merely
        // collapsed in place should not reach three.
        int flying = 0;
        for (Body* b : enemies[static_cast<size_t>(i)]->ragdoll->ragdollBones)
            flying += b->GetVelocity().Magnitude() > 1;
        EXPECT_GE(flying, 3) << i;
    }
    // A second explosion on this last foe would cost it more than the 2.5, so the exact value also
    // shows that there was only one.
    EXPECT_DOUBLE_EQ(enemies[3]->currentHp, 100 - 2.5);  // out of the radius: only the spent arrow
}

TEST_F(ArrowEffectsTest, AChainLightningJumpsToTheNearestAndHalvesByTheJumpCount) {
    BootWithEnemies({{0, 1000}, {1.0f, 1000}, {2.0f, 1000}, {3.0f, 1000}});
    Hold(Relic::CHAIN_LIGHTNING, 4);
    float y = TorsoY(enemies[0]);
    Arrow* a = Launch({-0.8f, y}, 0, 12, ArrowStats(90, 0, 2, 1.5, 0, 0, 0, 0));
    RunFor(1.5f);
    EXPECT_TRUE(a->proccedChainLightning);
    EXPECT_DOUBLE_EQ(enemies[0]->currentHp, 910);
    // Jump n deals 90 / (2n): 45, then 22.5, then 15. The division is by the jump's number, not a
    // fresh halving each time, which would give 11.25 for the third.
    EXPECT_DOUBLE_EQ(enemies[1]->currentHp, 1000 - 45);
    EXPECT_DOUBLE_EQ(enemies[2]->currentHp, 1000 - 22.5);
    EXPECT_DOUBLE_EQ(enemies[3]->currentHp, 1000 - 15);
}

TEST_F(ArrowEffectsTest, AChainEndsAtOnceWhenItsNearestCandidateIsDead) {
    BootWithEnemies({{0, 1000}, {1.0f, 1000}, {2.0f, 1000}});
    // Only the flag is set; the foe stays in the list and is still the nearest. The chain must
    // stop at it rather than pass over it to the third foe, who keeps full health.
    enemies[1]->isDead = true;
    Hold(Relic::CHAIN_LIGHTNING, 4);
    Launch({-0.8f, TorsoY(enemies[0])}, 0, 12, ArrowStats(90, 0, 2, 1.5, 0, 0, 0, 0));
    RunFor(1.0f);
    EXPECT_DOUBLE_EQ(enemies[0]->currentHp, 910);
    EXPECT_DOUBLE_EQ(enemies[2]->currentHp, 1000);
}

TEST_F(ArrowEffectsTest, AnInstantKillChainsOnlyTheHitsOwnDamageToItsNeighbours) {
    // With 1e9 health no ordinary 90-damage hit can fell the first foe, so its death can only mean
    // the kill roll.
    BootWithEnemies({{0, 1e9}, {1.0f, 1000}, {2.0f, 1000}});
    Hold(Relic::CHAIN_LIGHTNING, 4);
    Hold(Relic::INSTANT_KILL, 1);
    // The kill roll is one in twenty: shoot the first foe until one arrow fells it outright.
    bool killed = false;
    // At one in twenty, 300 misses in a row have a chance of about 2 in 10 million, so the cap
    // hardly ever fails the test by luck.
    for (int shot = 0; shot < 300 && !killed; ++shot) {
        // Health is restored before each shot, so the values checked at the end come from the
        // killing shot alone. The loop ends before another reset could wipe them.
        for (Enemy* e : enemies) e->currentHp = e == enemies[0] ? 1e9 : 1000;
        Launch({-0.8f, TorsoY(enemies[0])}, 0, 12, ArrowStats(90, 0, 2, 1.5, 0, 0, 0, 0));
        RunFor(1.5f);
        killed = enemies[0]->isDead;
    }
    ASSERT_TRUE(killed);
    // The neighbours took the chain of a 90-damage hit, not of the kill's stand-in value.
    EXPECT_DOUBLE_EQ(enemies[1]->currentHp, 1000 - 45);
    EXPECT_DOUBLE_EQ(enemies[2]->currentHp, 1000 - 22.5);
}

TEST_F(ArrowEffectsTest, FireFrostAndSilenceReachAFoeThroughARealArrowHit) {
    struct Case {
        const char* name;
        Relic relic;
        std::function<bool(Enemy&)> took;
    };
    // The burn is compared exactly, so the factor must stay the float `0.15f` widened to double;
    // `0.15` gives a slightly different product.
    const Case cases[] = {
        {"fire burns for a share of the hit", Relic::FIRE_ARROW,
         [](Enemy& e) { return e.isBurning && e.dotDamage == 0.15f * 90.0; }},
        {"frost slows and tints", Relic::FROST_ARROW,
         [](Enemy& e) { return e.isSlowed && e.color == Color(0, 1, 1, 1); }},
        {"the silencer silences", Relic::SILENCER, [](Enemy& e) { return e.isSilenced; }},
    };
    BootWithEnemies({{0, 1e6}});
    Enemy* foe = enemies[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One foe and one player serve all cases, so the previous case's relic is cleared before
        // the next is held.
        player->relicList.fill(0);
        Hold(c.relic, 1);
        // Has to come before the speed and health are set, because a restart changes both.
        foe->Restart();
        foe->velocity = {0, 0};
        foe->currentHp = 1e6;
        // Shows that nothing is left over from the last case; otherwise the check after the shot
        // could pass without the arrow doing anything.
        EXPECT_FALSE(c.took(*foe));
        Launch({-0.8f, TorsoY(foe)}, 0, 12, ArrowStats(90, 0, 2, 1.5, 0, 0, 0, 0));
        RunFor(0.4f);
        // Only a drop is asked for, since a burning foe may lose more than the arrow's own 90.
        EXPECT_LT(foe->currentHp, 1e6);
        EXPECT_TRUE(c.took(*foe));
    }
}
