/*
 * Turns a rarity, a currency or a chapter number into the colours and small meshes the menus draw,
 * and adjusts the faces and labels of buttons. The mesh functions clear `out` and then paint from
 * back to front in a unit box, so a mesh can be reused and the order of shapes matters. Only the
 * pulse depends on the clock.
 */
#include "ui/menu_style.h"

#include <array>
#include <cmath>

#include "core/palette.h"
#include "platform/shapes.h"
#include "platform/time.h"

using namespace platform;

namespace menu_style {
namespace {
// The tables hold one colour for each value below RANDOM; a rarity added before it fails to
// compile until the panel table grows too.
static_assert(palette::RARITY_PANEL.size() == static_cast<size_t>(ItemRarity::RANDOM),
              "every rarity has its colours");
size_t Index(ItemRarity r) {
    const int i = static_cast<int>(r);
    // RANDOM and values outside the enum fall back to entry 0 instead of reading past the table.
    return static_cast<size_t>(i >= 0 && i < static_cast<int>(palette::RARITY_PANEL.size()) ? i : 0);
}
}  // namespace

float AttentionPulse() {
    // The remainder is taken in double, before narrowing, so the beat stays smooth after a long
    // session. A phase of 0.25 gives 0.5, 0.5 gives the peak of 1, and at 1 the curve is back at
    // 0, so it meets the resting part without a jump.
    const double phase = std::fmod(Time::unscaledTime, static_cast<double>(PULSE_PERIOD));
    if (phase >= PULSE_ACTIVE) return 0;
    return 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(phase) / PULSE_ACTIVE);
}

Color RarityPanelColor(ItemRarity rarity) {
    return palette::RARITY_PANEL[Index(rarity)];
}
Color RarityGlowColor(ItemRarity rarity) {
    return palette::RARITY_GLOW[Index(rarity)];
}
Color RarityTextColor(ItemRarity rarity) {
    return palette::RARITY_TEXT[Index(rarity)];
}

void CurrencyIcon(Currency currency, Mesh& out) {
    out.Clear();
    switch (currency) {
        case Currency::Gold:
            shapes::Circle(out, {0.5f, 0.5f}, 0.46f, Color::Hex(0xB8861E));
            shapes::Circle(out, {0.5f, 0.5f}, 0.38f, palette::GOLD);
            shapes::RoundedRect(out, {0.44f, 0.28f}, {0.56f, 0.72f}, 0.04f, Color::Hex(0xFFE9A8));
            break;
        case Currency::Gems: {
            const Vector2 gem[] = {{0.5f, 0.04f}, {0.96f, 0.6f}, {0.76f, 0.9f}, {0.24f, 0.9f}, {0.04f, 0.6f}};
            shapes::Polygon(out, gem, Color::Hex(0x2A8FB8));
            const Vector2 face[] = {{0.5f, 0.16f}, {0.8f, 0.6f}, {0.5f, 0.82f}, {0.2f, 0.6f}};
            shapes::Polygon(out, face, palette::GEM);
            break;
        }
        case Currency::Shards: {
            const Vector2 a[] = {{0.2f, 0.1f}, {0.45f, 0.95f}, {0.55f, 0.35f}};
            const Vector2 b[] = {{0.5f, 0.1f}, {0.85f, 0.75f}, {0.7f, 0.15f}};
            shapes::Polygon(out, a, palette::SHARD);
            shapes::Polygon(out, b, Color::Hex(0x8A62D0));
            break;
        }
    }
}

void DismantleAllIcon(Mesh& out) {
    out.Clear();
    shapes::Capsule(out, {0.3f, 0.2f}, {0.68f, 0.66f}, 0.05f, Color::Hex(0x8B5A2B));
    shapes::RoundedRect(out, {0.5f, 0.62f}, {0.9f, 0.82f}, 0.04f, Color::Hex(0xC9CED6));
    const Vector2 s1[] = {{0.1f, 0.1f}, {0.24f, 0.4f}, {0.3f, 0.12f}};
    const Vector2 s2[] = {{0.6f, 0.08f}, {0.82f, 0.3f}, {0.86f, 0.1f}};
    shapes::Polygon(out, s1, palette::SHARD);
    shapes::Polygon(out, s2, palette::SHARD);
}

