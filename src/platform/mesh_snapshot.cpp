/*
 * Validates the request, filters the index list, then maps world positions to pixels as the mesh
 * enters a draw list, which an offscreen Graphics draws and saves.
 */
#include "platform/mesh_snapshot.h"

#include "platform/graphics.h"
#include "platform/log.h"

namespace platform {

bool SaveMeshPng(const Mesh& mesh, Vector2 viewMin, Vector2 viewMax, int width, int height, Color background,
                 const std::string& path) {
    // The negated comparisons also reject NaN bounds, which a plain `<=` would let through.
    if (width <= 0 || height <= 0 || !(viewMax.x > viewMin.x) || !(viewMax.y > viewMin.y)) {
        log::Error("SaveMeshPng: empty view or image size for '{}'", path);
        return false;
    }
    auto graphics = Graphics::Offscreen(width, height);
    if (!graphics) return false;
    graphics->Clear(background);
    // Out-of-range indices would make the renderer refuse the whole batch; drop just those triangles.
    Mesh valid;
    valid.vertices = mesh.vertices;
    auto n = static_cast<int32_t>(mesh.vertices.size());
    // An incomplete trailing triple is ignored.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        valid.indices.insert(valid.indices.end(), {a, b, c});
    }
    float sx = static_cast<float>(width) / (viewMax.x - viewMin.x);
    float sy = static_cast<float>(height) / (viewMax.y - viewMin.y);
    DrawList list;
    list.AddMesh(valid, Color::White(), [&](Vector2 p) {
        // With a view from y = 0 to 10 and height 100, sy is 10: world y = 10 lands on row 0 and y
        // = 0 on row 100.
        return Vector2{(p.x - viewMin.x) * sx, (viewMax.y - p.y) * sy};  // image y runs down
    });
    graphics->Draw(list);
    return graphics->SavePng(path);
}

}  // namespace platform
