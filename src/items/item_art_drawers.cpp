/*
 * Paints bows, cloaks, hats and armbands as flat coloured shapes appended to a mesh. The key's
 * tier becomes an index from 0 to 9 that picks the materials and the amount of ornament, and a
 * heirloom set name then overrides colours or the whole shape. Later shapes cover earlier ones, so
 * the order of the draw calls is the depth order and moving a call changes the picture.
 * DrawPicture clears the mesh, calls one drawer and shrinks the result into the unit box; DrawIcon
 * paints a frame and appends such a picture to it. The drawing depends on the key, the rarity and
 * constants alone, with no state kept between calls.
 */
#include "items/item_art_drawers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/shapes.h"

using platform::Color;
using platform::Mesh;
using platform::Vector2;
namespace shapes = platform::shapes;

namespace item_art_drawers {
namespace {

// ---- palette -------------------------------------------------------------------------------------------

constexpr Color OUTLINE = Color::Hex(0x1B1722);

// Scales the colour and leaves alpha alone; k below 1 darkens. Nothing is clamped, so k above 1
// could push a channel past 1.
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// The blend towards white moves alpha as well, so the colour's own alpha is put back; without
// that, a translucent colour would turn more solid.
Color Tint(Color c, float k) {
    return Color::Lerp(c, Color::White(), k).WithAlpha(c.a);
}

// Materials from plain wood up to starlit gold, one per tier (tier 10 → index 0 … tier 100 → index 9).
struct Material {
    Color base, trim;
};
constexpr Material MATERIALS[10] = {
    {Color::Hex(0xA8743F), Color::Hex(0x6E4A2A)},  // light wood, leather
    {Color::Hex(0x8A5632), Color::Hex(0x5A3A22)},  // oak
    {Color::Hex(0x7E8993), Color::Hex(0x4E565E)},  // iron
    {Color::Hex(0xA7B8C8), Color::Hex(0x5E6E80)},  // steel
    {Color::Hex(0xB9773A), Color::Hex(0x7A4A1E)},  // bronze
    {Color::Hex(0xD9DFE6), Color::Hex(0x8A97A6)},  // silver
    {Color::Hex(0xE9B93C), Color::Hex(0xA9761C)},  // gold
    {Color::Hex(0x3FAF86), Color::Hex(0xE9B93C)},  // jade, gold
    {Color::Hex(0x3B3552), Color::Hex(0xE9B93C)},  // obsidian, gold
    {Color::Hex(0xF3EAD0), Color::Hex(0xF2C541)},  // ivory, bright gold
};
// Cloak fabrics, humble to royal.
constexpr Color FABRICS[10] = {
    Color::Hex(0x8B6B4A), Color::Hex(0x5E7D3A), Color::Hex(0x3E6E8E), Color::Hex(0x8A3F2A),
    Color::Hex(0xA32A2F), Color::Hex(0x2E6B5C), Color::Hex(0x4B3A8C), Color::Hex(0x7D1F4F),
    Color::Hex(0x22223A), Color::Hex(0xECE6D8),
};
// Indexed by the rarity number in RarityColor and by bare 1, 2 and 3 in the drawers, so entries
// must not be reordered.
constexpr Color RARITY_COLORS[] = {
    Color::Hex(0x8E969E),  // common
    Color::Hex(0x2F7BEF),  // rare
    Color::Hex(0x9B3FE6),  // epic
    Color::Hex(0xF08C1A),  // heirloom
    Color::Hex(0xF2C230),  // legendary
};
constexpr Color NEUTRAL_BACKGROUND = Color::Hex(0x4A5262);

// Tier 10 gives 0, tier 75 gives 7 - 1 = 6, tier 100 gives 9. Tier 0, used by heirloom sets, takes
// the top index 9, and the clamp keeps odd tiers inside the ten-entry tables.
int TierIndex(const ItemArtKey& k) {
    return k.tier <= 0 ? 9 : std::clamp(k.tier / 10 - 1, 0, 9);
}

// Common bows and keys without a letter share the pale default.
Color AccentOf(const ItemArtKey& k) {
    switch (k.rarityLetter) {
        case 'r':
            return RARITY_COLORS[1];
        case 'e':
            return RARITY_COLORS[2];
        default:
            return Color::Hex(0xE8E4DA);
    }
}

// ---- shape helpers -------------------------------------------------------------------------------------

// A filled outline with a dark rim, the house look of item art.
void Outlined(Mesh& m, std::span<const Vector2> pts, Color fill, float rim = 0.022f) {
    // The rim is centred on the same points and drawn second, so it hides the polygon's hard edge
    // and reaches half its width outside the shape.
    shapes::Polygon(m, pts, fill);
    shapes::Polyline(m, pts, rim, OUTLINE, true);
}

void OutlinedGradient(Mesh& m, std::span<const Vector2> pts, Color top, Color bottom, float yTop,
                      float yBottom, float rim = 0.022f) {
    // The colours run straight down from yTop to yBottom. Callers pass the shape's own height
    // range, or one close to it, so that the full gradient shows.
    shapes::PolygonGradient(m, pts, {0, yTop}, top, {0, yBottom}, bottom);
    shapes::Polyline(m, pts, rim, OUTLINE, true);
}

// Four stacked discs: dark rim, body, a darker spot low on the right and a highlight high on the
// left. The rim adds 0.012, so the gem covers slightly more than r.
void Gem(Mesh& m, Vector2 c, float r, Color color) {
    shapes::Circle(m, c, r + 0.012f, OUTLINE, 16);
    shapes::Circle(m, c, r, color, 16);
    shapes::Circle(m, c + Vector2{r * 0.1f, -r * 0.15f}, r * 0.55f, Shade(color, 0.75f), 12);
    shapes::Circle(m, c + Vector2{-r * 0.35f, r * 0.35f}, r * 0.28f, Tint(color, 0.8f), 8);
}

// rx and ry are half the width and half the height, measured from the centre before the rim is
// added.
void Diamond(Mesh& m, Vector2 c, float rx, float ry, Color color) {
    Vector2 pts[] = {c + Vector2{0, ry}, c + Vector2{rx, 0}, c + Vector2{0, -ry}, c + Vector2{-rx, 0}};
    Outlined(m, pts, color, 0.012f);
}

void Sparkle(Mesh& m, Vector2 c, float r, Color color) {
    shapes::Star(m, c, r, r * 0.22f, 4, color, 90);
}

// Limbs, horns and feathers: a chain of tapered capsules along `pts`, outlined.
void Limb(Mesh& m, std::span<const Vector2> pts, std::span<const float> radii, Color fill, Color light) {
    // Three full passes instead of three shapes per segment: otherwise the outline of one segment
    // would paint over the fill of the one before it at the joint. radii needs an entry for each
    // point, and fewer than two points draw nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        shapes::TaperedCapsule(m, pts[i], pts[i + 1], radii[i] + 0.013f, radii[i + 1] + 0.013f, OUTLINE, 6);
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        shapes::TaperedCapsule(m, pts[i], pts[i + 1], radii[i], radii[i + 1], fill, 6);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // n is the direction turned a quarter left, so the highlight follows that side of the
        // chain. Its centre lies at 0.35 of the radius and it is 0.3 wide on each side, so it ends
        // at 0.65, inside the fill.
        Vector2 d = (pts[i + 1] - pts[i]).Normalized(), n{-d.y, d.x};
        shapes::TaperedCapsule(m, pts[i] + n * radii[i] * 0.35f, pts[i + 1] + n * radii[i + 1] * 0.35f,
                               radii[i] * 0.3f, radii[i + 1] * 0.3f, light, 4);
    }
}

// ---- bows ----------------------------------------------------------------------------------------------

struct BowLook {
    // LookOfBow fills this by position for the heirloom sets, so a new or moved member shifts the
    // values there, often without an error, as six neighbours share one type.
    Color limb, light, trim, accent, string, grip;
    float bulge = 0.26f, recurve = 0.3f, thick = 1.0f;
    int ornament = 0;  // 0 plain … 9 grandest
};

BowLook LookOfBow(const ItemArtKey& k) {
    BowLook b;
    int ti = TierIndex(k);
    const Material& mat = MATERIALS[ti];
    b.limb = mat.base;
    b.light = Tint(mat.base, 0.45f);
    b.trim = mat.trim;
    b.accent = AccentOf(k);
    // The grip and the string change style together at index 6, which is tier 70: darker leather,
    // and a string tinted by the accent.
    b.grip = ti < 6 ? Color::Hex(0x4A2E1C) : Color::Hex(0x2A2238);
    b.string = ti < 6 ? Color::Hex(0xF1EADB) : Tint(b.accent, 0.55f);
    // Integer division rounds ti * 1.125 to the nearest whole: index 4 gives 40 / 8 = 5 and index
    // 9 gives 85 / 8 = 10. The letter 'e' adds one, so the value can reach 11; later tests use
    // lower bounds and the gem size has its own cap.
    b.ornament = (ti * 9 + 4) / 8 + (k.rarityLetter == 'e' ? 1 : 0);
    // Variant 2 is flatter, thicker and strongly curled at the tips; variant 1 is deeper with
    // little curl. Variant 0 keeps the defaults of BowLook.
    if (k.variant == 2) {
        b.bulge = 0.22f;
        b.recurve = 0.75f;
        b.thick = 1.15f;
    } else if (k.variant == 1) {
        b.bulge = 0.3f;
        b.recurve = 0.15f;
    }
    // A set replaces the whole look, including the values just worked out from tier, letter and
    // variant, so this has to come last.
    if (k.setName == "eclipse") {
        b = {Color::Hex(0x2B2545),
             Color::Hex(0x5B4F86),
             Color::Hex(0xF2C541),
             Color::Hex(0xFFB347),
             Color::Hex(0xFFD98A),
             Color::Hex(0x161222),
             0.27f,
             0.55f,
             1.15f,
             9};
    } else if (k.setName == "maw") {
        b = {Color::Hex(0x6A1C22),
             Color::Hex(0xA8403F),
             Color::Hex(0xE8DCC0),
             Color::Hex(0xFF4A3A),
             Color::Hex(0xE8DCC0),
             Color::Hex(0x2A0E10),
             0.25f,
             0.6f,
             1.25f,
             9};
    } else if (k.setName == "shatter") {
        b = {Color::Hex(0x7FD4F5),
             Color::Hex(0xE2F8FF),
             Color::Hex(0x2F6FB0),
             Color::Hex(0xBFF1FF),
             Color::Hex(0xE2F8FF),
             Color::Hex(0x1E3F66),
             0.28f,
             0.4f,
             1.1f,
             9};
    }
    return b;
}

void DrawBow(Mesh& m, const ItemArtKey& k) {
    BowLook b = LookOfBow(k);
    // An even count puts the middle point, index N / 2, at the grip; the shard and tooth loops
    // below also rely on that.
    constexpr int N = 20;
    std::array<Vector2, N + 1> pts;
    std::array<float, N + 1> rad;
    // Maps s from -1 (bottom tip) to 1 (top tip) onto the limb's centre line. The curl starts at
    // |s| = 0.72 and grows with the square, so it joins smoothly. With the defaults, the grip lies
    // at x = -0.12 + 0.26 = 0.14 and the tips at -0.12 + 0.3 * 0.13 = -0.081.
    auto centre = [&](float s) {
        float a = std::fabs(s);
        float curl = std::max(0.0f, a - 0.72f) / 0.28f;
        return Vector2{-0.12f + b.bulge * (1 - s * s) + b.recurve * curl * curl * 0.13f, s * 0.41f};
    };
    for (int i = 0; i <= N; ++i) {
        float s = -1 + 2.0f * i / N;
        pts[i] = centre(s);
        // Half-thickness runs from 0.056 at the grip to 0.022 at the tips, times thick. The band
        // lambda below repeats this formula, so change both together.
        rad[i] = (0.056f - 0.034f * std::fabs(s)) * b.thick;
    }
    Vector2 top = pts[N], bottom = pts[0];

    if (b.ornament >= 8) {  // a soft glow behind the grandest bows
        shapes::Circle(m, {0.06f, 0}, 0.3f, b.accent.WithAlpha(0.12f), 36);
        shapes::Circle(m, {0.06f, 0}, 0.2f, b.accent.WithAlpha(0.16f), 36);
    }
    if (b.ornament >= 9)
        for (int i = 0; i < 4; ++i) {
            // Four sparkles a quarter turn apart, at 35, 125, 215 and 305 degrees on the rim of
            // the larger glow.
            float a = 35.0f + 90.0f * i;
            Sparkle(m, Vector2{0.06f, 0} + Vector2::FromAngle(a) * 0.3f, 0.045f, Tint(b.accent, 0.6f));
        }
    // The string sits behind the limbs; at rest it runs straight from tip to tip.
    shapes::Line(m, top, bottom, 0.012f, b.string);
    if (k.setName == "shatter") {
        // Crystal shards instead of smooth limbs.
        for (int i = 0; i < N; i += 2) {
            // A shard spans two steps. The last i is 18 and reads pts[20], so an odd N would read
            // past the end of the array.
            Vector2 a = pts[i], c = pts[i + 2], mid = Vector2::Lerp(a, c, 0.5f);
            Vector2 d = (c - a).Normalized(), n{-d.y, d.x};
            float w = rad[i + 1] * 1.5f;
            // The second side is cut to 0.6 of the first, which gives the crystals an uneven,
            // broken look.
            Vector2 shard[] = {a, mid + n * w, c, mid - n * w * 0.6f};
            Outlined(m, shard, i % 4 == 0 ? b.limb : Tint(b.limb, 0.35f), 0.014f);
        }
    } else {
        Limb(m, pts, rad, b.limb, b.light);
    }
    if (k.setName == "maw") {
        // Teeth along the back of both limbs.
        for (int i = 2; i <= N - 2; ++i) {
            // Leaves out indices 8 to 12, where the grip sits. The loop's own bounds of 2 and N -
            // 2 keep pts[i - 1] and pts[i + 1] valid.
            if (i >= N / 2 - 2 && i <= N / 2 + 2) continue;
            // This normal points right, opposite to the one in Limb: for an upward direction it is
            // (1, 0), the bulging side away from the string.
            Vector2 p = pts[i], d = (pts[i + 1] - pts[i - 1]).Normalized(), n{d.y, -d.x};
            // The base sits on the centre line and the point rises 0.06 above the limb's surface,
            // so the lower part of the tooth lies over the limb.
            Vector2 tooth[] = {p + d * 0.02f, p + n * (rad[i] + 0.06f), p - d * 0.02f};
            Outlined(m, tooth, b.trim, 0.01f);
        }
    }
    // Limb bands.
    auto band = [&](float s, float w) {
        // The direction comes from two nearby points on the curve, 0.02 either side, so the ring
        // stays square to the limb where it bends.
        Vector2 p = centre(s), d = (centre(s + 0.02f) - centre(s - 0.02f)).Normalized();
        // A ring across the limb: slightly wider than the limb, thin along it.
        Vector2 n{-d.y, d.x};
        // The extra 0.008 lets the ring stand out past the limb. At s = 0.5 and thick 1 that is
        // 0.039 + 0.008 = 0.047.
        float r = (0.056f - 0.034f * std::fabs(s)) * b.thick + 0.008f;
        shapes::Line(m, p - n * (r + 0.01f), p + n * (r + 0.01f), 2 * w + 0.022f, OUTLINE);
        shapes::Line(m, p - n * r, p + n * r, 2 * w, b.trim);
    };
    // The ornament numbers are lower bounds, so a grander bow keeps the bands, caps and blades of
    // the plainer ones and adds to them.
    if (b.ornament >= 3) {
        band(0.5f, 0.012f);
        band(-0.5f, 0.012f);
    }
    if (b.ornament >= 6) {
        band(0.7f, 0.008f);
        band(-0.7f, 0.008f);
    }
    // Tips: caps, then blades for the grand bows.
    if (b.ornament >= 2) {
        for (Vector2 tip : {top, bottom}) {
            shapes::Circle(m, tip, 0.03f * b.thick, OUTLINE, 12);
            shapes::Circle(m, tip, 0.02f * b.thick, b.trim, 12);
        }
    }
    if (b.ornament >= 6) {
        // side is 1 for the top and -1 for the bottom; multiplying the y offsets by it mirrors one
        // shape onto both tips.
        for (int side : {1, -1}) {
            Vector2 tip = side > 0 ? top : bottom;
            Vector2 blade[] = {tip + Vector2{0.0f, 0.0f}, tip + Vector2{0.07f, 0.035f * side},
                               tip + Vector2{0.025f, 0.06f * side}};
            Outlined(m, blade, b.trim, 0.012f);
        }
    }
    // Wings off the grip.
    if (b.ornament >= 7) {
        for (int side : {1, -1}) {
            // The wing's root lies at y = 0.22 * 0.41 = 0.09, within the grip's half height of
            // 0.1, and the grip is painted later, so it hides the joint.
            Vector2 base = centre(0.22f * side);
            Vector2 wing[] = {base, base + Vector2{0.16f, 0.05f * side}, base + Vector2{0.2f, 0.16f * side},
                              base + Vector2{0.1f, 0.12f * side}, base + Vector2{0.02f, 0.17f * side}};
            Outlined(m, wing, Tint(b.trim, 0.15f), 0.014f);
            shapes::Line(m, base + Vector2{0.02f, 0.02f * side}, base + Vector2{0.15f, 0.11f * side}, 0.01f,
                         Shade(b.trim, 0.7f));
        }
    }
    // Grip, wrapped.
    Vector2 g = centre(0);
    float gw = 0.05f * b.thick, gh = 0.1f;
    shapes::RoundedRect(m, g - Vector2{gw + 0.012f, gh + 0.012f}, g + Vector2{gw + 0.012f, gh + 0.012f},
                        0.03f, OUTLINE);
    shapes::RoundedRect(m, g - Vector2{gw, gh}, g + Vector2{gw, gh}, 0.022f, b.grip);
    // Just the plainest common bow goes without a wrap. The letter 'c' gets a paler grip colour,
    // other bows their accent.
    if (b.ornament >= 1 || k.rarityLetter == 'r' || k.rarityLetter == 'e') {
        Color wrap = k.rarityLetter == 'c' ? Tint(b.grip, 0.3f) : b.accent;
        for (int i = -2; i <= 2; ++i) {
            // Five slanted turns, 0.035 apart, from 0.07 below the grip's middle to 0.07 above it.
            float y = g.y + i * 0.035f;
            shapes::Line(m, {g.x - gw, y - 0.012f}, {g.x + gw, y + 0.012f}, 0.012f, wrap);
        }
    }
    if (k.setName == "eclipse") {
        shapes::Circle(m, g + Vector2{0.05f, 0}, 0.105f, OUTLINE, 28);
        shapes::Circle(m, g + Vector2{0.05f, 0}, 0.09f, b.trim, 28);
        // The dark disc is shifted by (0.025, 0.015), about 0.029, so it cuts through the right
        // side of the bright one and leaves a crescent. It reaches 0.029 + 0.075 = 0.104, still
        // inside the 0.105 outline disc.
        shapes::Circle(m, g + Vector2{0.075f, 0.015f}, 0.075f, Color::Hex(0x161222), 28);
        Sparkle(m, g + Vector2{0.0f, 0.06f}, 0.03f, b.accent);
    } else if (b.ornament >= 4) {
        // The radius grows from 0.032 at ornament 4 to 0.048 at ornament 8 and then stops, so the
        // stone stays narrower than the grip.
        Gem(m, g + Vector2{0.02f, 0}, 0.032f + 0.004f * std::min(b.ornament - 4, 4), b.accent);
    }
    if (k.variant == 2 && b.ornament >= 2) {
        // Reflex bows carry a second pair of studs near the grip.
        for (int side : {1, -1}) Gem(m, centre(0.3f * side), 0.018f, b.accent);
    }
}

// ---- cloaks --------------------------------------------------------------------------------------------

struct CloakLook {
    // Filled by position in LookOfCloak, both for tiers and for sets, so the member order matters.
    Color fabric, trim, lining, clasp;
    int ornament = 0;
    int emblem = 0;  // 0 none, 1 star, 2 diamond, 3 cross, 4 rune circle, 5 lambda
};

CloakLook LookOfCloak(const ItemArtKey& k) {
    int ti = TierIndex(k);
    // For plain tiers the ornament is the tier index itself. From index 6 the emblem alternates:
    // star at 6 and 8, diamond at 7 and 9. The clasp uses iron or better, even on the humblest
    // cloak.
    CloakLook c{FABRICS[ti],
                MATERIALS[ti].trim,
                Shade(FABRICS[ti], 0.55f),
                MATERIALS[std::max(ti, 2)].base,
                ti,
                ti >= 6 ? (ti % 2 == 0 ? 1 : 2) : 0};
    if (ti == 9) c.trim = MATERIALS[9].trim;
    // The three humblest cloaks trade metal trim for a darker shade of their own cloth;
    // CloakColors hides the trim for the same three.
    if (ti < 3) c.trim = Shade(c.fabric, 0.7f);
    // The set looks come last and replace the tier look as a whole. Their 9 turns on the full
    // ornament, and the final number picks the emblem.
    if (k.setName == "spartan")
        c = {Color::Hex(0xB3212B), Color::Hex(0xC98B3A), Color::Hex(0x5E1016), Color::Hex(0xC98B3A), 9, 5};
    if (k.setName == "arcane")
        c = {Color::Hex(0x23408F), Color::Hex(0x7FD8FF), Color::Hex(0x121F4A), Color::Hex(0xBFE9FF), 9, 4};
    if (k.setName == "paladin")
        c = {Color::Hex(0xF1EEE6), Color::Hex(0xE9B93C), Color::Hex(0x9AA6B8), Color::Hex(0xE9B93C), 9, 3};
    return c;
}

// r is the outer radius or half height. A kind outside 1 to 5 draws nothing. The star and the
// diamond carry a dark rim, the others are bare lines or bars in the given colour.
void Emblem(Mesh& m, int kind, Vector2 c, float r, Color color) {
    switch (kind) {
        case 1:
            shapes::Star(m, c, r + 0.015f, (r + 0.015f) * 0.45f, 5, OUTLINE);
            shapes::Star(m, c, r, r * 0.45f, 5, color);
            break;
        case 2:
            Diamond(m, c, r * 0.7f, r, color);
            break;
        case 3: {
            shapes::RoundedRect(m, c - Vector2{r * 0.22f, r}, c + Vector2{r * 0.22f, r}, 0.005f, color);
            shapes::RoundedRect(m, c + Vector2{-r * 0.7f, r * 0.1f}, c + Vector2{r * 0.7f, r * 0.48f}, 0.005f,
                                color);
            break;
        }
        case 4: {
            shapes::Ring(m, c, r * 0.8f, r, color, 0, 360, 28);
            // The three chords join into a triangle: 90 to 210, 210 to 330 and 330 to 450 degrees,
            // which is 90 again.
            for (int i = 0; i < 3; ++i) {
                Vector2 a = c + Vector2::FromAngle(90.0f + 120 * i) * r * 0.8f;
                Vector2 b2 = c + Vector2::FromAngle(210.0f + 120 * i) * r * 0.8f;
                shapes::Line(m, a, b2, r * 0.12f, color);
            }
            break;
        }
        case 5: {
            // The long stroke runs from the top to the lower right. The left leg starts at 0.85 of
            // the height, where it overlaps the first stroke, so no gap shows.
            Vector2 pts[] = {c + Vector2{0, r}, c + Vector2{r * 0.8f, -r}};
            shapes::Polyline(m, pts, r * 0.25f, color);
            Vector2 leg[] = {c + Vector2{-r * 0.05f, r * 0.85f}, c + Vector2{-r * 0.8f, -r}};
            shapes::Polyline(m, leg, r * 0.25f, color);
            break;
        }
        default:
            break;
    }
}

// Walks once round the cloak from the left collar corner: along the top, down the right side, back
// along the hem and up the left side. The order must stay a single loop, because it is filled as
// one polygon.
std::vector<Vector2> CloakOutline(float hemY, float waves, float waveDepth) {
    std::vector<Vector2> pts;
    pts.push_back({-0.15f, 0.4f});
    pts.push_back({0.15f, 0.4f});
    for (int i = 1; i <= 8; ++i) {  // right edge: shoulder then a flare down to the hem
        float t = i / 8.0f;
        // The square root spreads the shoulder fast and then flattens: half width is 0.15 at the
        // collar, 0.24 an eighth of the way down and 0.41 at the hem.
        pts.push_back({0.15f + 0.26f * std::sqrt(t) + 0.0f * t, 0.4f + (hemY - 0.4f) * t});
    }
    constexpr int H = 24;
    // Starts at 1 and stops before H because the side edges already supply both hem corners.
    for (int i = 1; i < H; ++i) {  // the hem, right to left, wavy
        float t = i / static_cast<float>(H);
        float x = 0.41f - 0.82f * t;
        pts.push_back({x, hemY + waveDepth * std::sin(t * platform::PI * waves)});
    }
    // Starts at the hem corner and stops an eighth short of the top, as the left collar point is
    // already first in the list.
    for (int i = 0; i < 8; ++i) {  // left edge back up
        float t = 1 - i / 8.0f;
        pts.push_back({-0.15f - 0.26f * std::sqrt(t), 0.4f + (hemY - 0.4f) * t});
    }
    return pts;
}

void DrawCloak(Mesh& m, const ItemArtKey& k) {
    CloakLook c = LookOfCloak(k);
    const float hemY = -0.4f;
    // ornament / 3 is an integer division, so waves stays whole, from 3 to 6. The sine is then
    // zero at both ends of the hem and meets the side edges without a step.
    const float waves = 3.0f + c.ornament / 3;
    // The lining shows behind the cloak's opening at the top.
    Vector2 lining[] = {{-0.14f, 0.4f}, {0.14f, 0.4f}, {0.1f, 0.1f}, {0, 0.02f}, {-0.1f, 0.1f}};
    auto outline = CloakOutline(hemY, waves, 0.025f);
    OutlinedGradient(m, outline, Tint(c.fabric, 0.1f), Shade(c.fabric, 0.62f), 0.4f, hemY);
    // Painted over the cloak's body, not under it, to look like an opening; the collar drawn later
    // covers its upper edge.
    shapes::Polygon(m, lining, c.lining);
    // Folds falling from the collar.
    for (int i = -2; i <= 2; ++i) {
        // No fold in the middle, where the lining and the emblem go.
        if (i == 0) continue;
        float x0 = i * 0.05f, x1 = i * 0.15f;
        Vector2 fold[] = {{x0, 0.3f}, {x0 * 1.5f + 0.01f * i, 0.0f}, {x1, hemY + 0.06f}};
        shapes::Polyline(m, fold, 0.025f, Shade(c.fabric, 0.72f).WithAlpha(0.8f));
        // The light line lies to the right of its fold on both halves, so the light seems to come
        // from one side.
        Vector2 shine[] = {{x0 + 0.025f, 0.28f}, {x0 * 1.5f + 0.035f, 0.0f}, {x1 + 0.03f, hemY + 0.08f}};
        shapes::Polyline(m, shine, 0.012f, Tint(c.fabric, 0.25f).WithAlpha(0.7f));
    }
    // Hem band, then its pattern.
    if (c.ornament >= 3) {
        std::vector<Vector2> hem;
        for (int i = 0; i <= 24; ++i) {
            float t = i / 24.0f;
            // The same sine as the outline, lifted by 0.045, so the band runs parallel to the hem.
            // Changing the wave in CloakOutline means changing it here and in the fringe.
            hem.push_back({0.4f - 0.8f * t, hemY + 0.045f + 0.025f * std::sin(t * platform::PI * waves)});
        }
        shapes::Polyline(m, hem, 0.05f, c.trim);
        if (c.ornament >= 5)
            for (int i = 1; i < 8; ++i) {
                // hem holds 25 points; steps of three reach indices 3 to 21, so the diamonds keep
                // clear of both ends.
                Vector2 p = hem[static_cast<size_t>(i * 3)];
                Diamond(m, p, 0.016f, 0.02f, c.ornament >= 8 ? Color::Hex(0xF7F2E0) : Tint(c.trim, 0.5f));
            }
    }
    if (c.ornament >= 8) {
        // Fringe below the hem.
        for (int i = 0; i < 11; ++i) {
            // The half step centres eleven tassels along the hem instead of putting one on each
            // corner.
            float t = (i + 0.5f) / 11.0f, x = 0.38f - 0.76f * t;
            // Follows the wave, starting just below it. The lowest tip is -0.4 - 0.025 - 0.005 -
            // 0.06 = -0.49, within the box before the rim is added.
            float y = hemY + 0.025f * std::sin(t * platform::PI * waves) - 0.005f;
            Vector2 tassel[] = {{x - 0.02f, y}, {x + 0.02f, y}, {x, y - 0.06f}};
            Outlined(m, tassel, c.trim, 0.01f);
        }
    }
    // Half height is 0.09 at ornament 6 and 0.12 at 9. Emblems start at index 6 and sets use 9, so
    // the difference is never negative.
    if (c.emblem > 0) Emblem(m, c.emblem, {0, -0.12f}, 0.09f + 0.01f * (c.ornament - 6), c.trim);
    // Collar and clasp.
    float collarW = 0.17f + 0.01f * c.ornament;
    if (c.ornament >= 9 && k.setName.empty()) {
        for (int i = 0; i < 7; ++i) {  // a fur collar for the royal cloak
            // Seven tufts spread evenly from one end of the collar to the other, both ends
            // included. They are close enough to overlap into one strip.
            float x = -collarW + 2 * collarW * i / 6.0f;
            shapes::Circle(m, {x, 0.4f}, 0.05f, OUTLINE, 14);
            shapes::Circle(m, {x, 0.4f}, 0.04f, Color::Hex(0xFAF7F0), 14);
        }
    } else {
        shapes::RoundedRect(m, {-collarW - 0.012f, 0.35f}, {collarW + 0.012f, 0.45f}, 0.04f, OUTLINE);
        shapes::RoundedRect(m, {-collarW, 0.362f}, {collarW, 0.438f}, 0.03f, Shade(c.fabric, 0.8f));
    }
    if (c.ornament >= 6 || !k.setName.empty()) {
        // A set's stone takes its trim colour; the others show the epic colour from index 8 and
        // the rare colour below that.
        Gem(m, {0, 0.36f}, 0.045f, k.setName.empty() ? RARITY_COLORS[c.ornament >= 8 ? 2 : 1] : c.trim);
    } else {
        shapes::Circle(m, {0, 0.36f}, 0.045f, OUTLINE, 16);
        shapes::Circle(m, {0, 0.36f}, 0.033f, c.clasp, 16);
        if (c.ornament >= 2) shapes::Circle(m, {0, 0.36f}, 0.014f, Tint(c.clasp, 0.6f), 10);
    }
}

// ---- hats ----------------------------------------------------------------------------------------------

std::vector<Vector2> Dome(Vector2 base, float rx, float ry, int n = 20) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= n; ++i) {
        // Half an ellipse from the right end over the top to the left end. The flat bottom is not
        // a point list of its own: it appears when the shape is closed.
        float a = platform::PI * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back(base + Vector2{std::cos(a) * rx, std::sin(a) * ry});
    }
    return pts;
}

