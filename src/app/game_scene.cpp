// "GameScene": the stage's camera and scenery, the run's managers and the in-stage interface.
#include "app/background_sets.h"
#include "app/boss_interface.h"
#include "app/game_manager.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_body.h"
#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "core/palette.h"
#include "core/random_manager.h"
#include "enemies/enemy_kinds.h"
#include "enemies/phantom_sword.h"
#include "enemies/pool_manager.h"
#include "enemies/witch.h"
#include "flow/master_manager.h"
#include "items/inventory_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/shapes.h"
#include "presentation/ui_factory.h"
#include "save/save_load_manager.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/tutorial_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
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

// The chapter and stage at the top of the screen, between the player's bars and the pause corner.
Text* BuildStageLine(Transform* canvas) {
    Text* line =
        ui::CreateLabel(canvas, "StageLine", "", {{0.5f, 1}, {0, -8}, {760, 50}}, 36, palette::PAPER);
    line->bold = true;
    line->outline = true;
    return line;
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
    // Shakes move the holder about its rest; the camera's own place (the run to the right, the entrance
    // height) stays on the camera.
    GameObject* holder = scene.CreateObject("Camera Holder");
    holder->transform.localPosition = camera_rig::HOLDER_REST;
    GameObject* camObj = scene.CreateObject("Main Camera");
    camObj->transform.SetParent(&holder->transform);
    auto* cam = camObj->AddComponent<Camera>();
    camObj->transform.SetPosition({0, camera_rig::ENTRANCE_HEIGHT, camera_rig::HOLDER_REST.z});

    GameObject* hud = ui::CreateCanvas(scene, "HUDCanvas", 10);
    StageTitle title = BuildStageTitle(&hud->transform);
    GameObject* overlay = ui::CreateCanvas(scene, "GameOverCanvas", 20);
    BuildGameOverPanel(&overlay->transform);

    scene.CreateObject("GameManager")->AddComponentWith<GameManager>([&](GameManager& g) {
        g.camera = cam;
        g.stageNameCg = title.group;
        g.chapterNameText = title.chapter;
        g.stageNameText = title.stage;
        g.stageLineText = BuildStageLine(&hud->transform);
        BuildBossBars(&hud->transform, g);
    });
    // After the stage loop, which publishes the camera the scenery measures its view by.
    if (GameManager::instance)
        GameManager::instance->backgrounds = BuildBackgroundSets(scene, &camObj->transform);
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
    BuildBossDialog(scene);
}

void WireStageInterface() {
    RunState* run = RunState::Published();
    if (!run) return;
    run->onPlayerDied.Subscribe([run] {
        run->covers.Queue(
            StageCover::DeathEffect,
            [] {
                if (GameOverManager::instance) GameOverManager::instance->ActivateDeathEffect();
            },
            [] { return !GameOverManager::instance || !GameOverManager::instance->deathEffectShown; });
    });
    run->onReviveOffered.Subscribe([run] {
        run->covers.Queue(
            StageCover::ReviveOffer,
            [] {
                if (IngameUIManager::instance) IngameUIManager::instance->ActivateRewardedResurection();
            },
            [] {
                return !IngameUIManager::instance || !IngameUIManager::instance->isRewardedResurrectionActive;
            });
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
