#pragma once
// Test helper: lays meshes out on one picture and writes it as a PNG through the game's own off-screen
// renderer, for looking at procedural art and effect frames headlessly.
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/mesh.h"

class MeshCanvas {
  public:
    MeshCanvas(int width, int height, platform::Color background);

    /// Draws `mesh`, mapping the world rectangle [worldMin, worldMax] (y up) onto the pixel rectangle at
    /// (x, y) of size w × h (y down, from the top-left).
    void Draw(const platform::Mesh& mesh, platform::Vector2 worldMin, platform::Vector2 worldMax, int x,
              int y, int w, int h);
    /// Fills a pixel rectangle (cell backgrounds).
    void Fill(int x, int y, int w, int h, platform::Color color);
    /// Writes the picture; false (and logged) on failure.
    bool Save(const std::string& path);
    bool Ok() const { return graphics != nullptr; }

  private:
    std::unique_ptr<platform::Graphics> graphics;
    platform::DrawList list;
};
