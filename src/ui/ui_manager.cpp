#include "ui/ui_manager.h"

#include "flow/master_manager.h"
#include "items/inventory_manager.h"
#include "platform/log.h"
#include "platform/shapes.h"
#include "presentation/palette.h"
#include "presentation/ui_factory.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"

using namespace platform;

void UIManager::Awake() {
    instance = this;
}

void UIManager::Start() {
    isReady = true;
}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIManager::OnPlayButtonPressed() {
    if (MasterManager::instance) MasterManager::instance->LoadGame();
}

// The items and talents screens hang off these two entry points.
void UIManager::OnItemsButtonPressed() {
    currentScreen = Screen::Items;
}
void UIManager::OnTalentsButtonPressed() {
    currentScreen = Screen::Talents;
}

namespace {
// A dusk sky over two bands of hills: the menu's backdrop, in the unit box.
Mesh Backdrop() {
    Mesh m;
    shapes::GradientRect(m, {0, 0}, {1, 1}, palette::SKY_BOTTOM, palette::SKY_TOP);
    std::vector<Vector2> far{{0, 0}}, near{{0, 0}};
    for (int i = 0; i <= 24; ++i) {
        float x = i / 24.0f;
        far.push_back({x, 0.36f + 0.05f * std::sin(x * 9.0f + 1.0f) + 0.03f * std::sin(x * 23.0f)});
        near.push_back({x, 0.22f + 0.04f * std::sin(x * 6.0f + 2.5f) + 0.02f * std::sin(x * 17.0f)});
    }
    far.push_back({1, 0});
    near.push_back({1, 0});
    shapes::Polygon(m, far, palette::HILLS_FAR);
    shapes::Polygon(m, near, palette::HILLS_NEAR);
    return m;
}
}  // namespace

void BuildUIScene(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "MenuCanvas", 0);
    auto* back = ui::CreateStretched(&canvas->transform, "Backdrop")->AddComponent<Image>();
    back->shape = ImageShape::Mesh;
    back->preserveAspect = false;
    back->sprite = Backdrop();
    back->raycastTarget = false;
    auto* sun =
        ui::CreateRect(&canvas->transform, "Sun", {{0.78f, 0.62f}, {}, {200, 200}})->AddComponent<Image>();
    sun->shape = ImageShape::Ellipse;
    sun->color = Color::Hex(0xFFE3A3);
    sun->raycastTarget = false;
    sun->transform().SetAsFirstSibling();
    back->transform().SetAsFirstSibling();

    auto* title = ui::CreateLabel(&canvas->transform, "Title", "QUIVER", {{0.5f, 1}, {0, -200}, {1400, 220}},
                                  170, palette::PAPER);
    title->bold = true;
    title->outline = true;

    auto* manager = scene.CreateObject("UIManager")->AddComponent<UIManager>();
    scene.CreateObject("InventoryManager")->AddComponent<InventoryManager>();
    scene.CreateObject("TalentsManager")->AddComponent<TalentsManager>();
    manager->playButton = ui::CreateButton(
        &canvas->transform, "PlayButton", "", {{0.5f, 0}, {0, 260}, {460, 150}}, palette::ACCENT,
        [manager] { manager->OnPlayButtonPressed(); }, 64);
    ui::SetKey(ui::ButtonLabel(manager->playButton), "play", true);

    // Progress that would be lost on quitting is worth saying before a run starts.
    if (SaveLoadManager::instance && !SaveLoadManager::instance->CanSave()) {
        auto* notice = ui::CreateLabel(&canvas->transform, "SaveNotice", "",
                                       {{0.5f, 0}, {0, 100}, {1300, 120}}, 40, palette::PAPER);
        notice->outline = true;
        ui::SetKey(notice, "progressNotSaved");
    }
}
