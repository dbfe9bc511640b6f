// The persistent scene: the managers that live for the whole process, and the transition canvas.
#include "app/master_scene.h"

#include "app/game_manager.h"
#include "app/service_wiring.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/palette.h"
#include "enemies/pool_manager.h"
#include "flow/master_manager.h"
#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "platform/engine.h"
#include "presentation/sound_manager.h"
#include "presentation/ui_factory.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/loading_spinner.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
bool MusicOn() {
    return SaveLoadManager::instance && SaveLoadManager::instance->settingsData.isMusicOn;
}

// The menu is ready when its screen, the inventory and the talents report so; it opens on screen `menuId`.
SceneHooks MenuSceneHooks() {
    SceneHooks hooks;
    hooks.isReady = [] {
        return UIManager::instance && UIManager::instance->isReady && InventoryManager::instance &&
               InventoryManager::instance->isReady && TalentsManager::instance &&
               TalentsManager::instance->isReady;
    };
    hooks.onLoaded = [](int menuId) {
        if (!UIManager::instance) return;
        if (menuId == 2)
            UIManager::instance->OnTalentsButtonPressed();
        else if (menuId == 1)
            UIManager::instance->OnItemsButtonPressed();
        else if (menuId == 0 && MusicOn() && SoundManager::instance)
            SoundManager::instance->StartFadeInMenuBgLoop();
    };
    return hooks;
}

// The stage is ready when its loop, the archer and the pools report so; its first stage starts a second
// after the view begins to open.
SceneHooks GameSceneHooks() {
    SceneHooks hooks;
    hooks.isReady = [] {
        return GameManager::instance && GameManager::instance->isReady && PlayerManager::instance &&
               PlayerManager::instance->isReady && PoolManager::instance && PoolManager::instance->isReady;
    };
    hooks.onRequested = [] {
        if (MusicOn() && SoundManager::instance) SoundManager::instance->StartFadeInGameBgLoop();
    };
    hooks.onLoaded = [](int) {
        if (PlayerManager::instance) PlayerManager::instance->OnSceneLoaded();
    };
    hooks.onReady = [] {
        GameManager* gm = GameManager::instance;
        if (gm) gm->Invoke("StartNewStage", 1.0f, [gm] { gm->StartNewStage(); });
    };
    return hooks;
}
}  // namespace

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
        m.menuScene = MenuSceneHooks();
        m.gameScene = GameSceneHooks();
    });
    // The documents load first: every other manager reads them.
    auto* saves = scene.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
    auto* languages = scene.CreateObject("LanguageManager")->AddComponent<LanguageManager>();
    languages->Initialize(saves->settingsData.languageString.value_or("english"));
    scene.CreateObject("LootManager")->AddComponent<LootManager>();
    scene.CreateObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    AddServiceManagers(scene);
    CreateSoundManager(scene);
    Button::onAnyClick = [] {
        if (SoundManager::instance) SoundManager::instance->PlayButtonClick();
    };
}
