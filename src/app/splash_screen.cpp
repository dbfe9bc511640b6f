/*
 * Plays the opening fade and then swaps in the persistent scene. BuildSplashScene wires the
 * objects with the artwork invisible; Start launches SplashRoutine, which raises splashOver after
 * 0.2 + 1.8 + 1.0 = 3 seconds. Update polls that flag and launches LoadMaster. The flag is the
 * link between the two coroutines, so the load begins from Update and not from inside the fade.
 */
#include "app/splash_screen.h"

#include "core/palette.h"
#include "flow/scene_names.h"
#include "platform/engine.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/ui_factory.h"

using namespace platform;

void SplashScreen::Start() {
    Time::targetFrameRate = 60;
    StartCoroutine(SplashRoutine());
}

Routine SplashScreen::SplashRoutine() {
    co_await WaitForSeconds{0.2f};
    auto* g = splashCanvasGroup;
    auto alpha = [g] { return g ? g->alpha : 0.0f; };
    auto setAlpha = [g](float a) {
        if (g) g->alpha = a;
    };
    // The tween is not awaited and runs beside the coroutine, so the waits include the fades: 1.8
    // s is 0.5 s of fading in plus 1.3 s at full alpha, and the last 1.0 s matches the fade out.
    TweenTo(alpha, setAlpha, 1.0f, 0.5f).SetEase(Ease::Linear);
    co_await WaitForSeconds{1.8f};
    TweenTo(alpha, setAlpha, 0.0f, 1.0f).SetEase(Ease::Linear);
    co_await WaitForSeconds{1.0f};
    splashOver = true;
}

void SplashScreen::Update() {
    if (!splashOver) return;
    // Stopping comes before starting, or LoadMaster would be stopped with the rest. Clearing the
    // flag lets this branch run once; left set, it would request the load again on each frame.
    StopAllCoroutines();
    splashOver = false;
    StartCoroutine(LoadMaster());
}

Routine SplashScreen::LoadMaster() {
    Engine::Current().scenes.LoadSceneAsync(MASTER_SCENE, LoadSceneMode::Single);
    if (loadingCanvas) loadingCanvas->SetActive(true);
    co_await NextFrame{};
}

namespace {
// The emblem: a drawn bow with a nocked arrow, in the unit box.
Mesh Emblem() {
    Mesh m;
    Color wood = palette::ACCENT, string = palette::PAPER, steel = Color::Hex(0xC9D3DD);
    shapes::Ring(m, {0.42f, 0.5f}, 0.34f, 0.39f, wood, -70, 140, 32);
    // 0.365 is halfway between the ring's radii 0.34 and 0.39, so the two halves of the string end
    // in the middle of the wood, at about (0.54, 0.16) and (0.54, 0.84).
    shapes::Line(m, {0.42f + 0.365f * std::cos(-70 * DEG2RAD), 0.5f + 0.365f * std::sin(-70 * DEG2RAD)},
                 {0.22f, 0.5f}, 0.012f, string);
    shapes::Line(m, {0.42f + 0.365f * std::cos(70 * DEG2RAD), 0.5f + 0.365f * std::sin(70 * DEG2RAD)},
                 {0.22f, 0.5f}, 0.012f, string);
    shapes::Line(m, {0.2f, 0.5f}, {0.9f, 0.5f}, 0.02f, steel);
    Vector2 head[] = {{0.97f, 0.5f}, {0.88f, 0.54f}, {0.88f, 0.46f}};
    shapes::Polygon(m, head, steel);
    Vector2 fletch[] = {{0.2f, 0.5f}, {0.26f, 0.5f}, {0.2f, 0.56f}, {0.14f, 0.56f}};
    shapes::Polygon(m, fletch, palette::DANGER);
    Vector2 fletch2[] = {{0.2f, 0.5f}, {0.26f, 0.5f}, {0.2f, 0.44f}, {0.14f, 0.44f}};
    shapes::Polygon(m, fletch2, palette::DANGER);
    return m;
}
}  // namespace

void BuildSplashScene(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "SplashCanvas", 0);
    ui::CreateStretched(&canvas->transform, "Background")->AddComponent<Image>()->color = palette::INK;
    GameObject* art = ui::CreateStretched(&canvas->transform, "Artwork");
    auto* group = art->AddComponent<CanvasGroup>();
    // Start waits 0.2 s before the first tween, so the art has to begin invisible. The background
    // and the loading canvas lie outside this group and do not fade with it.
    group->alpha = 0;
    auto* emblem =
        ui::CreateRect(&art->transform, "Emblem", {{0.5f, 0.5f}, {0, 90}, {360, 360}})->AddComponent<Image>();
    emblem->shape = ImageShape::Mesh;
    emblem->sprite = Emblem();
    auto* title = ui::CreateLabel(&art->transform, "Title", "QUIVER", {{0.5f, 0.5f}, {0, -170}, {1200, 160}},
                                  128, palette::PAPER);
    title->bold = true;

    GameObject* loading = ui::CreateCanvas(scene, "LoadingCanvas", 1);
    ui::CreateLabel(&loading->transform, "Loading", "...", {{1, 0}, {-60, 40}, {200, 60}}, 48, palette::PAPER,
                    TextAlign::Right);
    loading->SetActive(false);

    auto* splash = scene.CreateObject("SplashScreen")->AddComponent<SplashScreen>();
    splash->splashCanvasGroup = group;
    splash->loadingCanvas = loading;
}
