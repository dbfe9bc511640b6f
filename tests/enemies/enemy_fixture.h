/*
 * Gives enemy tests a running game that they step by hand and fill with enemies of their own
 * choosing. SetUp only resets shared static state, so a test must call Boot before it steps,
 * spawns or asks for the player's position. Boot makes the host if one is wanted, then the engine,
 * and loads a scene whose builder fills `player`. Spawn then takes enemies from their pools and
 * enters them in the spawn director's list. TearDown destroys the engine and host before it resets
 * input and player stats.
 */
#pragma once
// A small stage for the enemy tests: physics layers, saves, language, the stage loop with its camera,
// the enemy pools, the spawn director (blocked), the ground and the real archer from BuildPlayer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_manager.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_body.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/random_manager.h"
#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "enemies/pool_manager.h"
#include "items/item.h"
#include "items/player_stats.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "support/frame_stepper.h"
#include "support/picture_dir.h"
#include "waves/spawn_manager.h"

struct EnemyFixture : ::testing::Test, FrameStepper {
    std::unique_ptr<platform::Host> host;  // only for screenshots; made before the engine
    std::unique_ptr<platform::Engine> enginePtr;
    PlayerManager* player = nullptr;

    // The lambda looks the engine up at each call, since enginePtr is still empty during
    // construction and until Boot.
    EnemyFixture() : FrameStepper([this](float dt) { engine().Frame(dt); }) {}
    void SetUp() override {
        platform::Input::Reset();
        platform::Screen::width = 1280;
        platform::Screen::height = 720;
        PlayerStats::maxHp = 100;
        PlayerStats::staminaRegen = 0;
        // Equal minimum and maximum leave no spread in the damage. With regeneration, dodge and
        // healing on kills at 0, these stats do not disturb a test's figures.
        PlayerStats::finalMinDamage = PlayerStats::finalMaxDamage = 10;
        PlayerStats::dodgeChance = 0;
        PlayerStats::healOnKill = 0;
    }
    void TearDown() override {
        // The reverse of the order of creation: the engine goes while the host still exists.
        enginePtr.reset();
        host.reset();
        platform::Input::Reset();
        PlayerStats::Reset();
    }
    platform::Engine& engine() { return *enginePtr; }

    /// `width` x `height`: the screen of the screenshots (and of the view's corners).
    void Boot(bool withHost = false, int width = 1280, int height = 720) {
        platform::Screen::width = width;
        platform::Screen::height = height;
        if (withHost) {
            platform::HostOptions o;
            o.headless = true;
            o.width = width;
            o.height = height;
            host = platform::Host::Create(o);
            // ASSERT returns from the function it stands in, which is why Boot has to return void.
            ASSERT_NE(host, nullptr);
        }
        enginePtr = std::make_unique<platform::Engine>();
        platform::SceneManager::Register("EnemyStage", [this](platform::Scene& s) {
            s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            s.CreateObject("RandomManager")->AddComponent<RandomManager>();
            // The templates are registered while the scene is built, so the pools know the enemy
            // kinds before a test calls Spawn.
            RegisterEnemyTemplates(*s.CreateObject("PoolManager")->AddComponent<PoolManager>());
            platform::GameObject* camObj = s.CreateObject("Main Camera");
            auto* cam = camObj->AddComponent<platform::Camera>();
            camObj->transform.localPosition = {0, 3, -10};
            cam->orthographicSize = 3.4f;
            cam->backgroundColor = platform::Color::Hex(0xC9DCE8);
            s.CreateObject("GameManager")->AddComponentWith<GameManager>([cam](GameManager& g) {
                g.camera = cam;
            });
            // With spawning blocked, the enemies on stage are the ones a test brings in through
            // Spawn.
            s.CreateObject("SpawnManager")->AddComponentWith<SpawnManager>([](SpawnManager& m) {
                m.spawnBlocked = true;
                m.skipWarmUp = true;
            });
            platform::GameObject* ground = s.CreateObject("Ground");
            ground->tag = "Obstacle";
            ground->layer = 3;
            ground->AddComponentWith<platform::Collider2D>([](platform::Collider2D& c) {
                c.bodyDef.type = platform::BodyType::Static;
                // The box is 2 high and centred at y = -1, so its top lies at y = 0, the height at
                // which Spawn places enemies.
                platform::ShapeDef box = platform::ShapeDef::Box({200, 2}, {0, -1});
                box.layer = 3;  // "Obstacle"
                c.shapes = {box};
            });
            player = BuildPlayer(s);
        });
        engine().scenes.LoadSceneAsync("EnemyStage", platform::LoadSceneMode::Single);
        // The builder must have run by the end of this step, or `player` is still null at the
        // check.
        Step();
        ASSERT_NE(player, nullptr);
        SaveLoadManager::instance->playerData.currentChapter = 1;
        Step();
        // Done after the second step, so calls scheduled during the opening frames are dropped too
        // and cannot change the stage in the middle of a test.
        GameManager::instance->CancelInvoke();
        GameManager::instance->inStageTransition = false;
        // This has to pass before Boot returns, so that the clean-up does not meet enemies a test
        // has just spawned.
        RunFor(0.15f);  // the spawn director's opening clean-up
    }
    bool RunUntilTrue(const std::function<bool()>& f, float maxSeconds = 10) {
        return RunUntil(f, maxSeconds);
    }
    float PlayerX() { return player->transform().position().x; }
    /// An enemy from its pool `dx` right of the player, on the ground, in the live list.
    template <typename T>
    T* Spawn(T* (PoolManager::*take)(platform::Vector3, float, bool), float dx, bool isElite = false) {
        // `take` points to one of the pool's getters, so one helper serves every kind and returns
        // its exact type. The position is relative to the player at the moment of the call.
        T* e = (PoolManager::instance->*take)({PlayerX() + dx, 0, 0}, 0, isElite);
        // A null from the pool is not listed but is still returned, so the caller can check it.
        if (e) SpawnManager::instance->enemyList.push_back(e);
        return e;
    }
    void SetBowLevel(int level) {
        // A reference to the slot itself, so an item created for an empty slot is really equipped.
        // An item already there is kept and only its level changes.
        auto& bow = SaveLoadManager::instance->playerItemData.equippedItems[0];
        if (!bow) bow = std::make_shared<Item>();
        bow->level = level;
    }
    void Screenshot(const std::string& name) {
        // Pictures need a host, so the test must have called Boot with `withHost` true.
        ASSERT_NE(host, nullptr);
        const std::string dir = PictureDir("enemy-shots");
        EXPECT_TRUE(host->SaveScreenshot(engine(), dir + "/" + name));
    }
};
