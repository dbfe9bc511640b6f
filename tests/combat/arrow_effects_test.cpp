// The player's relic effects on real enemies: explosions and chain lightning.
#include <gtest/gtest.h>

#include "combat/ragdoll.h"
#include "enemies/enemy.h"
#include "player_fixture.h"
#include "waves/spawn_manager.h"

using namespace platform;

struct ArrowEffectsTest : PlayerFixture {
    std::vector<Enemy*> enemies;
    void BootWithEnemies(std::initializer_list<std::pair<float, double>> specs) {
        Boot();
        CustomPhysicsManager::instance->gravity = 0;
        auto* spawn = GameObject::Create("SpawnManager")->AddComponentWith<SpawnManager>([](SpawnManager& s) {
            s.spawnBlocked = true;
            s.skipWarmUp = true;
        });
        for (auto [x, hp] : specs) {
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
        Step();
        spawn->CancelInvoke();  // its stage set-up would clear the field
        // Restarts on the way in scale health to the stage; the test sets its own.
        size_t i = 0;
        for (auto setup : specs) {
            enemies[i]->velocity = {0, 0};
            enemies[i]->maxHp = enemies[i]->currentHp = setup.second;
            ++i;
        }
        Step();
    }
    float TorsoY(Enemy* e) {
        return e->partList.size() > 1 ? e->partList[1]->transform().position().y : 1.0f;
    }
    void Hold(Relic r, int count) { player->relicList[static_cast<size_t>(r)] = count; }
};

TEST_F(ArrowEffectsTest, AnExplosionHurtsEveryoneNearOnceAndLaunchesTheLimbsOfTheKilled) {
    BootWithEnemies({{0, 12}, {0.8f, 4}, {1.2f, 4}, {5, 100}});
    float y = TorsoY(enemies[0]);
    // Four explosion relics: the first hit always explodes; piercing on, the arrow never explodes again.
    Arrow* a = Launch({-0.8f, y}, 0, 12, ArrowStats(10, 0, 2, 1.5, 4, 0, 3, 0));
    RunFor(0.7f);
    EXPECT_TRUE(a->proccedExplosion);
    EXPECT_TRUE(enemies[0]->isDead);  // 10 from the arrow, 5 from the explosion
    for (int i : {1, 2}) {
        EXPECT_TRUE(enemies[static_cast<size_t>(i)]->isDead) << i;
        int flying = 0;
        for (Body* b : enemies[static_cast<size_t>(i)]->ragdoll->ragdollBones)
            flying += b->GetVelocity().Magnitude() > 1;
        EXPECT_GE(flying, 3) << i;
    }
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
    EXPECT_DOUBLE_EQ(enemies[1]->currentHp, 1000 - 45);
    EXPECT_DOUBLE_EQ(enemies[2]->currentHp, 1000 - 22.5);
    EXPECT_DOUBLE_EQ(enemies[3]->currentHp, 1000 - 15);
}

TEST_F(ArrowEffectsTest, AChainEndsAtOnceWhenItsNearestCandidateIsDead) {
    BootWithEnemies({{0, 1000}, {1.0f, 1000}, {2.0f, 1000}});
    enemies[1]->isDead = true;
    Hold(Relic::CHAIN_LIGHTNING, 4);
    Launch({-0.8f, TorsoY(enemies[0])}, 0, 12, ArrowStats(90, 0, 2, 1.5, 0, 0, 0, 0));
    RunFor(1.0f);
    EXPECT_DOUBLE_EQ(enemies[0]->currentHp, 910);
    EXPECT_DOUBLE_EQ(enemies[2]->currentHp, 1000);
}
