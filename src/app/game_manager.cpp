#include "app/game_manager.h"

#include "app/master_manager.h"
#include "app/random_manager.h"
#include "combat/player_manager.h"
#include "platform/log.h"
#include "platform/shapes.h"
#include "presentation/pool_manager.h"
#include "ui/palette.h"
#include "ui/ui_factory.h"

using namespace platform;

void GameManager::Awake() { instance = this; }
void GameManager::Start() { isReady = true; }
void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::StartNewStage() {
    stagesStarted++;
    log::Info("Stage started");
}

namespace {
// The stage's scenery: sky, far and near hills, the ground the fight stands on (world units).
void BuildScenery(Scene& scene) {
    auto add = [&](const char* name, const char* layer, int order) {
        auto* r = scene.CreateObject(name)->AddComponent<ShapeRenderer>();
        r->SetSortingLayer(layer);
        r->sortingOrder = order;
        return r;
    };
    auto* sky = add("Sky", "Background", 0);
    shapes::GradientRect(sky->mesh, {-30, -2}, {30, 16}, palette::SKY_BOTTOM, palette::SKY_TOP);
    shapes::Circle(sky->mesh, {7, 8.5f}, 1.3f, Color::Hex(0xFFE3A3), 48);
    auto hills = [](Mesh& m, float base, float amp, float freq, float phase, Color c) {
        std::vector<Vector2> pts{{-30, -2}};
        for (int i = 0; i <= 60; ++i) {
            float x = -30 + i;
            pts.push_back({x, base + amp * std::sin(x * freq + phase) + amp * 0.4f * std::sin(x * freq * 2.7f)});
        }
        pts.push_back({30, -2});
        shapes::Polygon(m, pts, c);
    };
    hills(add("FarHills", "Scenery", 0)->mesh, 3.2f, 0.8f, 0.35f, 1.0f, palette::HILLS_FAR);
    hills(add("NearHills", "Scenery", 1)->mesh, 1.6f, 0.6f, 0.5f, 2.0f, palette::HILLS_NEAR);
    auto* ground = add("Ground", "Ground", 0);
    shapes::GradientRect(ground->mesh, {-30, -4}, {30, 0}, Color::Hex(0x3E2F22), palette::GROUND);
    shapes::Line(ground->mesh, {-30, 0}, {30, 0}, 0.12f, Color::Hex(0x6F9B4E));
}
}  // namespace

void BuildGameScene(Scene& scene) {
    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 6;
    camObj->transform.localPosition = {0, 4, -10};
    BuildScenery(scene);

    scene.CreateObject("GameManager")->AddComponentWith<GameManager>([&](GameManager& g) { g.camera = cam; });
    scene.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    scene.CreateObject("PoolManager")->AddComponent<PoolManager>();
    scene.CreateObject("RandomManager")->AddComponent<RandomManager>();

    GameObject* hud = ui::CreateCanvas(scene, "HUDCanvas", 10);
    auto* menu = ui::CreateButton(&hud->transform, "MenuButton", "", {{0, 1}, {170, -90}, {280, 110}},
                                  palette::SECONDARY,
                                  [] {
                                      if (MasterManager::instance) MasterManager::instance->LoadMenu(0);
                                  },
                                  40);
    ui::SetKey(ui::ButtonLabel(menu), "mainMenu", true);
}
