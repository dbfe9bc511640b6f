/*
 * Turns a line of points into a strip of quads, with two vertices per point set off to either side
 * of the joint, appended to whatever the mesh already holds.
 */
#include "platform/ribbon.h"

#include <algorithm>

namespace platform {

void AppendRibbon(Mesh& mesh, std::span<const Vector2> points, std::span<const float> widths,
                  std::span<const Color> colors) {
    size_t n = points.size();
    if (n < 2 || widths.empty() || colors.empty()) return;
    // Lets several ribbons share one mesh.
    auto base = static_cast<int32_t>(mesh.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        Vector2 p = points[i];
        Vector2 dIn = i > 0 ? (p - points[i - 1]).Normalized() : Vector2{};
        Vector2 dOut = i + 1 < n ? (points[i + 1] - p).Normalized() : Vector2{};
        Vector2 dir = (dIn + dOut).Normalized();
        // Opposite directions cancel out where the line doubles back; the outgoing one then
        // decides.
        if (dir.SqrMagnitude() == 0) dir = i + 1 < n ? dOut : dIn;
        if (dir.SqrMagnitude() == 0) dir = {1, 0};  // coincident points: any side will do
        Vector2 normal{-dir.y, dir.x};
        Vector2 ref = dOut.SqrMagnitude() > 0 ? dOut : dIn;
        float miter = ref.SqrMagnitude() > 0 ? Vector2::Dot(normal, Vector2{-ref.y, ref.x}) : 1.0f;
        // Dividing by the miter keeps the stroke's width through a bend: a right-angle turn gives
        // 0.707, so the joint widens 1.41 times. The floor of 0.4 caps this at 2.5 times.
        float half = widths[std::min(i, widths.size() - 1)] * 0.5f / std::max(miter, 0.4f);
        Color c = colors[std::min(i, colors.size() - 1)];
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        mesh.vertices.push_back({p - normal * half, c, {v, 0}});
        mesh.vertices.push_back({p + normal * half, c, {v, 1}});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        int32_t a = base + static_cast<int32_t>(2 * i), b = a + 2;
        mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
}

}  // namespace platform
