// The persistent scene: the managers that live for the whole process, and the transition canvas.
#include "app/master_scene.h"

#include "app/master_manager.h"
#include "items/loot_manager.h"
#include "platform/engine.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/language_manager.h"
#include "ui/loading_spinner.h"
#include "ui/palette.h"
#include "ui/ui_factory.h"

using namespace platform;

void BuildMasterScene(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "TransitionCanvas", 1000);
    // The mask starts closed; the first menu switch opens it.
    auto* fade = ui::CreateRect(&canvas->transform, "FadeImage", {{0.5f, 0.5f}, {}, {0, 0}});
    auto* mask = fade->AddComponent<Image>();
    mask->shape = ImageShape::InverseEllipse;
    mask->color = palette::INK;
    mask->raycastTarget = false;
    // Swallows taps while a switch runs, so nothing behind the closing mask can be pressed.
    GameObject* blocker = ui::CreateStretched(&canvas->transform, "TapBlocker");
    blocker->AddComponent<Image>()->color = Color::Clear();
    GameObject* loading =
        ui::CreateRect(&canvas->transform, "LoadingGraphic", {{1, 0}, {-90, 90}, {110, 110}});
    loading->AddComponent<LoadingSpinner>()->color = palette::ACCENT;
    auto* loadingGroup = loading->AddComponent<CanvasGroup>();
    loadingGroup->blocksRaycasts = false;
    Engine::Current().scenes.DontDestroyOnLoad(canvas);

    GameObject* master = scene.CreateObject("MasterManager");
    master->AddComponentWith<MasterManager>([&](MasterManager& m) {
        m.fadeImage = fade->GetComponent<RectTransform>();
        m.loadingGraphic = loadingGroup;
        m.tapBlocker = blocker;
    });
    // The documents load first: every other manager reads them.
    auto* saves = scene.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
    auto* languages = scene.CreateObject("LanguageManager")->AddComponent<LanguageManager>();
    languages->Initialize(saves->settingsData.languageString.value_or("english"));
    scene.CreateObject("LootManager")->AddComponent<LootManager>();
    scene.CreateObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
}
