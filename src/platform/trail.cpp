/*
 * Keeps a moving point's recent positions in a ring buffer and turns them into a ribbon whose
 * width and colour follow each position's age. SetPosition adds at the new end, Step ages the
 * points and drops them from the old end, and BuildMesh reads the buffer without changing it. They
 * share `start` and `count`, and rely on the points lying in order from oldest to newest.
 */
#include "platform/trail.h"

#include <cmath>

#include "platform/random.h"
#include "platform/ribbon.h"

namespace platform {

void Trail::SetEmitting(bool on) {
    if (on && !emitting) hasHead = false;  // a fresh start must not connect to where it stopped
    emitting = on;
}

void Trail::SetPosition(Vector2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!emitting) {
        head = p;
        return;
    }
    // Also taken when all points have aged out while emitting: the trail then begins at `p`, with
    // no segment back to the old head.
    if (!hasHead || count == 0) {
        hasHead = true;
        head = p;
        Clear();
        points[0] = {p, 0};
        count = 1;
        return;
    }
    head = p;
    const Point& last = At(count - 1);
    if ((p - last.position).SqrMagnitude() < settings.minVertexDistance * settings.minVertexDistance) return;
    Vector2 recorded = p;
    if (settings.jitter > 0) {
        Vector2 d = (p - last.position).Normalized();
        // Shifts at right angles to the travel: direction (1, 0) gives the sideways vector (0, 1).
        // The live head stays unshifted.
        recorded += Vector2{-d.y, d.x} * EffectRandom::Range(-settings.jitter, settings.jitter);
    }
    if (count == CAPACITY) {
        // Gives up the oldest slot: start 0 and count 48 become 1 and 47, so the write below lands
        // in slot 48 % 48 = 0.
        start = (start + 1) % CAPACITY;
        --count;
    }
    points[(start + count) % CAPACITY] = {recorded, 0};
    ++count;
}

void Trail::Step(float dt) {
    // Written this way round so that a NaN step is refused too; it would spoil every age.
    if (!(dt > 0)) return;
    for (int i = 0; i < count; ++i) points[(start + i) % CAPACITY].age += dt;
    // All points age by the same `dt`, so the oldest is always first and the loop can stop at the
    // first one still young enough.
    while (count > 0 && At(0).age >= settings.time) {
        start = (start + 1) % CAPACITY;
        --count;
    }
}

void Trail::Clear() {
    start = 0;
    count = 0;
}

void Trail::BuildMesh(Mesh& mesh) const {
    if (!IsVisible() || settings.time <= 0) return;
    // Head first: the live head while emitting, then recorded positions from newest to oldest.
    std::array<Vector2, CAPACITY + 1> pts;
    std::array<float, CAPACITY + 1> widths;
    std::array<Color, CAPACITY + 1> colors;
    int n = 0;
    auto add = [&](Vector2 p, float age) {
        // With a time of 0.18, an age of 0.09 gives t = 0.5, and widths 0.08 to 0.01 then give
        // 0.045.
        float t = mathf::Clamp01(age / settings.time);
        pts[n] = p;
        widths[n] = mathf::LerpUnclamped(settings.widthStart, settings.widthEnd, t);
        colors[n] = settings.color.Evaluate(t);
        ++n;
    };
    // Leaves out a head within 0.0001 units of the newest point, which would add a segment of
    // almost no length.
    if (emitting && (head - At(count - 1).position).SqrMagnitude() > 1e-8f) add(head, 0);
    for (int i = count - 1; i >= 0; --i) add(At(i).position, At(i).age);
    if (n < 2) return;
    AppendRibbon(mesh, std::span(pts.data(), n), std::span(widths.data(), n), std::span(colors.data(), n));
}

namespace trail_presets {

TrailSettings ArrowNormal() {
    TrailSettings s;
    s.time = 0.18f;
    s.widthStart = 0.08f;
    s.widthEnd = 0.01f;
    s.color = Gradient({{Color::White(), 0}, {Color::Hex(0xB8CCDD), 1}}, {{0.85f, 0}, {0, 1}});
    return s;
}

TrailSettings Fire() {
    TrailSettings s;
    s.time = 0.3f;
    s.widthStart = 0.16f;
    s.widthEnd = 0.03f;
    s.jitter = 0.025f;
    s.color = Gradient({{Color::Hex(0xFFF2A0), 0}, {Color::Hex(0xFF8A1E), 0.35f}, {Color::Hex(0xB3220E), 1}},
                       {{1, 0}, {0.8f, 0.5f}, {0, 1}});
    return s;
}

TrailSettings Frost() {
    TrailSettings s;
    s.time = 0.3f;
    s.widthStart = 0.13f;
    s.widthEnd = 0.02f;
    s.color = Gradient({{Color::White(), 0}, {Color::Hex(0x8FE3FF), 0.3f}, {Color::Hex(0x2F7BD8), 1}},
                       {{0.95f, 0}, {0.6f, 0.6f}, {0, 1}});
    return s;
}

TrailSettings FrostFire() {
    TrailSettings s;
    s.time = 0.34f;
    s.widthStart = 0.17f;
    s.widthEnd = 0.03f;
    s.jitter = 0.02f;
    s.color = Gradient({{Color::Hex(0xFFF4C8), 0},
                        {Color::Hex(0xFF7A2A), 0.3f},
                        {Color::Hex(0x6FD6FF), 0.65f},
                        {Color::Hex(0x2F5FD8), 1}},
                       {{1, 0}, {0.75f, 0.6f}, {0, 1}});
    return s;
}

TrailSettings Lightning() {
    TrailSettings s;
    s.time = 0.22f;
    s.minVertexDistance = 0.08f;
    s.widthStart = 0.09f;
    s.widthEnd = 0.02f;
    s.jitter = 0.06f;
    s.color = Gradient({{Color::White(), 0}, {Color::Hex(0x9FD8FF), 0.25f}, {Color::Hex(0x7A5CFF), 1}},
                       {{1, 0}, {0, 1}});
    return s;
}

}  // namespace trail_presets

}  // namespace platform