void ChapterPicture(int n, Mesh& out) {
    out.Clear();
    struct Scene {
        Color skyTop, skyBottom, far, near, sun;
    };
    static constexpr std::array<Scene, CHAPTER_PICTURE_COUNT> SCENES{{
        {palette::SKY_TOP, palette::SKY_BOTTOM, palette::HILLS_FAR, palette::HILLS_NEAR,
         palette::WARM_LIGHT},  // the green border
        {Color::Hex(0x5A3A3A), Color::Hex(0xE08A5A), Color::Hex(0x6E4A44), Color::Hex(0x3A2A2A),
         Color::Hex(0xFFB070)},  // the ashen valley
        {Color::Hex(0x2E4A78), Color::Hex(0xBFD8F0), Color::Hex(0x8FA8C8), Color::Hex(0xE8F0F8),
         Color::Hex(0xF4F8FF)},  // the frozen pass
        {Color::Hex(0x1E1430), Color::Hex(0x6A3A7A), Color::Hex(0x3A2A4A), Color::Hex(0x1A1424),
         Color::Hex(0xC35CFF)},  // the keep
    }};
    const int count = CHAPTER_PICTURE_COUNT;
    // C++ keeps the sign of a remainder, hence the second step: chapter 5 gives 4 % 4 = 0, the
    // first scene, and chapter 0 gives -1 + 4 = 3, the last, never a negative index.
    const Scene& s = SCENES[static_cast<size_t>(((n - 1) % count + count) % count)];
    shapes::GradientRect(out, {0, 0}, {1, 1}, s.skyBottom, s.skyTop);
    // Painted before the hills, so a high crest can cover the lower part of the disc.
    shapes::Circle(out, {0.8f, 0.52f}, 0.08f, s.sun);
    std::vector<Vector2> far{{0, 0}}, near{{0, 0}};
    for (int i = 0; i <= 24; ++i) {
        const float x = i / 24.0f;
        // `n` itself shifts the waves, not the scene's index, so chapters 1 and 5 share their
        // colours but not their skyline.
        far.push_back({x, 0.42f + 0.08f * std::sin(x * 9.0f + n) + 0.04f * std::sin(x * 23.0f)});
        near.push_back({x, 0.24f + 0.05f * std::sin(x * 6.0f + 2.5f * n) + 0.02f * std::sin(x * 17.0f)});
    }
    far.push_back({1, 0});
    near.push_back({1, 0});
    shapes::Polygon(out, far, s.far);
    shapes::Polygon(out, near, s.near);
    // The same wrapped index as above, so the towers return with every fourth chapter; being last,
    // they stand in front of the hills.
    if (((n - 1) % count + count) % count == 3) {  // the keep's towers
        shapes::RoundedRect(out, {0.18f, 0.2f}, {0.3f, 0.62f}, 0.01f, Color::Hex(0x120C1C));
        shapes::RoundedRect(out, {0.3f, 0.2f}, {0.5f, 0.48f}, 0.01f, Color::Hex(0x120C1C));
        const Vector2 roof[] = {{0.16f, 0.62f}, {0.32f, 0.62f}, {0.24f, 0.76f}};
        shapes::Polygon(out, roof, Color::Hex(0x120C1C));
    }
}

void SetButtonFace(Button* button, Color color) {
    if (!button) return;
    // A button without a "Face" child, or whose face has no image, is left unchanged.
    if (Transform* face = button->transform().Find("Face"))
        if (auto* img = face->gameObject()->GetComponent<Image>()) img->color = color;
}

void SetButtonText(Button* button, const std::string& text) {
    // A null button, or one without a label, is ignored.
    if (Text* label = button ? ui::ButtonLabel(button) : nullptr) label->text = text;
}

Text* FitLabel(Transform* parent, const std::string& name, const std::string& key, const ui::Layout& layout,
               float fontSize, Color color, bool upper) {
    Text* label = ui::CreateLabel(parent, name, "", layout, fontSize, color);
    label->bestFit = true;
    // With an empty key the label stays blank and is tied to no translation.
    if (!key.empty()) ui::SetKey(label, key, upper);
    return label;
}
}  // namespace menu_style
