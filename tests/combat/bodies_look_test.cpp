// Headless picture sequences of the bodies, for looking at: the archer idle and drawing, an enemy walking
// and striking, a ragdoll falling apart. Written only when QUIVER_ART_OUT names a folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "combat/character_body.h"
#include "combat/custom_physics_manager.h"
#include "combat/ragdoll.h"
#include "core/language_manager.h"
#include "enemies/pool_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "save/save_load_manager.h"

using namespace platform;

namespace {
// Adds nothing to `Character`, so the bodies have no behaviour of a player or an enemy and show
// only the animations set here.
struct Body : Character {};

TEST(BodiesLook, SequencesOfArcherEnemyAndRagdoll) {
    const char* out = std::getenv("QUIVER_ART_OUT");
    if (!out) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    // Matches the size of the offscreen target created below.
    Screen::width = 960;
    Screen::height = 540;
    Engine engine;
    auto gfx = Graphics::Offscreen(960, 540);
    ASSERT_NE(gfx, nullptr);
    Body *archer = nullptr, *enemy = nullptr, *victim = nullptr;
    // Registering only stores this function. The three pointers are captured by reference and stay
    // null until the scene has been loaded.
    SceneManager::Register("Look", [&](Scene& s) {
        s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
        s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
        s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
        s.CreateObject("PoolManager")->AddComponent<PoolManager>();
        GameObject* cam = s.CreateObject("Camera");
        cam->AddComponent<Camera>()->orthographicSize = 1.7f;
        cam->transform.localPosition = {0, 1.1f, 0};
        GameObject* ground = s.CreateObject("Ground");
        ground->AddComponentWith<Collider2D>([](Collider2D& c) {
            c.bodyDef.type = BodyType::Static;
            // A 60 by 2 box centred at y = -1 covers x from -30 to 30 and y from -2 to 0. The mesh
            // below uses the same corners, so the drawn ground and the solid one agree, with its
            // surface at y = 0 where the bodies stand.
            ShapeDef box = ShapeDef::Box({60, 2}, {0, -1});
            box.layer = 3;
            c.shapes = {box};
        });
        auto* g = ground->AddComponent<ShapeRenderer>();
        g->mesh.vertices = {{{-30, -2}, Color::Hex(0x5B4632), {}},
                            {{30, -2}, Color::Hex(0x5B4632), {}},
                            {{30, 0}, Color::Hex(0x6F9B4E), {}},
                            {{-30, 0}, Color::Hex(0x6F9B4E), {}}};
        // Two triangles sharing the diagonal from corner 0 to corner 2 fill the rectangle.
        g->mesh.indices = {0, 1, 2, 0, 2, 3};
        auto make = [&](const char* name, const char* rig, float x) {
            GameObject* o = s.CreateObject(name);
            o->transform.localPosition = {x, 0, 0};
            return CreateCharacter<Body>(o, {rig, "Enemy"}, [](Body& b) { b.maxHp = b.currentHp = 10; });
        };
        archer = make("Archer", "Rigs/Archer", -1.8f);
        enemy = make("Enemy", "Rigs/Humanoid", 0.2f);
        victim = make("Victim", "Rigs/Giant", 2.0f);
    });
    engine.scenes.LoadSceneAsync("Look", LoadSceneMode::Single);
    // Runs the load and so fills the body pointers; the lines below depend on it.
    engine.Frame(1 / 60.0f);
    archer->color = Color::White();
    archer->ApplyTint(Color::White());
    archer->skeletonAnimation->state.SetAnimation("BowIdle", true);
    enemy->skeletonAnimation->state.SetAnimation("Walk", true);
    victim->skeletonAnimation->state.SetAnimation("Idle", true);
    std::string dir(out);
    // Draws the current state without advancing time, so the frames run before each call decide
    // which moment is pictured.
    auto shoot = [&](const std::string& name) {
        engine.Render(*gfx);
        EXPECT_TRUE(gfx->SavePng(dir + "/" + name + ".png"));
    };
    // Twenty frames are a third of a second, enough to get the looping animations under way.
    for (int i = 0; i < 20; ++i) engine.Frame(1 / 60.0f);
    shoot("bodies_0_idle_walk");
    archer->skeletonAnimation->state.SetAnimation("BowDrawing", false);
    enemy->skeletonAnimation->state.SetAnimation("Attack", false);
    // The draw and the strike don't loop, so this count picks the moment caught; many more frames
    // would show them finished.
    for (int i = 0; i < 20; ++i) engine.Frame(1 / 60.0f);
    shoot("bodies_1_draw_strike");
    victim->Die();
    victim->gameObject->SetActive(false);  // the animated body vanishes; the ragdoll takes over
    // The ragdoll gets no source and only zero or empty values, so the fall isn't steered by a
    // hit.
    victim->ExplodeRagdoll(nullptr, {}, 0, {});
    // Three pictures 12 frames apart, at 0.2, 0.4 and 0.6 seconds into the fall, numbered 2 to 4
    // to follow the two above.
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 12; ++i) engine.Frame(1 / 60.0f);
        shoot("bodies_" + std::to_string(2 + k) + "_ragdoll");
    }
}
}  // namespace
