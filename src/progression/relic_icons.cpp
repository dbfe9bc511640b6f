/*
 * Builds the icons from flat shapes appended to the caller's mesh, in a unit box where y grows
 * upward. DrawRelicBadge lays down the frame and tinted face first, and a function from
 * relic_glyphs then adds its picture. Later shapes cover earlier ones, so the order of calls
 * within a function is part of the picture. The shared helpers scale their points by a size
 * argument, which lets several glyphs reuse one shape at different sizes.
 */
#include "progression/relic_icons.h"

#include <cmath>
#include <vector>

#include "core/palette.h"
#include "platform/shapes.h"

using namespace platform;

namespace {
constexpr Color OFFENCE = Color::Hex(0xB8452F);
constexpr Color DEFENCE = Color::Hex(0x3F6E9E);
constexpr Color UTILITY = Color::Hex(0x4E8A4B);
constexpr Color MAGIC = Color::Hex(0x6E4A9E);
// The glyphs share the interface's paper, gold and ink, and a heart is the health bar's red.
constexpr Color LIGHT = palette::PAPER;
constexpr Color GOLD = palette::GOLD;
constexpr Color DARK = palette::INK;
constexpr Color FIRE = Color::Hex(0xF27A2E);
constexpr Color ICE = Color::Hex(0x9ED8F2);

constexpr Vector2 CENTRE{0.5f, 0.5f};

// Offence leaves the switch for the final return, so a value outside the enumeration also gets a
// colour. There is no default case, which lets compilers warn when a new badge lacks one.
Color BadgeFace(RelicBadge badge) {
    switch (badge) {
        case RelicBadge::Defence:
            return DEFENCE;
        case RelicBadge::Utility:
            return UTILITY;
        case RelicBadge::Magic:
            return MAGIC;
        case RelicBadge::Offence:
            break;
    }
    return OFFENCE;
}

// An arrow from a to b: shaft, head and fletching.
void Arrow(Mesh& m, Vector2 a, Vector2 b, float w, Color c) {
    Vector2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Coinciding ends give no direction, and the division below would be by zero.
    if (len <= 0) return;
    // u points along the arrow and n is u turned a quarter left: an arrow pointing right has u =
    // (1, 0) and n = (0, 1).
    Vector2 u{d.x / len, d.y / len}, n{-u.y, u.x};
    // Head and fletching scale with the shaft: w = 0.05 gives h = 0.16, so the head is 0.16 long
    // and 2 * 0.6 * 0.16 = 0.192 wide.
    float h = w * 3.2f;
    // The shaft ends 0.8h before the tip, inside the head, which is wider than the shaft there.
    // Running it to b would show its blunt end around the point.
    shapes::Line(m, a, b - u * h * 0.8f, w, c);
    std::vector<Vector2> head{b, b - u * h + n * h * 0.6f, b - u * h - n * h * 0.6f};
    shapes::Polygon(m, head, c);
    // The fletching reaches 0.3h behind a, so the drawing starts a little before the given point;
    // leave room for it near the edge of the box.
    std::vector<Vector2> f1{a, a + n * h * 0.5f - u * h * 0.3f, a + u * h * 0.6f};
    std::vector<Vector2> f2{a, a - n * h * 0.5f - u * h * 0.3f, a + u * h * 0.6f};
    shapes::Polygon(m, f1, c);
    shapes::Polygon(m, f2, c);
}

// The top edge is s above c but the tip is 1.2s below it: s = 0.28 around y = 0.52 spans 0.184 to
// 0.8.
void Shield(Mesh& m, Vector2 c, float s, Color col) {
    std::vector<Vector2> pts{c + Vector2{-s, s}, c + Vector2{s, s}, c + Vector2{s, -s * 0.1f},
                             c + Vector2{0, -s * 1.2f}, c + Vector2{-s, -s * 0.1f}};
    shapes::Polygon(m, pts, col);
}

void Bolt(Mesh& m, Vector2 c, float s, Color col) {
    std::vector<Vector2> a{c + Vector2{s * 0.3f, s}, c + Vector2{-s * 0.45f, -s * 0.05f},
                           c + Vector2{s * 0.05f, -s * 0.05f}};
    std::vector<Vector2> b{c + Vector2{-s * 0.05f, s * 0.05f}, c + Vector2{s * 0.45f, s * 0.05f},
                           c + Vector2{-s * 0.3f, -s}};
    shapes::Polygon(m, a, col);
    shapes::Polygon(m, b, col);
}

void Flame(Mesh& m, Vector2 c, float s, Color outer, Color inner) {
    // At the height of the triangle's base the circle is about 0.59s wide to each side, against
    // 0.58s for the triangle, so the tip grows out of the body without a visible corner.
    shapes::Circle(m, c + Vector2{0, -s * 0.3f}, s * 0.6f, outer);
    std::vector<Vector2> top{c + Vector2{-s * 0.58f, -s * 0.2f}, c + Vector2{0, s},
                             c + Vector2{s * 0.58f, -s * 0.2f}};
    shapes::Polygon(m, top, outer);
    shapes::Circle(m, c + Vector2{0, -s * 0.4f}, s * 0.3f, inner);
}

// The ticks run from 0.35s to s and cross the ring on their way. At s = 0.32 this leaves a gap of
// radius 0.112, in which the 0.07 dot of SteadyAim fits.
void Crosshair(Mesh& m, Vector2 c, float s, Color col) {
    shapes::Ring(m, c, s * 0.7f, s * 0.85f, col);
    shapes::Line(m, c + Vector2{-s, 0}, c + Vector2{-s * 0.35f, 0}, s * 0.14f, col);
    shapes::Line(m, c + Vector2{s * 0.35f, 0}, c + Vector2{s, 0}, s * 0.14f, col);
    shapes::Line(m, c + Vector2{0, -s}, c + Vector2{0, -s * 0.35f}, s * 0.14f, col);
    shapes::Line(m, c + Vector2{0, s * 0.35f}, c + Vector2{0, s}, s * 0.14f, col);
}
}  // namespace

