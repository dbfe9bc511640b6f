#pragma once
// Test helper: rasterises Meshes into a PNG with SDL's software renderer, for looking at procedural art
// and effect frames headlessly.
#include <memory>
#include <string>

#include "platform/mesh.h"

struct SDL_Surface;
struct SDL_Renderer;

class MeshCanvas {
  public:
    MeshCanvas(int width, int height, platform::Color background);
    ~MeshCanvas();
    MeshCanvas(const MeshCanvas&) = delete;
    MeshCanvas& operator=(const MeshCanvas&) = delete;

    /// Draws `mesh`, mapping the world rectangle [worldMin, worldMax] (y up) onto the pixel rectangle at
    /// (x, y) of size w × h (y down, from the top-left).
    void Draw(const platform::Mesh& mesh, platform::Vector2 worldMin, platform::Vector2 worldMax, int x,
              int y, int w, int h);
    /// Fills a pixel rectangle (cell backgrounds).
    void Fill(int x, int y, int w, int h, platform::Color color);
    /// Writes the picture; false (with the SDL error printed) on failure.
    bool Save(const std::string& path);
    bool Ok() const { return renderer != nullptr; }

  private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};
