/*
 * Runs each switch as one chain: close the mask, swap the scenes in a coroutine, wait for
 * readiness, open the mask. CloseView starts the matching coroutine when its fade completes, and
 * both coroutines normally end in ScreenOpen. The first menu load at start-up enters the chain at
 * the coroutine, with no closing before it. The object outlives the scenes it swaps, which lets
 * its coroutines and tweens run across the change.
 */
#include "flow/master_manager.h"

#include "core/run_state.h"
#include "flow/scene_names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/time.h"

using namespace platform;

namespace {
constexpr float LOADING_FADE = 0.25f;
constexpr float OPEN_DURATION = 1.2f;

bool IsReady(const SceneHooks& hooks) {
    return !hooks.isReady || hooks.isReady();
}

// Waits, checking once per frame, until a scene operation is done (at once when there was none).
WaitUntil Done(std::shared_ptr<AsyncOperation> op) {
    return WaitUntil{[op] { return !op || op->isDone; }};
}
}  // namespace

void MasterManager::Awake() {
    // Keep the aspect of the screen at a width of 1280.
    int w = Screen::width, h = Screen::height;
    // The division is done in floating point, since 1280 / 2560 in integers would be 0. A 2560 x
    // 1440 screen gives 0.5 * 1440 = 720.
    int height = static_cast<int>(1280.0f / static_cast<float>(w) * static_cast<float>(h));
    Screen::SetResolution(1280, height, true);
    Time::targetFrameRate = 60;
    instance = this;
    Engine::Current().scenes.DontDestroyOnLoad(gameObject);
}

void MasterManager::OnDestroy() {
    // Clears the pointer only if it is still this object's, so a late destruction cannot wipe out
    // a successor.
    if (instance == this) instance = nullptr;
}

void MasterManager::Start() {
    StartCoroutine(LoadUIScene(0));
}

void MasterManager::SetFadeSize(float size) {
    if (fadeImage) fadeImage->sizeDelta = {size, size};
}

void MasterManager::SetSwitching(bool value) {
    switching = value;
    if (tapBlocker) tapBlocker->SetActive(value);
}

void MasterManager::LoadGame() {
    CloseView(true, 0);
}

void MasterManager::LoadMenu(int menuId) {
    // Reset before the closing starts, so a run left at time scale 0 cannot hold up anything there
    // that follows the scaled clock.
    Time::timeScale = 1;
    CloseView(false, menuId);
}

