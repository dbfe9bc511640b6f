#include "platform/mesh_snapshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "platform/log.h"

namespace platform {
namespace {
Uint8 Channel(float v) {
    return static_cast<Uint8>(mathf::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

bool SaveMeshPng(const Mesh& mesh, Vector2 viewMin, Vector2 viewMax, int width, int height, Color background,
                 const std::string& path) {
    if (width <= 0 || height <= 0 || !(viewMax.x > viewMin.x) || !(viewMax.y > viewMin.y)) {
        log::Error("SaveMeshPng: empty view or image size for '{}'", path);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::Error("SaveMeshPng: no surface: {}", SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log::Error("SaveMeshPng: no software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Channel(background.r), Channel(background.g), Channel(background.b),
                           Channel(background.a));
    SDL_RenderClear(renderer);

    float sx = static_cast<float>(width) / (viewMax.x - viewMin.x);
    float sy = static_cast<float>(height) / (viewMax.y - viewMin.y);
    std::vector<SDL_Vertex> verts;
    verts.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices) {
        SDL_Vertex sv;
        sv.position = {(v.position.x - viewMin.x) * sx,
                       (viewMax.y - v.position.y) * sy};  // image y runs down
        sv.color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        sv.tex_coord = {v.uv.x, v.uv.y};
        verts.push_back(sv);
    }
    // Out-of-range indices would make SDL refuse the whole batch; drop just those triangles.
    std::vector<int> indices;
    indices.reserve(mesh.indices.size());
    auto n = static_cast<int32_t>(mesh.vertices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(), {a, b, c});
    }
    bool ok = true;
    if (!indices.empty() &&
        SDL_RenderGeometry(renderer, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0) {
        log::Error("SaveMeshPng: drawing failed: {}", SDL_GetError());
        ok = false;
    }
    SDL_RenderPresent(renderer);
    if (ok && IMG_SavePNG(surface, path.c_str()) != 0) {
        log::Error("SaveMeshPng: could not write '{}': {}", path, IMG_GetError());
        ok = false;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