void Plume(Mesh& m, Vector2 from, Vector2 to, float r, Color color) {
    std::array<Vector2, 6> pts;
    std::array<float, 6> rad;
    for (int i = 0; i < 6; ++i) {
        float t = i / 5.0f;
        pts[i] = Vector2::Lerp(from, to, t) + Vector2{0, std::sin(t * platform::PI) * 0.05f};
        rad[i] = r * (0.6f + 0.6f * std::sin(t * platform::PI * 0.9f + 0.2f));
    }
    Limb(m, pts, rad, color, Tint(color, 0.4f));
}

// side is -1 for left and 1 for right. The height grows with t * t, so the horn leaves the helmet
// sideways and then turns up, ending 0.19 out and 0.31 above the root, while its radius falls from
// 0.058 to 0.008.
void Horn(Mesh& m, Vector2 root, int side, Color color) {
    std::array<Vector2, 6> pts;
    std::array<float, 6> rad;
    for (int i = 0; i < 6; ++i) {
        float t = i / 5.0f;
        pts[i] = root + Vector2{side * (0.03f + 0.16f * t), 0.05f + 0.3f * t * t - 0.04f * t};
        rad[i] = 0.05f * (1 - t) + 0.008f;
    }
    Limb(m, pts, rad, color, Tint(color, 0.5f));
}