void MasterManager::CloseView(bool toGame, int menuId) {
    SetSwitching(true);
    // Must come before the new tweens are made, or it would end the very fade that leads to the
    // scene change.
    Tweens::KillAll();
    fadeTween.Kill();
    // Without a mask this reads 0 and the setter does nothing, but the tween still runs its time
    // and its completion still loads the scene.
    auto get = [this] { return fadeImage ? fadeImage->sizeDelta.x : 0.0f; };
    auto set = [this](float v) { SetFadeSize(v); };
    fadeTween = TweenTo(get, set, 0.0f, fadeDuration).OnComplete([this, toGame, menuId] {
        if (toGame)
            StartCoroutine(LoadGameScene());
        else
            StartCoroutine(LoadUIScene(menuId));
    });
    // An opening that is still fading out would otherwise deactivate the graphic on completion,
    // just after it is shown here.
    loadingTween.Kill();
    if (loadingGraphic) {
        loadingGraphic->gameObject->SetActive(true);
        auto* g = loadingGraphic;
        loadingTween = TweenTo([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, LOADING_FADE);
    }
    if (toGame && gameScene.onRequested) gameScene.onRequested();
}

Routine MasterManager::LoadUIScene(int menuId) {
    SetSwitching(true);
    Time::timeScale = 1;
    auto& scenes = Engine::Current().scenes;
    // Both scenes are unloaded whichever was open, so reloading the menu also starts from a fresh
    // copy. A scene with nothing to unload yields no operation and costs no wait.
    co_await Done(scenes.UnloadSceneAsync(UI_SCENE));
    co_await Done(scenes.UnloadSceneAsync(GAME_SCENE));
    co_await Done(scenes.LoadSceneAsync(UI_SCENE, LoadSceneMode::Additive));
    scenes.SetActiveScene(scenes.GetSceneByName(UI_SCENE));
    if (menuScene.onLoaded) menuScene.onLoaded(menuId);
    // Measured in unscaled time, so the limit still expires if the loaded scene sets the time
    // scale to 0.
    double deadline = Time::unscaledTime + READY_TIMEOUT;
    while (!IsReady(menuScene) && Time::unscaledTime < deadline) co_await NextFrame{};
    // Asked again instead of looking at the clock, so a scene that became ready right at the
    // deadline is not reported as failed.
    if (!IsReady(menuScene))
        log::Error("{} did not report ready within {} s; opening it anyway", UI_SCENE, READY_TIMEOUT);
    co_await WaitForSeconds{0.3f};
    Time::timeScale = 1;
    ScreenOpen();
}

Routine MasterManager::LoadGameScene() {
    SetSwitching(true);
    auto& scenes = Engine::Current().scenes;
    co_await Done(scenes.UnloadSceneAsync(GAME_SCENE));
    co_await Done(scenes.UnloadSceneAsync(UI_SCENE));
    co_await Done(scenes.LoadSceneAsync(GAME_SCENE, LoadSceneMode::Additive));
    scenes.SetActiveScene(scenes.GetSceneByName(GAME_SCENE));
    if (gameScene.onLoaded) gameScene.onLoaded(0);
    Camera* cam = RunState::Current().camera;
    // The camera is raised while the mask is still closed; the descent to play height begins only
    // once the stage is ready.
    if (cam) cam->transform().SetPosition({0, camera_rig::ENTRANCE_HEIGHT, camera_rig::HOLDER_REST.z});
    double deadline = Time::unscaledTime + READY_TIMEOUT;
    while (!IsReady(gameScene) && Time::unscaledTime < deadline) co_await NextFrame{};
    if (!IsReady(gameScene)) {
        // A stage that never gets ready must not leave the player behind a closed mask.
        log::Error("{} did not report ready within {} s; returning to the menu", GAME_SCENE, READY_TIMEOUT);
        // This starts a whole new switch, whose coroutine unloads the stage. Returning at once
        // keeps the steps below from opening the mask on it.
        LoadMenu(0);
        co_return;
    }
    co_await WaitForSeconds{0.6f};
    if (gameScene.onReady) gameScene.onReady();
    if (cam) {
        // The camera's own height, not the world's: a shake of its holder meanwhile stays the holder's.
        Transform* t = &cam->transform();
        // Lowers the local height by the difference of the two constants: with an entrance at 10
        // and play at 2, a local 10 settles at 2, and any offset held by the parent is left alone.
        const float settled = t->localPosition.y - (camera_rig::ENTRANCE_HEIGHT - camera_rig::PLAY_HEIGHT);
        TweenTo([t] { return t->localPosition.y; }, [t](float y) { t->localPosition.y = y; }, settled, 5.0f)
            .SetEase(Ease::OutQuad)
            .SetDelay(0.2f)
            .SetLink(cam->gameObject);
    }
    ScreenOpen();
}

void MasterManager::ScreenOpen() {
    SetSwitching(false);  // taps reach the new screen while the mask opens
    fadeTween.Kill();
    auto get = [this] { return fadeImage ? fadeImage->sizeDelta.x : 0.0f; };
    auto set = [this](float v) { SetFadeSize(v); };
    // The mask's hole is measured in canvas units: 1.5 canvas widths uncovers any landscape screen.
    float open = 1.5f * Canvas::Size().x;
    // A canvas 1280 wide opens to 1920.
    fadeTween = TweenTo(get, set, open, OPEN_DURATION);
    loadingTween.Kill();
    if (loadingGraphic) {
        auto* g = loadingGraphic;
        // The graphic is deactivated only after it has faded out; CloseView activates it again for
        // the next switch.
        loadingTween = TweenTo([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.0f, LOADING_FADE)
                           .OnComplete([g] { g->gameObject->SetActive(false); });
    }
}
