#pragma once
// Triangle meshes: what every drawable hands to the renderer. Positions are in the drawable's local units
// (world units for scene sprites, reference pixels for UI). Vertex colours carry tints and flashes.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace platform {

struct Vertex {
    Vector2 position;
    Color color;
    Vector2 uv;  // texture coordinates; unused by untextured shapes
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int32_t> indices;  // three per triangle, into `vertices`

    /// Empties the mesh but keeps its capacity (meshes are rebuilt every frame without allocating).
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Appends `other`, transformed by `offset` then tinted by `tint`.
    void Append(const Mesh& other, Vector2 offset = {}, Color tint = Color::White()) {
        auto base = static_cast<int32_t>(vertices.size());
        for (const auto& v : other.vertices) vertices.push_back({v.position + offset, v.color * tint, v.uv});
        for (auto i : other.indices) indices.push_back(base + i);
    }
};

}  // namespace platform