void DrawHat(Mesh& m, const ItemArtKey& k) {
    int ti = TierIndex(k);
    const Material& mat = MATERIALS[ti];
    Color base = mat.base, light = Tint(mat.base, 0.35f), dark = Shade(mat.base, 0.7f);
    // The set hats are complete drawings that return early, so the tier shapes below never mix
    // with them.
    if (k.setName == "arcane") {
        // A tall pointed hat sprinkled with stars.
        Color blue = Color::Hex(0x2A4AA8);
        Vector2 cone[] = {{-0.26f, -0.12f}, {0.26f, -0.12f}, {0.12f, 0.18f}, {0.18f, 0.44f}, {0.02f, 0.22f}};
        OutlinedGradient(m, cone, Tint(blue, 0.15f), Shade(blue, 0.7f), 0.44f, -0.12f);
        // The brim comes after the cone and covers its lower edge; the hat band then goes over
        // both.
        shapes::Ellipse(m, {0, -0.14f}, 0.44f, 0.085f, 0, OUTLINE, 32);
        shapes::Ellipse(m, {0, -0.14f}, 0.425f, 0.07f, 0, Shade(blue, 0.8f), 32);
        shapes::RoundedRect(m, {-0.24f, -0.12f}, {0.24f, -0.05f}, 0.01f, Color::Hex(0x7FD8FF));
        Sparkle(m, {-0.05f, 0.08f}, 0.05f, Color::Hex(0xFFE98A));
        Sparkle(m, {0.09f, 0.2f}, 0.035f, Color::Hex(0xFFE98A));
        Sparkle(m, {0.11f, -0.01f}, 0.03f, Color::Hex(0xBFF1FF));
        return;
    }
    if (k.setName == "spartan" || k.setName == "paladin") {
        bool spartan = k.setName == "spartan";
        Color metal = spartan ? Color::Hex(0xC98B3A) : Color::Hex(0xE9EDF2);
        if (spartan) {  // the transverse crest
            // Drawn before the helmet, which hides the crest's lower edge.
            Vector2 crest[] = {{-0.34f, 0.28f}, {-0.2f, 0.43f}, {0.2f, 0.43f}, {0.34f, 0.28f}, {0, 0.24f}};
            Outlined(m, crest, Color::Hex(0xB3212B));
            for (int i = -3; i <= 3; ++i)
                shapes::Line(m, {i * 0.07f, 0.27f}, {i * 0.075f, 0.41f}, 0.01f, Color::Hex(0x7A1218));
        }
        Vector2 helm[] = {{-0.26f, -0.38f}, {-0.28f, 0.05f}, {-0.22f, 0.24f}, {0, 0.32f},
                          {0.22f, 0.24f},   {0.28f, 0.05f},  {0.26f, -0.38f}};
        OutlinedGradient(m, helm, Tint(metal, 0.25f), Shade(metal, 0.7f), 0.32f, -0.38f);
        Vector2 brow[] = {{-0.27f, 0.08f}, {0, 0.13f}, {0.27f, 0.08f}};
        shapes::Polyline(m, brow, 0.03f, Shade(metal, 0.7f));
        if (spartan) {  // the T-shaped face opening
            Vector2 face[] = {{-0.2f, 0.02f},  {0.2f, 0.02f},    {0.2f, -0.07f},   {0.05f, -0.07f},
                              {0.06f, -0.38f}, {-0.06f, -0.38f}, {-0.05f, -0.07f}, {-0.2f, -0.07f}};
            shapes::Polygon(m, face, Color::Hex(0x1B1520));
        } else {
            shapes::RoundedRect(m, {-0.22f, -0.02f}, {0.22f, 0.03f}, 0.01f, Color::Hex(0x1B1520));
            Emblem(m, 3, {0, -0.2f}, 0.13f, Color::Hex(0xE9B93C));
            Gem(m, {0, 0.2f}, 0.04f, RARITY_COLORS[3]);
        }
        return;
    }
    // Index pairs share a shape: 0 and 1, 2 and 3, and so on. The odd index of a pair adds
    // decoration, so a new shape needs two tiers.
    switch (ti / 2) {
        case 0: {  // cloth cap with a brim (a feather from tier 20)
            // The feather is painted first and so comes out from behind the dome.
            if (ti == 1) Plume(m, {0.12f, 0.05f}, {0.4f, 0.3f}, 0.045f, Color::Hex(0xC8423A));
            auto dome = Dome({0, -0.08f}, 0.3f, 0.34f);
            // The gradient's top is the dome's top, -0.08 + 0.34 = 0.26. A change of the dome's
            // base or height needs this number changed too.
            OutlinedGradient(m, dome, light, dark, 0.26f, -0.08f);
            shapes::RoundedRect(m, {-0.31f, -0.1f}, {0.31f, 0.0f}, 0.02f, OUTLINE);
            shapes::RoundedRect(m, {-0.3f, -0.09f}, {0.3f, -0.01f}, 0.02f, mat.trim);
            shapes::Ellipse(m, {0, -0.13f}, 0.45f, 0.075f, 0, OUTLINE, 32);
            shapes::Ellipse(m, {0, -0.13f}, 0.435f, 0.06f, 0, dark, 32);
            break;
        }
        case 1: {  // round helmet with a nose guard (a plume from tier 40)
            if (ti == 3) Plume(m, {0.0f, 0.3f}, {-0.36f, 0.38f}, 0.05f, Color::Hex(0x2F7BEF));
            auto dome = Dome({0, -0.15f}, 0.32f, 0.44f);
            OutlinedGradient(m, dome, light, dark, 0.29f, -0.15f);
            shapes::Line(m, {0, -0.14f}, {0, 0.28f}, 0.04f, dark);
            shapes::RoundedRect(m, {-0.34f, -0.22f}, {0.34f, -0.1f}, 0.03f, OUTLINE);
            shapes::RoundedRect(m, {-0.33f, -0.21f}, {0.33f, -0.11f}, 0.025f, mat.trim);
            // The nose guard comes after the brow band so that it hangs over it.
            shapes::RoundedRect(m, {-0.04f, -0.42f}, {0.04f, -0.12f}, 0.02f, OUTLINE);
            shapes::RoundedRect(m, {-0.028f, -0.41f}, {0.028f, -0.13f}, 0.015f, base);
            for (int i = -2; i <= 2; ++i) shapes::Circle(m, {i * 0.13f, -0.16f}, 0.018f, light, 10);
            break;
        }
        case 2: {  // horned helmet (silver with a ridge and studs at tier 60)
            Color horn = Color::Hex(0xEEE3C4);
            // The horns go first, so the dome covers their thick roots.
            Horn(m, {-0.22f, -0.02f}, -1, horn);
            Horn(m, {0.22f, -0.02f}, 1, horn);
            auto dome = Dome({0, -0.18f}, 0.3f, 0.44f);
            OutlinedGradient(m, dome, light, dark, 0.26f, -0.18f);
            if (ti == 5) {
                shapes::Line(m, {0, -0.16f}, {0, 0.25f}, 0.05f, mat.trim);
                for (float y : {0.02f, 0.14f}) shapes::Circle(m, {0, y}, 0.02f, Tint(base, 0.6f), 10);
            }
            shapes::RoundedRect(m, {-0.33f, -0.28f}, {0.33f, -0.14f}, 0.04f, OUTLINE);
            shapes::RoundedRect(m, {-0.32f, -0.27f}, {0.32f, -0.15f}, 0.035f, mat.trim);
            for (int i = -3; i <= 3; ++i) shapes::Circle(m, {i * 0.09f, -0.21f}, 0.016f, light, 10);
            break;
        }
        case 3: {  // knight's helm with a visor (gold with a crest at tier 80)
            if (ti == 7) {
                Vector2 fin[] = {{-0.06f, 0.3f}, {0.0f, 0.47f}, {0.2f, 0.45f}, {0.06f, 0.3f}};
                Outlined(m, fin, Color::Hex(0xC8423A));
            }
            Vector2 helm[] = {{-0.25f, -0.4f}, {-0.27f, 0.1f}, {-0.18f, 0.3f}, {0, 0.36f},
                              {0.18f, 0.3f},   {0.27f, 0.1f},  {0.25f, -0.4f}};
            OutlinedGradient(m, helm, light, dark, 0.36f, -0.4f);
            shapes::Line(m, {0, -0.38f}, {0, 0.34f}, 0.03f, Shade(base, 0.85f));
            shapes::RoundedRect(m, {-0.22f, 0.0f}, {0.22f, 0.06f}, 0.015f, Color::Hex(0x1B1520));
            for (int r = 0; r < 2; ++r)
                for (int i = -2; i <= 2; ++i)
                    shapes::Circle(m, {0.05f + i * 0.035f + 0.06f, -0.15f - r * 0.06f}, 0.011f,
                                   Color::Hex(0x1B1520), 8);
            shapes::Line(m, {-0.25f, -0.3f}, {0.25f, -0.3f}, 0.035f, mat.trim);
            if (ti == 7) Gem(m, {0, 0.2f}, 0.035f, RARITY_COLORS[2]);
            break;
        }
        default: {  // crowns (a velvet cap and arches at tier 100)
            Color gold = Color::Hex(0xF2C541);
            if (ti == 9) {
                // The cap and arches are painted before the crown, whose body then hides their
                // lower ends.
                auto cap = Dome({0, -0.05f}, 0.28f, 0.34f);
                Outlined(m, cap, Color::Hex(0xA32A2F));
                Vector2 arch[] = {
                    {-0.27f, -0.02f}, {-0.18f, 0.24f}, {0, 0.31f}, {0.18f, 0.24f}, {0.27f, -0.02f}};
                shapes::Polyline(m, arch, 0.045f, OUTLINE);
                shapes::Polyline(m, arch, 0.03f, gold);
                Vector2 mid[] = {{0, -0.02f}, {0, 0.31f}};
                shapes::Polyline(m, mid, 0.03f, gold);
                shapes::Circle(m, {0, 0.36f}, 0.04f, OUTLINE, 14);
                shapes::Circle(m, {0, 0.36f}, 0.03f, gold, 14);
                Sparkle(m, {0, 0.36f}, 0.09f, Color::Hex(0xFFF6C8).WithAlpha(0.8f));
            }
            Color band = ti == 9 ? gold : Color::Hex(0xD9DFE6);  // silver, then gold
            int points = ti == 9 ? 5 : 5;
            std::vector<Vector2> crown = {{-0.36f, -0.3f}, {0.36f, -0.3f}};
            // Runs from right to left because the base points were given left to right; that keeps
            // the outline a single loop.
            for (int i = points; i >= 0; --i) {
                float x = -0.36f + 0.72f * i / points;
                crown.push_back(
                    {x, 0.18f - (i % 2 == 0 ? 0.0f : 0.1f) + (i == 0 || i == points ? -0.05f : 0)});
                // A valley goes halfway to the next point, 0.072 further left at y = -0.02. The
                // test skips it after the last point, where it would fall outside the crown.
                if (i > 0) crown.push_back({x - 0.72f / points * 0.5f, -0.02f});
            }
            OutlinedGradient(m, crown, Tint(band, 0.3f), Shade(band, 0.72f), 0.18f, -0.3f);
            shapes::RoundedRect(m, {-0.37f, -0.31f}, {0.37f, -0.18f}, 0.02f, OUTLINE);
            shapes::RoundedRect(m, {-0.36f, -0.3f}, {0.36f, -0.19f}, 0.02f, Shade(band, 0.85f));
            for (int i = 0; i <= points; i += 2) {
                float x = -0.36f + 0.72f * i / points;
                shapes::Circle(m, {x, 0.2f}, 0.03f, OUTLINE, 12);
                shapes::Circle(m, {x, 0.2f}, 0.02f, Tint(band, 0.5f), 12);
            }
            Gem(m, {0, -0.245f}, 0.045f, RARITY_COLORS[ti == 9 ? 2 : 1]);
            Gem(m, {-0.22f, -0.245f}, 0.03f, Color::Hex(0x3FAF86));
            Gem(m, {0.22f, -0.245f}, 0.03f, Color::Hex(0xC8423A));
            break;
        }
    }
}

