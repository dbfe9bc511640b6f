#pragma once
// The triangles of a frame: screen-space vertices and indices in drawing order, in batches by texture.
// The UI and the scene append to one each frame; Graphics draws it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mesh.h"

namespace platform {

/// Screen-space triangles (pixels, origin top-left) in drawing order, split where the texture changes.
class DrawList {
  public:
    static constexpr int NO_TEXTURE = -1;
    /// Batches from this texture on copy cached pictures: each quad of such a batch is one picture.
    static constexpr int FIRST_PICTURE = 1;
    struct Batch {
        int texture;
        int32_t firstIndex;
        int32_t indexCount;
    };
    std::vector<Vertex> vertices;
    std::vector<int32_t> indices;
    std::vector<Batch> batches;

    DrawList();
    /// A list that reserves room for `vertices` vertices (twice as many indices) up front.
    explicit DrawList(size_t vertices);
    void Clear();
    /// Starts (or continues) a batch drawing with `texture`; returns the base vertex index.
    int32_t Begin(int texture);
    void Close();  // ends the current batch's index range
    /// Cuts the triangles from index `firstIndex` on (those appended since) to the upright box from
    /// (left, top) to (right, bottom) in pixels: what lies outside is dropped and what crosses its edges is
    /// cut along them (colours and texture coordinates follow the cut).
    void ClipFrom(size_t firstIndex, float left, float top, float right, float bottom);
    /// Appends a mesh whose positions were already transformed by `toScreen`.
    template <typename F>
    void AddMesh(const Mesh& mesh, Color tint, F&& toScreen) {
        int32_t base = Begin(NO_TEXTURE);
        for (const auto& v : mesh.vertices) vertices.push_back({toScreen(v.position), v.color * tint, v.uv});
        for (auto i : mesh.indices) indices.push_back(base + i);
        Close();
    }

  private:
    std::vector<int32_t> clipScratch;  // the indices being cut; keeps its capacity
};

}  // namespace platform