void DrawRelicBadge(Mesh& mesh, RelicBadge badge) {
    shapes::RoundedRect(mesh, {0.02f, 0.02f}, {0.98f, 0.98f}, 0.18f, DARK);
    // The inset of 0.04 on each side leaves the dark rectangle visible as the frame.
    shapes::RoundedRect(mesh, {0.06f, 0.06f}, {0.94f, 0.94f}, 0.15f, BadgeFace(badge));
    // White at 8% opacity over the upper half makes the sheen; it has to follow the opaque face.
    shapes::RoundedRect(mesh, {0.06f, 0.5f}, {0.94f, 0.94f}, 0.15f, Color(1, 1, 1, 0.08f));
}

namespace relic_glyphs {

void Explosion(Mesh& m) {
    shapes::Star(m, CENTRE, 0.34f, 0.17f, 9, FIRE);
    shapes::Star(m, CENTRE, 0.2f, 0.1f, 7, GOLD);
}

// The slanted arrows have their midpoints at (0.5, 0.5), so all three shafts cross in the centre.
void MultiArrow(Mesh& m) {
    Arrow(m, {0.18f, 0.3f}, {0.82f, 0.7f}, 0.045f, LIGHT);
    Arrow(m, {0.18f, 0.5f}, {0.85f, 0.5f}, 0.045f, LIGHT);
    Arrow(m, {0.18f, 0.7f}, {0.82f, 0.3f}, 0.045f, LIGHT);
}

// The slab comes first so that the arrow passes in front of it. The head starts at 0.86 - 0.16 =
// 0.7, clear of the slab's right edge at 0.56.
void Pierce(Mesh& m) {
    shapes::RoundedRect(m, {0.44f, 0.22f}, {0.56f, 0.78f}, 0.03f, DARK);
    Arrow(m, {0.15f, 0.5f}, {0.86f, 0.5f}, 0.05f, LIGHT);
}

void AdrenalineRush(Mesh& m) {
    shapes::Heart(m, {0.42f, 0.52f}, 0.2f, palette::HEALTH);
    Bolt(m, {0.68f, 0.48f}, 0.22f, GOLD);
}

// Shares its eye shape with SeeRed; the iris colour is what tells the two apart.
void HeightenedSenses(Mesh& m) {
    shapes::Ellipse(m, CENTRE, 0.34f, 0.2f, 0, LIGHT, 32);
    shapes::Circle(m, CENTRE, 0.13f, DEFENCE);
    shapes::Circle(m, CENTRE, 0.06f, DARK);
}

void SeeRed(Mesh& m) {
    shapes::Ellipse(m, CENTRE, 0.34f, 0.2f, 0, LIGHT, 32);
    shapes::Circle(m, CENTRE, 0.14f, palette::HEALTH);
    shapes::Circle(m, CENTRE, 0.06f, DARK);
}

void SteadyAim(Mesh& m) {
    Crosshair(m, CENTRE, 0.32f, LIGHT);
    shapes::Circle(m, CENTRE, 0.07f, GOLD);
}

void SharpEye(Mesh& m) {
    Crosshair(m, CENTRE, 0.32f, LIGHT);
    shapes::Star(m, CENTRE, 0.14f, 0.06f, 4, GOLD);
}

void Giant(Mesh& m) {
    shapes::Heart(m, {0.5f, 0.5f}, 0.26f, palette::HEALTH);
    // Both strokes are 0.26 long and share the middle (0.5, 0.53), which makes an even cross.
    shapes::Line(m, {0.5f, 0.4f}, {0.5f, 0.66f}, 0.06f, LIGHT);
    shapes::Line(m, {0.37f, 0.53f}, {0.63f, 0.53f}, 0.06f, LIGHT);
}

void Marathoner(Mesh& m) {
    std::vector<Vector2> boot{{0.3f, 0.78f},  {0.5f, 0.78f}, {0.52f, 0.4f},
                              {0.78f, 0.32f}, {0.78f, 0.2f}, {0.28f, 0.2f}};
    shapes::Polygon(m, boot, LIGHT);
    shapes::Line(m, {0.14f, 0.55f}, {0.26f, 0.55f}, 0.04f, ICE);
    shapes::Line(m, {0.1f, 0.42f}, {0.24f, 0.42f}, 0.04f, ICE);
}

void Acrobat(Mesh& m) {
    // An arc from 30 to 330 degrees, leaving a gap of 60.
    shapes::Ring(m, CENTRE, 0.2f, 0.27f, LIGHT, 30, 330);
    shapes::Circle(m, {0.5f, 0.5f}, 0.08f, GOLD);
}

void CriticalDamageBoost(Mesh& m) {
    // Turned by 45 degrees, so the long gold points show between those of the light star.
    shapes::Star(m, CENTRE, 0.34f, 0.12f, 4, GOLD, 45);
    shapes::Star(m, CENTRE, 0.22f, 0.08f, 4, LIGHT);
}

void HeadshotDamageBoost(Mesh& m) {
    shapes::Circle(m, {0.5f, 0.52f}, 0.22f, LIGHT);
    shapes::Circle(m, {0.42f, 0.55f}, 0.05f, DARK);
    shapes::Circle(m, {0.58f, 0.55f}, 0.05f, DARK);
    Arrow(m, {0.12f, 0.86f}, {0.44f, 0.6f}, 0.035f, GOLD);
}

void DamageBoost(Mesh& m) {
    std::vector<Vector2> up{{0.5f, 0.85f}, {0.78f, 0.52f}, {0.6f, 0.52f}, {0.6f, 0.18f},
                            {0.4f, 0.18f}, {0.4f, 0.52f},  {0.22f, 0.52f}};
    shapes::Polygon(m, up, GOLD);
}

// The arrow of DamageBoost mirrored about y = 0.5 (0.85 becomes 0.15, 0.52 becomes 0.48); change
// both outlines together to keep them a pair.
void Weaken(Mesh& m) {
    std::vector<Vector2> down{{0.5f, 0.15f}, {0.78f, 0.48f}, {0.6f, 0.48f}, {0.6f, 0.82f},
                              {0.4f, 0.82f}, {0.4f, 0.48f},  {0.22f, 0.48f}};
    shapes::Polygon(m, down, Color::Hex(0xA8E06A));
}

void Bounce(Mesh& m) {
    std::vector<Vector2> path{{0.12f, 0.8f}, {0.45f, 0.22f}, {0.86f, 0.72f}};
    shapes::Polyline(m, path, 0.045f, LIGHT);
    shapes::Line(m, {0.12f, 0.16f}, {0.88f, 0.16f}, 0.06f, DARK);
    // Lies almost exactly on the last leg of the path and ends at the same point, so it adds a
    // head to the line.
    Arrow(m, {0.62f, 0.42f}, {0.86f, 0.72f}, 0.045f, LIGHT);
}

void FireArrow(Mesh& m) {
    Flame(m, {0.38f, 0.5f}, 0.24f, FIRE, GOLD);
    Arrow(m, {0.2f, 0.2f}, {0.84f, 0.8f}, 0.045f, LIGHT);
}

void FrostArrow(Mesh& m) {
    // Each pass draws a full diameter, so three passes 60 degrees apart give six arms: k = 1 gives
    // d of about (0.15, 0.26).
    for (int k = 0; k < 3; ++k) {
        float a = static_cast<float>(k) * 3.14159265f / 3.0f;
        Vector2 d{std::cos(a) * 0.3f, std::sin(a) * 0.3f};
        shapes::Line(m, CENTRE - d, CENTRE + d, 0.05f, ICE);
    }
    shapes::Circle(m, CENTRE, 0.07f, LIGHT);
}

void ReduceDamageTaken(Mesh& m) {
    Shield(m, {0.5f, 0.52f}, 0.28f, LIGHT);
    // The same centre with a smaller size leaves a light border, 0.1 wide at the top and sides.
    Shield(m, {0.5f, 0.52f}, 0.18f, DEFENCE);
}

void InstantKill(Mesh& m) {
    shapes::Circle(m, {0.5f, 0.56f}, 0.24f, LIGHT);
    // The jaw's top at 0.4 overlaps the skull, whose lowest point is 0.56 - 0.24 = 0.32, so both
    // merge into one shape.
    shapes::RoundedRect(m, {0.38f, 0.2f}, {0.62f, 0.4f}, 0.04f, LIGHT);
    shapes::Circle(m, {0.41f, 0.56f}, 0.07f, DARK);
    shapes::Circle(m, {0.59f, 0.56f}, 0.07f, DARK);
}

void ComboDamage(Mesh& m) {
    shapes::Star(m, {0.36f, 0.36f}, 0.18f, 0.07f, 5, GOLD);
    shapes::Star(m, {0.5f, 0.55f}, 0.18f, 0.07f, 5, FIRE);
    shapes::Star(m, {0.66f, 0.72f}, 0.14f, 0.055f, 5, LIGHT);
}

void Accuracy(Mesh& m) {
    Crosshair(m, CENTRE, 0.32f, LIGHT);
    Arrow(m, {0.12f, 0.5f}, {0.5f, 0.5f}, 0.04f, GOLD);
}

void Antigravity(Mesh& m) {
    shapes::Circle(m, CENTRE, 0.16f, ICE);
    // The end angle passes 360 to stay above the start: 200 to 520 covers 320 degrees and leaves a
    // gap from 160 to 200.
    shapes::Ring(m, CENTRE, 0.22f, 0.27f, LIGHT, 200, 520);
    Arrow(m, {0.5f, 0.1f}, {0.5f, 0.36f}, 0.04f, LIGHT);
}

void ShieldBreaker(Mesh& m) {
    Shield(m, {0.5f, 0.52f}, 0.26f, LIGHT);
    // The two strokes meet at (0.55, 0.5). The first starts at 0.8, above the shield's top edge at
    // 0.78, so the crack cuts through the rim.
    shapes::Line(m, {0.42f, 0.8f}, {0.55f, 0.5f}, 0.05f, DARK);
    shapes::Line(m, {0.55f, 0.5f}, {0.46f, 0.24f}, 0.05f, DARK);
}

void Silencer(Mesh& m) {
    shapes::Ellipse(m, {0.5f, 0.5f}, 0.26f, 0.12f, 0, LIGHT, 24);
    shapes::Line(m, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.07f, palette::HEALTH);
}

void ChainLightning(Mesh& m) {
    Bolt(m, {0.38f, 0.55f}, 0.26f, GOLD);
    Bolt(m, {0.66f, 0.45f}, 0.2f, ICE);
}

void ArthursCrown(Mesh& m) {
    // The valleys between the spikes make this outline concave, so it depends on shapes::Polygon
    // filling such shapes, as the boot and the block arrows do.
    std::vector<Vector2> crown{{0.2f, 0.3f},  {0.8f, 0.3f},  {0.84f, 0.72f}, {0.66f, 0.5f},
                               {0.5f, 0.78f}, {0.34f, 0.5f}, {0.16f, 0.72f}};
    shapes::Polygon(m, crown, GOLD);
    shapes::Circle(m, {0.5f, 0.4f}, 0.05f, palette::HEALTH);
}

void InvulShield(Mesh& m) {
    // The bubble is 45% opaque and lets the badge show through; drawn after the shield it would
    // tint it.
    shapes::Circle(m, CENTRE, 0.32f, Color(0.62f, 0.85f, 0.95f, 0.45f), 40);
    Shield(m, {0.5f, 0.52f}, 0.2f, LIGHT);
}

void PowerShot(Mesh& m) {
    Arrow(m, {0.14f, 0.5f}, {0.88f, 0.5f}, 0.06f, LIGHT);
    shapes::Line(m, {0.12f, 0.66f}, {0.4f, 0.66f}, 0.035f, GOLD);
    shapes::Line(m, {0.12f, 0.34f}, {0.4f, 0.34f}, 0.035f, GOLD);
}

void Plain(Mesh& m) {
    shapes::Circle(m, CENTRE, 0.2f, LIGHT);
}

}  // namespace relic_glyphs
