/*
 * Assembles the rating prompt as one hidden tree: a dimming root, a card with two texts, a strip
 * of five star buttons and two buttons under it. The builder keeps no state of its own. It leaves
 * the star images, the rate button and the root in `manager`, and each press calls back into that
 * same object. The callbacks hold it by reference, so `manager` must outlive the buttons.
 */
#include "ui/rate_popup.h"

#include "core/palette.h"
#include "platform/shapes.h"
#include "presentation/ui_factory.h"

using namespace platform;

namespace {
constexpr int SORTING_ORDER = 1400;
constexpr float STAR_SIZE = 130, STAR_GAP = 150;
}  // namespace

void BuildRatePopup(Scene& scene, RateManager& manager) {
    GameObject* canvas = ui::CreateCanvas(scene, "RateCanvas", SORTING_ORDER);
    GameObject* root = ui::CreateStretched(&canvas->transform, "RatePopup");
    root->AddComponent<Image>()->color = Color(palette::INK.r, palette::INK.g, palette::INK.b, 0.8f);
    // Solid, with the leaderboard's rim: the menu's buttons must not show through the question.
    Image* card = ui::CreatePanel(&root->transform, "Card", {{0.5f, 0.5f}, {0, 0}, {1100, 700}},
                                  palette::SOLID_PANEL, 36);
    card->outlineWidth = 4;
    card->outlineColor = palette::ACCENT_DARK;
    Text* title = ui::CreateLabel(&card->transform(), "Title", "", {{0.5f, 1}, {0, -90}, {1000, 90}}, 64,
                                  palette::ACCENT);
    title->bold = true;
    ui::SetKey(title, "rateUsTitle");
    Text* text = ui::CreateLabel(&card->transform(), "Text", "", {{0.5f, 1}, {0, -185}, {1000, 70}}, 42,
                                 palette::PAPER);
    ui::SetKey(text, "rateUsText");

    Image* strip = ui::CreatePanel(&card->transform(), "StarStrip", {{0.5f, 0.5f}, {0, 0}, {820, 170}},
                                   palette::SECONDARY, 24);
    strip->raycastTarget = false;
    Mesh star;
    shapes::Star(star, {0.5f, 0.5f}, 0.5f, 0.22f, 5, Color::White());
    for (int i = 0; i < 5; ++i) {
        // Counting from the middle star spreads the row evenly about the strip's centre: i = 0..4
        // gives x = -300, -150, 0, 150, 300. Stars 130 wide then stand 20 apart and reach 365 to
        // either side, inside the strip's 410.
        const float x = STAR_GAP * static_cast<float>(i - 2);
        GameObject* starObject =
            ui::CreateRect(&strip->transform(), "Star", {{0.5f, 0.5f}, {x, 0}, {STAR_SIZE, STAR_SIZE}});
        Image* image = starObject->AddComponent<Image>();
        image->shape = ImageShape::Mesh;
        image->sprite = star;
        image->color = Color::Black();
        // `i` is captured by value, so every button keeps its own number: index 0 reports 1 star,
        // index 4 reports 5.
        starObject->AddComponent<Button>()->onClick = [&manager, i] { manager.SetStars(i + 1); };
        manager.stars[static_cast<size_t>(i)] = image;
    }
    manager.rateButton =
        ui::CreateButton(&card->transform(), "RateButton", "", {{0.5f, 0}, {170, 100}, {300, 110}},
                         palette::ACCENT, [&manager] { manager.Rate(); });
    ui::SetKey(ui::ButtonLabel(manager.rateButton), "rate", true);
    Button* close =
        ui::CreateButton(&card->transform(), "CloseButton", "", {{0.5f, 0}, {-170, 100}, {300, 110}},
                         palette::SECONDARY, [&manager] { manager.Close(); });
    ui::SetKey(ui::ButtonLabel(close), "close", true);
    manager.popup = root;
    root->SetActive(false);
}
