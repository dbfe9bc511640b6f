// "GameScene": the stage's camera and scenery, the run's managers and the in-stage interface.
#include "app/game_manager.h"
#include "app/scenery_follow.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_body.h"
#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "core/random_manager.h"
#include "enemies/enemy_templates.h"
#include "enemies/phantom_sword.h"
#include "enemies/witch.h"
#include "flow/master_manager.h"
#include "items/inventory_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/shapes.h"
#include "presentation/palette.h"
#include "presentation/pool_manager.h"
#include "presentation/ui_factory.h"
#include "save/save_load_manager.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/tutorial_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// Sky, far and near hills and the ground the fight stands on (world units; the ground's top is y = 0).
GameObject* BuildScenery(Scene& scene) {
    GameObject* root = scene.CreateObject("Background");
    auto add = [&](const char* name, const char* layer, int order) {
        auto* r = GameObject::Create(name, &root->transform)->AddComponent<ShapeRenderer>();
        r->SetSortingLayer(layer);
        r->sortingOrder = order;
        return r;
    };
    auto* sky = add("Sky", "Background", 0);
    shapes::GradientRect(sky->mesh, {-30, -2}, {40, 16}, palette::SKY_BOTTOM, palette::SKY_TOP);
    shapes::Circle(sky->mesh, {3.6f, 4.3f}, 0.55f, Color::Hex(0xFFE3A3), 48);
    auto hills = [](Mesh& m, float base, float amp, float freq, float phase, Color c) {
        std::vector<Vector2> pts{{-30, -2}};
        for (int i = 0; i <= 140; ++i) {
            float x = -30 + i * 0.5f;
            pts.push_back(
                {x, base + amp * std::sin(x * freq + phase) + amp * 0.4f * std::sin(x * freq * 2.7f)});
        }
        pts.push_back({40, -2});
        shapes::Polygon(m, pts, c);
    };
    hills(add("FarHills", "Scenery", 0)->mesh, 2.2f, 0.5f, 0.45f, 1.0f, palette::HILLS_FAR);
    hills(add("NearHills", "Scenery", 1)->mesh, 1.1f, 0.35f, 0.6f, 2.0f, palette::HILLS_NEAR);
    auto* ground = add("Ground", "Ground", 0);
    shapes::GradientRect(ground->mesh, {-30, -4}, {40, 0}, Color::Hex(0x3E2F22), palette::GROUND);
    shapes::Line(ground->mesh, {-30, -0.04f}, {40, -0.04f}, 0.08f, Color::Hex(0x6F9B4E));
    return root;
}

struct StageTitle {
    CanvasGroup* group;
    Text* chapter;
    Text* stage;
};

StageTitle BuildStageTitle(Transform* canvas) {
    GameObject* obj = ui::CreateRect(canvas, "StageName", {{0.5f, 1}, {0, -300}, {1400, 260}});
    auto* group = obj->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    auto* chapter = ui::CreateLabel(&obj->transform, "ChapterName", "", {{0.5f, 0.5f}, {0, 60}, {1400, 110}},
                                    84, palette::PAPER);
    chapter->bold = true;
    chapter->outline = true;
    auto* stage = ui::CreateLabel(&obj->transform, "StageNumber", "", {{0.5f, 0.5f}, {0, -60}, {1400, 90}},
                                  60, palette::ACCENT);
    stage->outline = true;
    obj->SetActive(false);
    return {group, chapter, stage};
}

// The floor arrows stick in and ragdolls land on: a static box whose top is y = 0.
void BuildGroundCollider(Scene& scene) {
    GameObject* obj = scene.CreateObject("GroundCollider");
    obj->tag = "Obstacle";
    obj->layer = Engine::Current().physics->Layers().NameToLayer("Obstacle");
    obj->transform.localPosition = {5, -2, 0};
    obj->AddComponentWith<Collider2D>([&](Collider2D& c) {
        c.bodyDef.type = BodyType::Static;
        ShapeDef shape = ShapeDef::Box({6000, 4});  // wide enough for a whole run of running on
        shape.layer = obj->layer;
        shape.friction = 0.8f;
        c.shapes = {shape};
    });
}
}  // namespace

void BuildGameScene(Scene& scene) {
    // Layers first: every collider below takes its layer from the physics manager's table.
    scene.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    camObj->transform.localPosition = {0, 4, -10};
    GameObject* background = BuildScenery(scene);
    background->AddComponentWith<SceneryFollow>([&](SceneryFollow& f) { f.target = &camObj->transform; });

    GameObject* hud = ui::CreateCanvas(scene, "HUDCanvas", 10);
    StageTitle title = BuildStageTitle(&hud->transform);
    GameObject* overlay = ui::CreateCanvas(scene, "GameOverCanvas", 20);
    BuildGameOverPanel(&overlay->transform);

    scene.CreateObject("GameManager")->AddComponentWith<GameManager>([&](GameManager& g) {
        g.camera = cam;
        g.stageNameCg = title.group;
        g.chapterNameText = title.chapter;
        g.stageNameText = title.stage;
        g.backgrounds = {background};
    });
    scene.CreateObject("RandomManager")->AddComponent<RandomManager>();
    BuildGroundCollider(scene);
    // Pools before the player (its bow takes arrows) and both before the spawn director, whose warm-up
    // takes one of every unlocked kind.
    // The player's values are derived from the equipment; the items screen that normally refreshes them may
    // not have opened in this session, so the stage derives them itself before the archer reads them.
    if (SaveLoadManager::instance) InventoryManager::CalculateEquippedStats(nullptr, true);
    PoolManager* pools = scene.CreateObject("PoolManager")->AddComponent<PoolManager>();
    RegisterEnemyTemplates(*pools);
    PlayerManager* player = BuildPlayer(scene);
    // The crown relic's blade stands ready, hidden, beside the archer.
    if (player && !player->phantomBlade) player->phantomBlade = CreatePhantomSword(player->gameObject);
    // The hidden witch the stage loop kills behind the loading mask; it then joins the witch pool.
    if (GameManager::instance) GameManager::instance->lagSpikeProccer = BuildWitch({3, 2.5f, 0}, 0);
    GameObject* spawner = scene.CreateObject("SpawnManager");
    spawner->AddComponent<SpawnManager>();
    SFRagdoll::holder = &spawner->transform;
    BuildIngameUI(scene);
    BuildTutorial(scene);
    WireStageInterface();
}

void WireStageInterface() {
    RunState* run = RunState::Published();
    if (!run) return;
    run->onPlayerDied.Subscribe([] {
        if (GameOverManager::instance) GameOverManager::instance->ActivateDeathEffect();
    });
    run->onReviveOffered.Subscribe([] {
        if (IngameUIManager::instance) IngameUIManager::instance->ActivateRewardedResurection();
    });
    run->onRelicActivated.Subscribe([](Relic relic, int count) {
        IngameUIManager* ui = IngameUIManager::instance;
        if (!ui) return;
        if (count == 1)
            ui->AddRelicToGrid(relic);
        else
            ui->IncrementTheNumberOffRelicInUI(relic, count);
    });
}
