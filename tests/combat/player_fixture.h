#pragma once
// A small stage for the player's tests: physics layers, saves, language, pools, a published run state in
// place of the stage loop, the ground (static "Obstacle" collider, top at y = 0), the real archer from
// BuildPlayer and stand-in targets.
#include <gtest/gtest.h>

#include <functional>

#include "combat/arrow.h"
#include "combat/bow.h"
#include "combat/character_body.h"
#include "combat/custom_physics_manager.h"
#include "combat/input_manager.h"
#include "combat/part.h"
#include "combat/player_body.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/run_state.h"
#include "enemies/enemy_roster.h"
#include "enemies/pool_manager.h"
#include "items/player_stats.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "presentation/floating_damage_text.h"
#include "save/save_load_manager.h"
#include "support/frame_stepper.h"

// Counts its returns instead of carrying them out, so a defeated target can still be examined.
struct Target : Character {
    int sentToPool = 0;
    void SendToPool() override { sentToPool++; }
};

struct PlayerFixture : ::testing::Test, FrameStepper {
    platform::Engine engine;
    /// What the archer reads of the run; the tests set its flags and camera directly.
    RunState run;
    /// The living enemies a test's spawn director wires in.
    EnemyRoster roster;
    PlayerManager* player = nullptr;
    platform::GameObject* ground = nullptr;
    std::vector<std::pair<platform::Vector3, double>> targetSetups;
    // Boot appends in the order of the specs without emptying the list, so the indices match only
    // when it is called once per test.
    std::vector<Target*> targets;
    /// Runs in the stage builder just before the archer is built (equipment, records).
    std::function<void()> beforePlayer;

    PlayerFixture() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    void SetUp() override {
        platform::Input::Reset();
        platform::Screen::width = 1280;
        platform::Screen::height = 720;
        PlayerStats::maxHp = 100;
        PlayerStats::staminaCost = 25;
        PlayerStats::staminaRegen = 0;
        PlayerStats::finalMinDamage = PlayerStats::finalMaxDamage = 10;
        PlayerStats::critChance = 0;
        PlayerStats::critDamageMultiplier = 2;
        PlayerStats::headShotDamageMultiplier = 1.5;
        PlayerStats::dodgeChance = 0;
    }
    void TearDown() override {
        run.Withdraw();
        roster.Withdraw();
        platform::Input::Reset();
        PlayerStats::Reset();
    }
    /// Builds the stage with a target of `hp` at each position (feet on the ground).
    void Boot(std::vector<std::pair<platform::Vector3, double>> setups = {}) {
        targetSetups = std::move(setups);
        platform::SceneManager::Register("PlayerStage", [this](platform::Scene& s) {
            s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            s.CreateObject("PoolManager")->AddComponent<PoolManager>();
            run.Publish();
            roster.Publish();
            ground = s.CreateObject("Ground");
            ground->tag = "Obstacle";
            ground->layer = 3;
            ground->AddComponentWith<platform::Collider2D>([](platform::Collider2D& c) {
                c.bodyDef.type = platform::BodyType::Static;
                platform::ShapeDef box = platform::ShapeDef::Box({200, 2}, {0, -1});
                box.layer = 3;  // "Obstacle"
                c.shapes = {box};
            });
            if (beforePlayer) beforePlayer();
            player = BuildPlayer(s);
            for (auto& [at, hp] : targetSetups) {
                platform::GameObject* obj = s.CreateObject("Target");
                obj->transform.localPosition = at;
                double h = hp;
                targets.push_back(CreateCharacter<Target>(obj, {"Rigs/Humanoid", "Enemy"},
                                                          [h](Target& t) { t.maxHp = t.currentHp = h; }));
            }
        });
        engine.scenes.LoadSceneAsync("PlayerStage", platform::LoadSceneMode::Single);
        Step();
        ASSERT_NE(player, nullptr);
        Step();
        for (auto* t : targets) t->skeletonAnimation->state.SetAnimation("Idle", true);
        Step();
    }
    bool RunUntilTrue(const std::function<bool()>& f, float maxSeconds = 5) {
        return RunUntil(f, maxSeconds);
    }
    void Press(platform::Vector2 p) {
        platform::Input::BeginFrame();
        platform::Input::FeedPress(p);
        Step();
    }
    void Move(platform::Vector2 p) {
        platform::Input::BeginFrame();
        platform::Input::FeedMove(p);
        Step();
    }
    void Release(platform::Vector2 p) {
        platform::Input::BeginFrame();
        platform::Input::FeedRelease(p);
        Step();
    }
    std::vector<FloatingDamageText*> ActiveTexts() {
        std::vector<FloatingDamageText*> out;
        for (auto& o : engine.scenes.GetActiveScene()->Objects())
            if (auto* t = o->GetComponent<FloatingDamageText>(); t && o->activeInHierarchy())
                out.push_back(t);
        return out;
    }
    /// A player's arrow launched from `from` towards `degrees` at `speed`, with `stats`.
    Arrow* Launch(platform::Vector2 from, float degrees, float speed, ArrowStats stats) {
        Arrow* a = PoolManager::instance->GetArrow(player, platform::Vector3(from), degrees, nullptr);
        uint32_t mask = engine.physics->Layers().GetMask({"Enemy", "Obstacle", "Fireball"});
        a->Initialize(speed, degrees + 180, mask, player, stats, false);
        return a;
    }
    Part* HeadOf(Character* c) {
        for (Part* p : c->partList)
            if (p->isHead) return p;
        return nullptr;
    }
};