// ---- armbands ------------------------------------------------------------------------------------------

void DrawArmband(Mesh& m, const ItemArtKey& k) {
    int ti = TierIndex(k);
    // A copy, not a reference, because the sets below replace it.
    Material mat = MATERIALS[ti];
    int emblem = ti >= 4 ? 2 : 0;
    Color gem = RARITY_COLORS[ti >= 8 ? 2 : 1];
    // The comma joins both assignments into one statement, so the if governs the emblem as well as
    // the colours.
    if (k.setName == "spartan") mat = {Color::Hex(0xC98B3A), Color::Hex(0xB3212B)}, emblem = 5;
    if (k.setName == "arcane") mat = {Color::Hex(0x23408F), Color::Hex(0x7FD8FF)}, emblem = 4;
    if (k.setName == "paladin") mat = {Color::Hex(0xF1EEE6), Color::Hex(0xE9B93C)}, emblem = 3;
    bool set = !k.setName.empty();
    // Sets draw with the full ornament of a tier 100 bracer.
    int ornament = set ? 9 : ti;

    // Side flares for the grand bracers, behind the band.
    if (ornament >= 8) {
        for (int side : {1, -1}) {
            // The roots at 0.24 are covered by the band drawn next, so just the outer part shows
            // as a flare.
            Vector2 wing[] = {{side * 0.24f, 0.2f},
                              {side * 0.44f, 0.34f},
                              {side * 0.38f, 0.12f},
                              {side * 0.46f, 0.02f},
                              {side * 0.24f, -0.06f}};
            Outlined(m, wing, Tint(mat.trim, 0.2f), 0.016f);
        }
    }
    // The bracer: wider at the elbow end (top), curved ends suggesting the forearm's roundness.
    std::vector<Vector2> band;
    // The lower edge is listed from left to right and the upper edge from right to left, so the
    // two join into one loop. The factor 0.82 narrows the lower end to 0.246 against 0.3 at the
    // top.
    for (int i = 0; i <= 10; ++i) {
        float t = i / 10.0f, x = -0.3f + 0.6f * t;
        band.push_back({x * 0.82f, -0.34f - 0.04f * std::sin(t * platform::PI)});
    }
    for (int i = 10; i >= 0; --i) {
        float t = i / 10.0f, x = -0.3f + 0.6f * t;
        band.push_back({x, 0.34f - 0.05f * std::sin(t * platform::PI)});
    }
    OutlinedGradient(m, band, Tint(mat.base, 0.25f), Shade(mat.base, 0.68f), 0.34f, -0.36f, 0.026f);
    // Edge bands along top and bottom.
    std::vector<Vector2> topEdge, bottomEdge;
    // Both edges get eleven points with the same curves as the band, moved inwards. The rivets
    // look them up by index, so the count is tied to the 10 used there.
    for (int i = 0; i <= 10; ++i) {
        float t = i / 10.0f, x = -0.3f + 0.6f * t;
        topEdge.push_back({x * 0.99f, 0.3f - 0.05f * std::sin(t * platform::PI)});
        bottomEdge.push_back({x * 0.82f, -0.3f - 0.04f * std::sin(t * platform::PI)});
    }
    Color edge = ti < 3 && !set ? Shade(mat.base, 0.6f) : mat.trim;
    shapes::Polyline(m, topEdge, 0.06f, edge);
    shapes::Polyline(m, bottomEdge, 0.06f, edge);
    if (ti < 3 && !set) {
        // Leather straps with buckles.
        for (float y : {0.1f, -0.12f}) {
            shapes::RoundedRect(m, {-0.27f, y - 0.035f}, {0.27f, y + 0.035f}, 0.01f, Shade(mat.trim, 0.85f));
            shapes::RoundedRect(m, {0.04f, y - 0.05f}, {0.12f, y + 0.05f}, 0.01f, OUTLINE);
            shapes::RoundedRect(m, {0.055f, y - 0.035f}, {0.105f, y + 0.035f}, 0.008f,
                                ti == 0 ? Color::Hex(0xB9B1A0) : Color::Hex(0xD9C27A));
        }
        if (ti >= 1) shapes::Line(m, {-0.2f, -0.01f}, {0.2f, -0.01f}, 0.012f, Tint(mat.base, 0.35f));
    } else {
        if (ornament == 3) {  // a raised plate down the middle of the plain steel bracer
            shapes::RoundedRect(m, {-0.09f, -0.22f}, {0.09f, 0.2f}, 0.04f, OUTLINE);
            shapes::RoundedRect(m, {-0.075f, -0.205f}, {0.075f, 0.185f}, 0.03f, Tint(mat.base, 0.3f));
            shapes::Line(m, {0, -0.17f}, {0, 0.15f}, 0.015f, Shade(mat.base, 0.75f));
        }
        // Rivets along the edges, more of them on finer work.
        int rivets = 3 + std::min(ornament, 6) / 2;
        for (int i = 0; i < rivets; ++i) {
            // Finds the rivet's place between two edge points. With 4 rivets the first has t =
            // 0.125, so t * 10 = 1.25 lies a quarter of the way from point 1 to point 2. The half
            // step keeps rivets off the corners.
            float t = (i + 0.5f) / rivets;
            for (auto* e : {&topEdge, &bottomEdge}) {
                Vector2 p = Vector2::Lerp((*e)[static_cast<size_t>(t * 10)],
                                          (*e)[std::min<size_t>(10, static_cast<size_t>(t * 10) + 1)],
                                          t * 10 - std::floor(t * 10));
                shapes::Circle(m, p, 0.017f, OUTLINE, 10);
                shapes::Circle(m, p, 0.011f, Tint(edge, 0.55f), 10);
            }
        }
    }
    if (ornament >= 6) {
        // Engraved scrolls either side of the emblem.
        for (int side : {1, -1}) {
            Vector2 curl[] = {{side * 0.06f, 0.13f},
                              {side * 0.17f, 0.15f},
                              {side * 0.21f, 0.04f},
                              {side * 0.15f, -0.03f},
                              {side * 0.11f, 0.03f}};
            shapes::Polyline(m, curl, 0.016f, Shade(mat.base, 0.6f));
            Vector2 low[] = {{side * 0.06f, -0.12f}, {side * 0.16f, -0.14f}, {side * 0.2f, -0.06f}};
            shapes::Polyline(m, low, 0.014f, Shade(mat.base, 0.6f));
        }
    }
    if (set) {
        Emblem(m, emblem, {0, 0.0f}, 0.12f, mat.trim);
        if (k.setName == "arcane") shapes::Circle(m, {0, 0}, 0.2f, Color::Hex(0x7FD8FF).WithAlpha(0.18f), 28);
    } else if (emblem > 0) {
        // The plaque and the gem grow with ornament from 4 up: at 9 the plaque is 0.11 by 0.14. A
        // plain bracer has an emblem from index 4 on, so the difference is never negative.
        Diamond(m, {0, 0.0f}, 0.08f + 0.006f * (ornament - 4), 0.11f + 0.006f * (ornament - 4), mat.trim);
        Gem(m, {0, 0.0f}, 0.035f + 0.003f * (ornament - 4), gem);
    }
    // True for the tier 100 bracer alone, as sets are excluded.
    if (ornament >= 9 && !set)
        for (Vector2 p : {Vector2{-0.2f, 0.0f}, Vector2{0.2f, 0.0f}}) Gem(m, p, 0.025f, Color::Hex(0x3FAF86));
}

}  // namespace

