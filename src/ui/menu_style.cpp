/*
 * Supplies the menus' rarity colours, draws their small pictures and adjusts factory-made buttons
 * and labels. The colour getters share one index function over three parallel tables. The drawing
 * functions clear the caller's mesh and then add shapes in unit coordinates from back to front, so
 * the order of the shape calls decides what covers what. The button helpers do nothing when the
 * button or the part they need is absent.
 */
#include "ui/menu_style.h"

#include <array>
#include <cmath>

#include "platform/shapes.h"
#include "presentation/palette.h"

using namespace platform;

namespace menu_style {
namespace {
// PANEL, GLOW and TEXT are indexed by the numeric value of ItemRarity, so their entries must stay
// in the enum's order and the three tables must keep the same length.
constexpr std::array<Color, 5> PANEL{Color::Hex(0x55606E), Color::Hex(0x1F5C99), Color::Hex(0x6A2C8E),
                                     Color::Hex(0xA0521C), Color::Hex(0xB08A1E)};
constexpr std::array<Color, 5> GLOW{Color::Hex(0xB8C0CC, 0.5f), Color::Hex(0x3EA0FF, 0.6f),
                                    Color::Hex(0xC35CFF, 0.6f), Color::Hex(0xFF8A3D, 0.65f),
                                    Color::Hex(0xFFD84A, 0.7f)};
constexpr std::array<Color, 5> TEXT{Color::Hex(0xD8DCE2), Color::Hex(0x4FA8FF), Color::Hex(0xCB6CFF),
                                    Color::Hex(0xFF9A4D), Color::Hex(0xFFD84A)};
size_t Index(ItemRarity r) {
    const int i = static_cast<int>(r);
    // Values outside 0 to 4 fall back to the first entry, so 7 and -1 both give 0 and the lookup
    // stays inside the tables. The 5 has to change together with the table sizes.
    return static_cast<size_t>(i >= 0 && i < 5 ? i : 0);
}
}  // namespace

Color RarityPanelColor(ItemRarity rarity) {
    return PANEL[Index(rarity)];
}
Color RarityGlowColor(ItemRarity rarity) {
    return GLOW[Index(rarity)];
}
Color RarityTextColor(ItemRarity rarity) {
    return TEXT[Index(rarity)];
}

void CurrencyIcon(Currency currency, Mesh& out) {
    // Clearing lets a caller reuse one mesh for several icons; a currency that matches no case
    // leaves it empty.
    out.Clear();
    switch (currency) {
        case Currency::Gold:
            // The darker disc goes first: with the radius 0.38 disc on top, a rim 0.08 wide stays
            // visible.
            shapes::Circle(out, {0.5f, 0.5f}, 0.46f, Color::Hex(0xB8861E));
            shapes::Circle(out, {0.5f, 0.5f}, 0.38f, GOLD);
            shapes::RoundedRect(out, {0.44f, 0.28f}, {0.56f, 0.72f}, 0.04f, Color::Hex(0xFFE9A8));
            break;
        case Currency::Gems: {
            const Vector2 gem[] = {{0.5f, 0.04f}, {0.96f, 0.6f}, {0.76f, 0.9f}, {0.24f, 0.9f}, {0.04f, 0.6f}};
            shapes::Polygon(out, gem, Color::Hex(0x2A8FB8));
            // Drawn over the darker outline and kept inside it, so the outline shows as an edge
            // around the lighter face.
            const Vector2 face[] = {{0.5f, 0.16f}, {0.8f, 0.6f}, {0.5f, 0.82f}, {0.2f, 0.6f}};
            shapes::Polygon(out, face, GEM);
            break;
        }
        case Currency::Shards: {
            const Vector2 a[] = {{0.2f, 0.1f}, {0.45f, 0.95f}, {0.55f, 0.35f}};
            const Vector2 b[] = {{0.5f, 0.1f}, {0.85f, 0.75f}, {0.7f, 0.15f}};
            shapes::Polygon(out, a, SHARD);
            shapes::Polygon(out, b, Color::Hex(0x8A62D0));
            break;
        }
    }
}

void DismantleAllIcon(Mesh& out) {
    out.Clear();
    // The handle comes first, so the head covers its upper end and the left shard overlaps its
    // foot.
    shapes::Capsule(out, {0.3f, 0.2f}, {0.68f, 0.66f}, 0.05f, Color::Hex(0x8B5A2B));
    shapes::RoundedRect(out, {0.5f, 0.62f}, {0.9f, 0.82f}, 0.04f, Color::Hex(0xC9CED6));
    const Vector2 s1[] = {{0.1f, 0.1f}, {0.24f, 0.4f}, {0.3f, 0.12f}};
    const Vector2 s2[] = {{0.6f, 0.08f}, {0.82f, 0.3f}, {0.86f, 0.1f}};
    shapes::Polygon(out, s1, SHARD);
    shapes::Polygon(out, s2, SHARD);
}

void ChapterPicture(int n, Mesh& out) {
    out.Clear();
    struct Scene {
        Color skyTop, skyBottom, far, near, sun;
    };
    // Each row is positional and follows the field order of Scene: sky top, sky bottom, far hills,
    // near hills, sun.
    static constexpr std::array<Scene, CHAPTER_PICTURE_COUNT> SCENES{{
        {Color::Hex(0x3A6EA5), Color::Hex(0xF3C98B), Color::Hex(0x5C7F8F), Color::Hex(0x3E5C4A),
         Color::Hex(0xFFE3A3)},  // the green border
        {Color::Hex(0x5A3A3A), Color::Hex(0xE08A5A), Color::Hex(0x6E4A44), Color::Hex(0x3A2A2A),
         Color::Hex(0xFFB070)},  // the ashen valley
        {Color::Hex(0x2E4A78), Color::Hex(0xBFD8F0), Color::Hex(0x8FA8C8), Color::Hex(0xE8F0F8),
         Color::Hex(0xF4F8FF)},  // the frozen pass
        {Color::Hex(0x1E1430), Color::Hex(0x6A3A7A), Color::Hex(0x3A2A4A), Color::Hex(0x1A1424),
         Color::Hex(0xC35CFF)},  // the keep
    }};
    const int count = CHAPTER_PICTURE_COUNT;
    // Chapters count from 1 and wrap: 5 gives 4 % 4 = 0, the first scene again. Adding count
    // handles n below 1, because C++ keeps the sign in %: for 0, -1 becomes 3, the last scene.
    const Scene& s = SCENES[static_cast<size_t>(((n - 1) % count + count) % count)];
    shapes::GradientRect(out, {0, 0}, {1, 1}, s.skyBottom, s.skyTop);
    shapes::Circle(out, {0.8f, 0.52f}, 0.08f, s.sun);
    // Each outline starts at the bottom left corner, takes 25 ridge points from x 0 to 1 and ends
    // at the bottom right, so the filled polygon reaches the ground.
    std::vector<Vector2> far{{0, 0}}, near{{0, 0}};
    for (int i = 0; i <= 24; ++i) {
        const float x = i / 24.0f;
        // n shifts the phase of the slower wave, so chapters 1 and 5 share colours but not hills.
        // Far heights stay within 0.30 to 0.54 and near ones within 0.17 to 0.31.
        far.push_back({x, 0.42f + 0.08f * std::sin(x * 9.0f + n) + 0.04f * std::sin(x * 23.0f)});
        near.push_back({x, 0.24f + 0.05f * std::sin(x * 6.0f + 2.5f * n) + 0.02f * std::sin(x * 17.0f)});
    }
    far.push_back({1, 0});
    near.push_back({1, 0});
    // Added after the sun, which spans 0.44 to 0.60 in height, so a high far ridge can hide its
    // lower part; the near hills then cover the far ones.
    shapes::Polygon(out, far, s.far);
    shapes::Polygon(out, near, s.near);
    // Repeats the wrapping used for the scene index, so the towers appear exactly with the fourth
    // palette, for chapters 4, 8 and so on. They come last and stand in front of both ridges.
    if (((n - 1) % count + count) % count == 3) {  // the keep's towers
        shapes::RoundedRect(out, {0.18f, 0.2f}, {0.3f, 0.62f}, 0.01f, Color::Hex(0x120C1C));
        shapes::RoundedRect(out, {0.3f, 0.2f}, {0.5f, 0.48f}, 0.01f, Color::Hex(0x120C1C));
        // The roof overhangs the tall tower, which spans x 0.18 to 0.30, by 0.02 on each side.
        const Vector2 roof[] = {{0.16f, 0.62f}, {0.32f, 0.62f}, {0.24f, 0.76f}};
        shapes::Polygon(out, roof, Color::Hex(0x120C1C));
    }
}

void SetButtonFace(Button* button, Color color) {
    if (!button) return;
    // The face is found by its child name, so renaming that child would turn this into a silent
    // no-op.
    if (Transform* face = button->transform().Find("Face"))
        if (auto* img = face->gameObject()->GetComponent<Image>()) img->color = color;
}

void SetButtonText(Button* button, const std::string& text) {
    if (Text* label = button ? ui::ButtonLabel(button) : nullptr) label->text = text;
}

Text* FitLabel(Transform* parent, const std::string& name, const std::string& key, const ui::Layout& layout,
               float fontSize, Color color, bool upper) {
    Text* label = ui::CreateLabel(parent, name, "", layout, fontSize, color);
    label->bestFit = true;
    // With an empty key the label keeps its empty text, and the caller fills it in through the
    // returned pointer.
    if (!key.empty()) ui::SetKey(label, key, upper);
    return label;
}
}  // namespace menu_style
