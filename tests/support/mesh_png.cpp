#include "support/mesh_png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

namespace {
Uint8 Byte(float v) {
    return static_cast<Uint8>(platform::mathf::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

MeshCanvas::MeshCanvas(int width, int height, platform::Color bg) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a));
    SDL_RenderClear(renderer);
}

MeshCanvas::~MeshCanvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

void MeshCanvas::Fill(int x, int y, int w, int h, platform::Color c) {
    if (!renderer) return;
    SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_Rect r{x, y, w, h};
    SDL_RenderFillRect(renderer, &r);
}

void MeshCanvas::Draw(const platform::Mesh& mesh, platform::Vector2 lo, platform::Vector2 hi, int x, int y,
                      int w, int h) {
    if (!renderer || mesh.vertices.empty()) return;
    std::vector<SDL_Vertex> verts;
    verts.reserve(mesh.vertices.size());
    float sx = w / (hi.x - lo.x), sy = h / (hi.y - lo.y);
    for (const auto& v : mesh.vertices) {
        SDL_Vertex s;
        s.position = {x + (v.position.x - lo.x) * sx, y + (hi.y - v.position.y) * sy};
        s.color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
        s.tex_coord = {v.uv.x, v.uv.y};
        verts.push_back(s);
    }
    SDL_RenderGeometry(renderer, nullptr, verts.data(), static_cast<int>(verts.size()), mesh.indices.data(),
                       static_cast<int>(mesh.indices.size()));
}

bool MeshCanvas::Save(const std::string& path) {
    if (!renderer) return false;
    SDL_RenderPresent(renderer);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}
