/*
 * Draws the local ad network's full-screen ad and banner, and passes clicks and close requests
 * back to it. BuildAdOverlay creates the controls once, hidden, and hands them to an AdOverlay
 * component. From then on LateUpdate polls the network each frame and shows, hides or relabels the
 * controls to match. The buttons change nothing on screen themselves; they call the network, and a
 * later poll picks up the result.
 */
#include "ui/ad_overlay.h"

#include <cmath>

#include "core/language_manager.h"
#include "core/palette.h"
#include "platform/engine.h"
#include "presentation/ui_factory.h"
#include "services/ad_manager.h"

using namespace platform;

namespace {
constexpr int OVERLAY_SORTING_ORDER = 2000;
// Canvas units per density-independent pixel: a landscape phone is about 800 dp across the 1920 units.
constexpr float CANVAS_UNITS_PER_DP = 2.4f;
constexpr float BANNER_HEIGHT_DP = 50;

// The sample creative: a target in the game's colours.
void AddTarget(Transform* parent) {
    // Drawn from largest to smallest, 420, 320, 220 and 120 units, so each ring leaves a 50-unit
    // band of the one before visible. The rings ignore raycasts so that a tap on them reaches the
    // creative button beneath.
    const Color rings[] = {palette::PAPER, palette::DANGER, palette::PAPER, palette::ACCENT};
    float size = 420;
    for (const Color& c : rings) {
        Image* ring = ui::CreatePanel(parent, "Ring", {{0.5f, 0.5f}, {0, -20}, {size, size}}, c);
        ring->shape = ImageShape::Ellipse;
        ring->raycastTarget = false;
        size -= 100;
    }
}
}  // namespace

// Looked up on every call rather than kept, so a replaced network or a missing ad manager is
// noticed at once. The cast gives null for any other kind of network.
LocalAdNetwork* AdOverlay::Network() const {
    if (!AdManager::instance) return nullptr;
    return dynamic_cast<LocalAdNetwork*>(AdManager::instance->network.get());
}

void AdOverlay::Awake() {
    instance = this;
}

void AdOverlay::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdOverlay::LateUpdate() {
    LocalAdNetwork* network = Network();
    const bool shown = network && network->Current().has_value();
    // With no local network both the ad and the banner are switched off. The full-screen controls
    // are used without a null check, so they must be set before the first LateUpdate.
    fullScreen->gameObject->SetActive(shown);
    if (banner) banner->SetActive(network && network->BannerVisible());
    if (!shown) {
        // The countdown is never below 0, so -1 matches no real value and the next ad writes its
        // text afresh, even if it starts at the same number with the other wording.
        shownCountdown = -1;
        return;
    }
    const auto& ad = *network->Current();
    closeButton->gameObject->SetActive(network->CanClose());
    // Rounded up, so a started second still counts: a delay of 5 with 4.2 shown leaves 1, and from
    // 5 on it is 0 and the label is hidden. The close button does not depend on this number; it
    // follows CanClose.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, ad.closeDelay - ad.secondsShown)));
    countdownText->gameObject->SetActive(left > 0);
    // The text is localised and formatted only when the whole second changes, not every frame.
    if (left != shownCountdown) {
        shownCountdown = left;
        const char* key = ad.format == AdFormat::Rewarded ? "adCountdown" : "adCloseIn";
        countdownText->text = LanguageManager::Format(LanguageManager::Localize(key), {std::to_string(left)});
    }
}

AdOverlay* BuildAdOverlay(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "AdCanvas", OVERLAY_SORTING_ORDER);
    // The canvas and the component's object below are separate roots. Both must survive scene
    // loads, since the component keeps pointers to controls on the canvas.
    Engine::Current().scenes.DontDestroyOnLoad(canvas);

    // The banner first, so that a full-screen ad covers it.
    const float w = 200 * CANVAS_UNITS_PER_DP, h = BANNER_HEIGHT_DP * CANVAS_UNITS_PER_DP;
    // 200 by 50 dp comes to 480 by 120 canvas units, anchored at the top left.
    GameObject* bannerObject = ui::CreateRect(&canvas->transform, "Banner", {{0, 1}, {0, 0}, {w, h}});
    Image* bannerBack = bannerObject->AddComponent<Image>();
    bannerBack->color = Color::White();
    bannerBack->outlineWidth = 3;
    bannerBack->outlineColor = palette::INK;
    Image* badge = ui::CreatePanel(&bannerObject->transform, "Badge", {{0, 0.5f}, {70, 0}, {90, 90}},
                                   palette::ACCENT, 45);
    badge->raycastTarget = false;
    Text* bannerText = ui::CreateLabel(&bannerObject->transform, "BannerLabel", "",
                                       {{0, 0.5f}, {185, 0}, {280, 90}}, 34, palette::INK, TextAlign::Left);
    ui::SetKey(bannerText, "adTitle");

    GameObject* full = ui::CreateStretched(&canvas->transform, "FullScreenAd");
    full->AddComponent<Image>()->color = Color(palette::INK.r, palette::INK.g, palette::INK.b, 0.97f);
    auto* group = full->AddComponent<CanvasGroup>();
    Image* card =
        ui::CreatePanel(&full->transform, "Card", {{0.5f, 0.5f}, {0, 0}, {1200, 820}}, palette::PANEL, 36);
    Text* title = ui::CreateLabel(&card->transform(), "Title", "", {{0.5f, 1}, {0, -70}, {1000, 80}}, 48,
                                  palette::PAPER);
    ui::SetKey(title, "adTitle", true);
    auto* creative = ui::CreateButton(&card->transform(), "Creative", "",
                                      {{0.5f, 0.5f}, {0, -30}, {900, 560}}, palette::SECONDARY, [] {
                                          // The overlay does not exist yet while the buttons are
                                          // built, so the handlers find it through `instance` when
                                          // pressed and do nothing if it or the local network is
                                          // gone.
                                          if (AdOverlay::instance && AdOverlay::instance->Network())
                                              AdOverlay::instance->Network()->Click();
                                      });
    AddTarget(&creative->transform());
    Text* countdown = ui::CreateLabel(&card->transform(), "Countdown", "", {{0.5f, 0}, {0, 60}, {1000, 70}},
                                      40, palette::PAPER);
    Button* close = ui::CreateButton(&card->transform(), "CloseButton", "", {{1, 1}, {-20, -20}, {220, 96}},
                                     palette::ACCENT, [] {
                                         if (AdOverlay::instance && AdOverlay::instance->Network())
                                             AdOverlay::instance->Network()->Close();
                                     });
    ui::SetKey(ui::ButtonLabel(close), "close", true);

    // The component sits on its own object, apart from the panels it switches off, so hiding them
    // does not touch the object that has to show them again.
    GameObject* root = scene.CreateObject("AdOverlay");
    Engine::Current().scenes.DontDestroyOnLoad(root);
    return root->AddComponentWith<AdOverlay>([&](AdOverlay& o) {
        o.fullScreen = group;
        o.countdownText = countdown;
        o.closeButton = close;
        o.banner = bannerObject;
        // Both start hidden, so nothing shows before the first LateUpdate has asked the network.
        full->SetActive(false);
        bannerObject->SetActive(false);
    });
}
