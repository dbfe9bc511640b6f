/*
 * Gathers triangles in shared vertex and index arrays, with one batch for each run of indices that
 * use the same texture. An append calls Begin, pushes vertices and indices offset by the base it
 * returned, then calls Close to set the batch's count. ClipFrom works afterwards on the closed
 * batches: it rewrites the tail of the index array and refits the batches over it. Vertices that
 * the cut leaves unused stay in the array until Clear.
 */
#include "platform/draw_list.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

DrawList::DrawList() : DrawList(1 << 16) {}

DrawList::DrawList(size_t reserved) {
    vertices.reserve(reserved);
    indices.reserve(2 * reserved);
    // The default list of 65536 vertices gets room for 131072 indices and 256 batches.
    batches.reserve(reserved >= (1 << 16) ? 256 : 16);
}

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

int32_t DrawList::Begin(int texture) {
    // A continued batch keeps its firstIndex, so one draw covers both appends.
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back({texture, static_cast<int32_t>(indices.size()), 0});
    return static_cast<int32_t>(vertices.size());
}

void DrawList::Close() {
    // Counted from the batch's start rather than added up, so a continued batch includes its
    // earlier indices: start 6 and 18 indices give 12. Needs a Begin before it, as back() requires
    // a batch.
    batches.back().indexCount = static_cast<int32_t>(indices.size()) - batches.back().firstIndex;
}

namespace {
Vertex Between(const Vertex& a, const Vertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.color + (b.color + a.color * -1) * t,
            a.uv + (b.uv - a.uv) * t};
}
// One edge of the box: the side of `v` (>= 0 inside) for edge `e` (0 left, 1 right, 2 top, 3 bottom).
float Inside(const Vertex& v, int e, float left, float top, float right, float bottom) {
    switch (e) {
        case 0:
            return v.position.x - left;
        case 1:
            return right - v.position.x;
        case 2:
            return v.position.y - top;
        default:
            return bottom - v.position.y;
    }
}
}  // namespace