// Replaces whatever the mesh held. An item type other than 0, 1 or 2 is drawn as an armband.
void DrawPicture(const ItemArtKey& key, Mesh& out) {
    out.Clear();
    switch (key.itemType) {
        case 0:
            DrawBow(out, key);
            break;
        case 1:
            DrawCloak(out, key);
            break;
        case 2:
            DrawHat(out, key);
            break;
        default:
            DrawArmband(out, key);
            break;
    }
    // Keep the promise of the unit box even where an ornament reaches past it.
    float reach = 0;
    // Takes the largest coordinate in either direction and uses one factor for both axes, so
    // proportions stay: a reach of 0.55 gives a scale of about 0.91. Smaller pictures are not
    // enlarged, and an empty mesh leaves reach at 0 and skips the division.
    for (const auto& v : out.vertices)
        reach = std::max({reach, std::fabs(v.position.x), std::fabs(v.position.y)});
    if (reach > 0.5f) shapes::Transform(out, 0, {0, 0}, 0, {0.5f / reach, 0.5f / reach});
}

// A rarity outside 0 to 4, such as -1, gives the neutral background. The frame's metal depends on
// the tier instead: brown below index 4, silver from 4 and gold from 7.
void DrawIcon(const ItemArtKey& key, int rarity, Mesh& out) {
    out.Clear();
    Color bg = RarityColor(rarity);
    int ti = TierIndex(key);
    Color frame = ti >= 7 ? Color::Hex(0xE9B93C) : (ti >= 4 ? Color::Hex(0xC3CAD3) : Color::Hex(0x5C5248));
    shapes::RoundedRect(out, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.1f, OUTLINE, 6);
    shapes::RoundedRect(out, {-0.475f, -0.475f}, {0.475f, 0.475f}, 0.085f, frame, 6);
    Vector2 lo{-0.44f, -0.44f}, hi{0.44f, 0.44f};
    shapes::RoundedRect(out, lo, hi, 0.06f, Shade(bg, 0.45f), 6);
    // Remembers where the background's vertices begin, so the recolouring leaves the frame
    // underneath as it is.
    size_t first = out.vertices.size();
    shapes::RoundedRect(out, lo, hi, 0.06f, bg, 6);
    // Darken the lower part of the background: a soft top light.
    for (size_t i = first; i < out.vertices.size(); ++i) {
        // Turns the panel's height from -0.44 to 0.44 into 0 to 1, the weight between the dark
        // lower colour and the light upper one.
        float t = platform::mathf::Clamp01((out.vertices[i].position.y + 0.44f) / 0.88f);
        out.vertices[i].color = Color::Lerp(Shade(bg, 0.5f), Tint(bg, 0.12f), t);
    }
    shapes::Circle(out, {0, 0.04f}, 0.34f, Tint(bg, 0.5f).WithAlpha(0.28f), 32);
    if (ti >= 7)  // corner studs on the grand frames
        for (Vector2 c :
             {Vector2{-0.44f, -0.44f}, Vector2{0.44f, -0.44f}, Vector2{0.44f, 0.44f}, Vector2{-0.44f, 0.44f}})
            Diamond(out, c, 0.045f, 0.045f, Tint(frame, 0.3f));
    // A mesh of its own, because DrawPicture clears its target and would wipe the frame.
    Mesh picture;
    DrawPicture(key, picture);
    size_t at = out.vertices.size();
    // The transforms from here on start at the picture's first vertex and leave the frame still.
    // Pictures other than bows shrink to 0.82, so their half size of at most 0.41 fits the 0.44
    // panel.
    out.Append(picture);
    // Bows lie diagonally in their icons, the way they fill a square best.
    if (key.itemType == 0)
        shapes::Transform(out, at, {0, 0}, -45, {1.0f, 1.0f});
    else
        shapes::Transform(out, at, {0, 0}, 0, {0.82f, 0.82f});
    // Centre the picture in the frame by its bounds.
    Vector2 bmin{1e9f, 1e9f}, bmax{-1e9f, -1e9f};
    // Bounds are measured after turning and scaling, since both change them. Bounds from 0 to 0.4
    // have their centre at 0.2 and move the picture by -0.2.
    for (size_t i = at; i < out.vertices.size(); ++i) {
        Vector2 p = out.vertices[i].position;
        bmin = {std::min(bmin.x, p.x), std::min(bmin.y, p.y)};
        bmax = {std::max(bmax.x, p.x), std::max(bmax.y, p.y)};
    }
    // With no vertices the bounds would still hold their starting values, so the move is skipped.
    if (at < out.vertices.size()) shapes::Transform(out, at, (bmin + bmax) * -0.5f, 0);
}

// The trim comes back fully clear below ornament 3, the same limit at which DrawCloak starts to
// paint a hem band, so cloth and picture agree.
void CloakColors(const ItemArtKey& key, Color& fabric, Color& trim) {
    CloakLook look = LookOfCloak(key);
    fabric = look.fabric;
    trim = look.ornament >= 3 ? look.trim : Color::Clear();
}

// The limit 5 is the length of RARITY_COLORS; a new rarity needs a colour there and a higher limit
// here.
Color RarityColor(int rarity) {
    return rarity >= 0 && rarity < 5 ? RARITY_COLORS[rarity] : NEUTRAL_BACKGROUND;
}

}  // namespace item_art_drawers
