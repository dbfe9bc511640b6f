/*
 * Turns shape parameters into indexed triangles appended to a mesh the caller owns. Free outlines
 * go through Polygon, which pushes the points and hands them to EarClip; round and star shapes
 * share Fan; rings, strokes and gradient rectangles write their own strips. Indices count from the
 * start of the whole mesh, so shapes can follow one another in it, and Transform then moves
 * vertices that are already there.
 */
#include "platform/shapes.h"

#include <vector>

namespace platform::shapes {
namespace {

int32_t Push(Mesh& mesh, Vector2 p, Color c) {
    mesh.vertices.push_back({p, c, {}});
    return static_cast<int32_t>(mesh.vertices.size() - 1);
}

void Tri(Mesh& mesh, int32_t a, int32_t b, int32_t c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// Shoelace sum over the edges from j to i, where j starts at the last point to close the outline.
// Counterclockwise (y up) is positive: a unit square gives 1, listed backwards -1.
float SignedArea(std::span<const Vector2> pts) {
    float area = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return area * 0.5f;
}

float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counterclockwise. A point on an edge counts as inside, so a cut that would touch
// another vertex is refused.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// A per-thread buffer for outlines built on the way to a mesh: cleared on every use, its capacity kept, so
// shapes rebuilt every frame (the UI's rounded panels) do not allocate. One buffer per type: no shape
// that fills one calls another that fills the same.
template <typename T>
std::vector<T>& Scratch() {
    thread_local std::vector<T> buffer;
    buffer.clear();
    return buffer;
}

// Ear clipping on the vertices already pushed at `base`; `pts` is the same outline. O(n^2), fine for art.
void EarClip(Mesh& mesh, int32_t base, std::span<const Vector2> pts) {
    // The caller's points may live in the Vector2 scratch buffer, so this buffer must stay of
    // another type or clearing it would wipe them.
    std::vector<int32_t>& idx = Scratch<int32_t>();
    idx.resize(pts.size());
    bool ccw = SignedArea(pts) > 0;
    // Lists the corners counterclockwise whatever the input winding, since both tests below depend
    // on it. A clockwise square becomes 3, 2, 1, 0.
    for (size_t i = 0; i < pts.size(); ++i) idx[i] = static_cast<int32_t>(ccw ? i : pts.size() - 1 - i);
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < pts.size() * pts.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool inside = false;
            for (int32_t o : idx) {
                if (o == ia || o == ib || o == ic) continue;
                if (InTriangle(pts[o], a, b, c)) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            Tri(mesh, base + ia, base + ib, base + ic);
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: fall back to a fan below
    }
    // After normal clipping three corners remain and this adds the last triangle, which makes n -
    // 2 for n points.
    for (size_t i = 1; i + 1 < idx.size(); ++i) Tri(mesh, base + idx[0], base + idx[i], base + idx[i + 1]);
}

// `pointAt` maps degrees, from 0 up to but not including 360, to a rim point. The last triangle
// wraps to the first rim vertex, so 24 segments take 25 vertices and 24 triangles.
void Fan(Mesh& mesh, Vector2 center, Color color, int segments, auto&& pointAt) {
    int32_t c = Push(mesh, center, color);
    int32_t first = static_cast<int32_t>(mesh.vertices.size());
    for (int i = 0; i < segments; ++i) Push(mesh, pointAt(static_cast<float>(i) / segments * 360.0f), color);
    for (int i = 0; i < segments; ++i) Tri(mesh, c, first + i, first + (i + 1) % segments);
}

}  // namespace

void Polygon(Mesh& mesh, std::span<const Vector2> points, Color color) {
    if (points.size() < 3) return;
    auto base = static_cast<int32_t>(mesh.vertices.size());
    for (auto p : points) Push(mesh, p, color);
    EarClip(mesh, base, points);
}

void PolygonGradient(Mesh& mesh, std::span<const Vector2> points, Vector2 start, Color from, Vector2 end,
                     Color to) {
    if (points.size() < 3) return;
    auto base = static_cast<int32_t>(mesh.vertices.size());
    Vector2 axis = end - start;
    float len2 = axis.SqrMagnitude();
    for (auto p : points) {
        // The point's projection as a fraction of the axis, held to 0..1 so points past an end
        // take that end's colour. From (0,0) to (0,10), a point at y = 4 gets 0.4. A zero-length
        // axis, which would divide by zero, yields `from` throughout.
        float t = len2 > 0 ? mathf::Clamp01(Vector2::Dot(p - start, axis) / len2) : 0.0f;
        Push(mesh, p, Color::Lerp(from, to, t));
    }
    EarClip(mesh, base, points);
}

void Circle(Mesh& mesh, Vector2 center, float radius, Color color, int segments) {
    Ellipse(mesh, center, radius, radius, 0, color, segments);
}

// The lobes sit half a size to each side with radius 0.55, so they overlap in the middle and reach
// 1.05 sizes outwards. The triangle below them is listed clockwise, which Polygon accepts.
void Heart(Mesh& mesh, Vector2 center, float size, Color color) {
    Circle(mesh, center + Vector2{-size * 0.5f, size * 0.25f}, size * 0.55f, color);
    Circle(mesh, center + Vector2{size * 0.5f, size * 0.25f}, size * 0.55f, color);
    const Vector2 tip[] = {center + Vector2{-size * 1.02f, size * 0.05f},
                           center + Vector2{size * 1.02f, size * 0.05f}, center + Vector2{0, -size * 1.1f}};
    Polygon(mesh, tip, color);
}

void Ellipse(Mesh& mesh, Vector2 center, float rx, float ry, float degrees, Color color, int segments) {
    segments = std::max(segments, 3);
    Fan(mesh, center, color, segments, [&](float a) {
        return center + Vector2{std::cos(a * DEG2RAD) * rx, std::sin(a * DEG2RAD) * ry}.Rotated(degrees);
    });
}

void Ring(Mesh& mesh, Vector2 center, float innerRadius, float outerRadius, Color color, float fromDeg,
          float sweepDeg, int segments) {
    segments = std::max(segments, 3);
    bool full = sweepDeg >= 360.0f;
    // A full ring reuses its first vertex pair to close, while an arc needs one pair more: 32
    // segments take 32 pairs or 33. With 33 the modulo below never wraps.
    int n = full ? segments : segments + 1;
    auto base = static_cast<int32_t>(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        float a = fromDeg + sweepDeg * static_cast<float>(i) / segments;
        Vector2 d = Vector2::FromAngle(a);
        Push(mesh, center + d * innerRadius, color);
        Push(mesh, center + d * outerRadius, color);
    }
    for (int i = 0; i < segments; ++i) {
        int32_t a = base + 2 * i, b = base + 2 * ((i + 1) % n);
        Tri(mesh, a, a + 1, b + 1);
        Tri(mesh, a, b + 1, b);
    }
}

void Capsule(Mesh& mesh, Vector2 a, Vector2 b, float radius, Color color, int segments) {
    TaperedCapsule(mesh, a, b, radius, radius, color, segments);
}

void TaperedCapsule(Mesh& mesh, Vector2 a, Vector2 b, float ra, float rb, Color color, int segments) {
    Vector2 d = b - a;
    float ang = d.SqrMagnitude() > 0 ? std::atan2(d.y, d.x) * RAD2DEG : 0.0f;
    std::vector<Vector2>& pts = Scratch<Vector2>();
    pts.reserve(2 * static_cast<size_t>(segments) + 2);
    for (int i = 0; i <= segments; ++i)  // cap around b: from -90 to +90
        pts.push_back(b + Vector2::FromAngle(ang - 90 + 180.0f * i / segments) * rb);
    for (int i = 0; i <= segments; ++i)  // cap around a: from +90 to +270
        pts.push_back(a + Vector2::FromAngle(ang + 90 + 180.0f * i / segments) * ra);
    Polygon(mesh, pts, color);
}

void RoundedRect(Mesh& mesh, Vector2 min, Vector2 max, float radius, Color color, int segmentsPerCorner) {
    // Limits the radius to half the shorter side so opposite corners cannot cross: a 10 by 4
    // rectangle asked for 5 gets 2. A result of zero or less gives sharp corners.
    radius = std::min({radius, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
    if (radius <= 0) {
        Vector2 pts[] = {min, {max.x, min.y}, max, {min.x, max.y}};
        Polygon(mesh, pts, color);
        return;
    }
    std::vector<Vector2>& pts = Scratch<Vector2>();
    // The centres run counterclockwise from the corner at max.x, min.y, in step with arcs that
    // start at -90 degrees and advance 90 per corner. Changing one order without the other would
    // twist the outline.
    const Vector2 centers[] = {{max.x - radius, min.y + radius},
                               {max.x - radius, max.y - radius},
                               {min.x + radius, max.y - radius},
                               {min.x + radius, min.y + radius}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= segmentsPerCorner; ++i)
            pts.push_back(centers[c] +
                          Vector2::FromAngle(-90.0f + 90.0f * c + 90.0f * i / segmentsPerCorner) * radius);
    Polygon(mesh, pts, color);
}

void GradientRect(Mesh& mesh, Vector2 min, Vector2 max, Color bottom, Color top) {
    int32_t a = Push(mesh, min, bottom), b = Push(mesh, {max.x, min.y}, bottom);
    int32_t c = Push(mesh, max, top), d = Push(mesh, {min.x, max.y}, top);
    Tri(mesh, a, b, c);
    Tri(mesh, a, c, d);
}

void Line(Mesh& mesh, Vector2 a, Vector2 b, float width, Color color) {
    Vector2 n = (b - a).Normalized();
    Vector2 side{-n.y * width * 0.5f, n.x * width * 0.5f};
    int32_t i0 = Push(mesh, a - side, color), i1 = Push(mesh, b - side, color);
    int32_t i2 = Push(mesh, b + side, color), i3 = Push(mesh, a + side, color);
    Tri(mesh, i0, i1, i2);
    Tri(mesh, i0, i2, i3);
}

void Polyline(Mesh& mesh, std::span<const Vector2> points, float width, Color color, bool closed) {
    size_t n = points.size();
    if (n < 2) return;
    auto base = static_cast<int32_t>(mesh.vertices.size());
    float half = width * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 p = points[i];
        Vector2 dIn = hasPrev ? (p - points[(i + n - 1) % n]).Normalized() : Vector2{};
        Vector2 dOut = hasNext ? (points[(i + 1) % n] - p).Normalized() : Vector2{};
        Vector2 dir = (dIn + dOut).Normalized();
        // A turn straight back makes the two directions cancel and leaves no average, so one of
        // them is used alone.
        if (dir.SqrMagnitude() == 0) dir = hasNext ? dOut : dIn;
        Vector2 normal{-dir.y, dir.x};
        Vector2 ref = hasNext ? dOut : dIn;
        // The offset follows the averaged normal, so at a bend it must exceed half the width for
        // the stroke to keep its thickness. A right-angle turn gives about 0.707 here and 1.41
        // half widths below; the 0.35 floor stops sharper turns at about 2.86.
        float miter = Vector2::Dot(normal, Vector2{-ref.y, ref.x});
        float len = half / std::max(miter, 0.35f);  // cap sharp joints
        Push(mesh, p - normal * len, color);
        Push(mesh, p + normal * len, color);
    }
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        int32_t a = base + static_cast<int32_t>(2 * i), b = base + static_cast<int32_t>(2 * ((i + 1) % n));
        Tri(mesh, a, b, b + 1);
        Tri(mesh, a, b + 1, a + 1);
    }
}

void Star(Mesh& mesh, Vector2 center, float outer, float inner, int points, Color color, float degrees) {
    points = std::max(points, 2);
    Fan(mesh, center, color, points * 2, [&](float a) {
        // Gets the rim index back from the angle, rounding because the float may land just beside
        // a whole number. With 5 points, 0 degrees is index 0 (outer) and 36 degrees is index 1
        // (inner).
        int i = static_cast<int>(std::lround(a / 360.0f * points * 2));
        return center + Vector2::FromAngle(degrees + a) * ((i % 2 == 0) ? outer : inner);
    });
}

// To place one shape, note the vertex count before adding it and pass that as `first`. Scaling is
// about the origin: without rotation, (1,1) scaled by (2,3) and moved by (5,0) ends at (7,3).
void Transform(Mesh& mesh, size_t first, Vector2 translate, float degrees, Vector2 scale) {
    for (size_t i = first; i < mesh.vertices.size(); ++i) {
        Vector2& p = mesh.vertices[i].position;
        p = Vector2{p.x * scale.x, p.y * scale.y}.Rotated(degrees) + translate;
    }
}

}  // namespace platform::shapes