void DrawList::ClipFrom(size_t firstIndex, float left, float top, float right, float bottom) {
    if (firstIndex >= indices.size() || batches.empty()) return;
    // The tail is copied out because the loops below write the surviving indices over its old
    // place.
    clipScratch.assign(indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), indices.end());
    const int32_t oldEnd = static_cast<int32_t>(indices.size());
    indices.resize(firstIndex);
    // Finds the batch that holds firstIndex, which may have begun before it: with batches at 0 and
    // 12 and firstIndex 18, the one at 12 is taken and its first 6 indices stay uncut.
    size_t b = batches.size() - 1;
    while (b > 0 && batches[b].firstIndex > static_cast<int32_t>(firstIndex)) --b;
    for (; b < batches.size(); ++b) {
        Batch& batch = batches[b];
        // Both bounds use the old numbering, so they must be read before firstIndex is moved
        // below.
        const int32_t from = std::max<int32_t>(batch.firstIndex, static_cast<int32_t>(firstIndex));
        const int32_t to = std::min(batch.firstIndex + batch.indexCount, oldEnd);
        if (batch.firstIndex >= static_cast<int32_t>(firstIndex))
            batch.firstIndex = static_cast<int32_t>(indices.size());
        if (batch.texture >= FIRST_PICTURE) {
            // A picture's quad stays one upright quad: its corners and texture coordinates move in.
            for (int32_t q = from; q + 5 < to; q += 6) {
                const int32_t* quad = &clipScratch[static_cast<size_t>(q) - firstIndex];
                Vertex& a = vertices[static_cast<size_t>(quad[0])];
                Vertex& c = vertices[static_cast<size_t>(quad[2])];
                const float x0 = std::max(a.position.x, left), y0 = std::max(a.position.y, top);
                const float x1 = std::min(c.position.x, right), y1 = std::min(c.position.y, bottom);
                // Also drops pictures of zero width or height, so the divisions below never divide
                // by zero.
                if (x1 <= x0 || y1 <= y0) continue;
                const Vector2 size = c.position - a.position, uvSize = c.uv - a.uv;
                // A left edge at 15 on a picture from x 10 to 30 with u from 0 to 1 gives u = 5 /
                // 20 = 0.25. Both uv pairs are worked out before the corners are overwritten.
                const Vector2 uv0{a.uv.x + (x0 - a.position.x) / size.x * uvSize.x,
                                  a.uv.y + (y0 - a.position.y) / size.y * uvSize.y};
                const Vector2 uv1{a.uv.x + (x1 - a.position.x) / size.x * uvSize.x,
                                  a.uv.y + (y1 - a.position.y) / size.y * uvSize.y};
                Vertex& b1 = vertices[static_cast<size_t>(quad[1])];
                Vertex& d = vertices[static_cast<size_t>(quad[5])];
                // The corners are changed in place, so a picture must not share vertices with
                // another quad.
                a.position = {x0, y0};
                a.uv = uv0;
                b1.position = {x1, y0};
                b1.uv = {uv1.x, uv0.y};
                c.position = {x1, y1};
                c.uv = uv1;
                d.position = {x0, y1};
                d.uv = {uv0.x, uv1.y};
                indices.insert(indices.end(), quad, quad + 6);
            }
            batch.indexCount = static_cast<int32_t>(indices.size()) - batch.firstIndex;
            continue;
        }
        for (int32_t i = from; i + 2 < to; i += 3) {
            const int32_t* tri = &clipScratch[static_cast<size_t>(i) - firstIndex];
            std::array<Vertex, 9> poly{vertices[static_cast<size_t>(tri[0])],
                                       vertices[static_cast<size_t>(tri[1])],
                                       vertices[static_cast<size_t>(tri[2])]};
            // A triangle is gone when all its corners lie outside one same edge. One that misses
            // the box only diagonally passes this test and is cut down to nothing below.
            bool whole = true, gone = false;
            for (int e = 0; e < 4 && !gone; ++e) {
                int in = 0;
                for (int k = 0; k < 3; ++k)
                    in += Inside(poly[static_cast<size_t>(k)], e, left, top, right, bottom) >= 0;
                whole = whole && in == 3;
                gone = in == 0;
            }
            if (gone) continue;
            if (whole) {
                indices.insert(indices.end(), tri, tri + 3);
                continue;
            }
            // Sutherland-Hodgman against each edge in turn; a triangle cut by four edges has at most 7
            // corners.
            size_t count = 3;
            std::array<Vertex, 9> next;
            for (int e = 0; e < 4 && count > 0; ++e) {
                size_t n = 0;
                for (size_t k = 0; k < count; ++k) {
                    const Vertex& a = poly[k];
                    const Vertex& c = poly[(k + 1) % count];
                    const float da = Inside(a, e, left, top, right, bottom),
                                dc = Inside(c, e, left, top, right, bottom);
                    if (da >= 0) next[n++] = a;
                    // The signs differ here, so da - dc is never zero: da = 3 and dc = -1 put the
                    // new corner at 0.75 of the way from a to c.
                    if ((da >= 0) != (dc >= 0)) next[n++] = Between(a, c, da / (da - dc));
                }
                poly = next;
                count = n;
            }
            if (count < 3) continue;
            // Cut corners become new vertices, since other triangles may still use the old ones.
            const int32_t base = static_cast<int32_t>(vertices.size());
            for (size_t k = 0; k < count; ++k) vertices.push_back(poly[k]);
            // The cut shape is convex, so a fan from its first corner fills it: 5 corners make 3
            // triangles.
            for (size_t k = 1; k + 1 < count; ++k) {
                indices.push_back(base);
                indices.push_back(base + static_cast<int32_t>(k));
                indices.push_back(base + static_cast<int32_t>(k) + 1);
            }
        }
        batch.indexCount = static_cast<int32_t>(indices.size()) - batch.firstIndex;
    }
}

}  // namespace platform
