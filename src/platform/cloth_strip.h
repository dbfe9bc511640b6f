#pragma once
// The cloak: a small verlet cloth of `columns` × `rows` cells whose top edge is pinned to anchor points
// that the wearer moves. Gravity, a little wind and drag, and a few constraint passes per step; drawn as
// a quad mesh whose lower rows are shaded darker and whose folds darken where the cloth bunches up.
#include <array>

#include "platform/mesh.h"

namespace platform {

struct ClothSettings {
    int columns = 4;            // cells across (1..MAX_COLUMNS)
    int rows = 5;               // cells down (1..MAX_ROWS)
    float width = 0.6f;         // rest width of the top edge, world units
    float length = 0.9f;        // rest length from top to hem
    float flare = 0.4f;         // the hem is this much wider than the top edge at rest (0.4 = 40 %)
    Vector2 gravity{0, -9.8f};  // world units per second squared
    Vector2 wind{-1.2f, 0};     // steady push; a slow sway is added on top
    float windSway = 0.5f;      // size of the sway, as a fraction of `wind`
    float drag = 0.04f;         // share of velocity lost per step (verlet damping)
    int iterations = 4;         // constraint passes per step
    float shapeMemory = 0.01f;  // share of the way back to the resting hang taken each step: unfolds tangles
    float teleportDistance = 0.5f;  // a top-edge jump longer than this carries the whole cloth along
    Color color = Color::Hex(0x9C2A2A);
    Color trimColor = Color::Clear();  // a band along the hem; transparent for none
    float bottomShade = 0.55f;         // colour factor at the hem (1 = no shading)
};

class ClothStrip {
  public:
    static constexpr int MAX_COLUMNS = 8;
    static constexpr int MAX_ROWS = 10;
    static constexpr float MAX_STEP = 1.0f / 30;  // longer steps are split so the cloth stays stable

    explicit ClothStrip(const ClothSettings& settings = {});

    /// Pins the top edge on the line from `left` to `right` (world units), spread evenly.
    void SetTopEdge(Vector2 left, Vector2 right);
    /// Puts the whole cloth at rest hanging from the current top edge (after a teleport).
    void Reset();
    /// Advances the simulation by `dt` seconds (split into steps of at most MAX_STEP).
    void Step(float dt);
    /// Appends the cloth quads (and the hem band) to `mesh`.
    void BuildMesh(Mesh& mesh) const;

    void SetColor(Color c) { settings.color = c; }
    const ClothSettings& GetSettings() const { return settings; }
    int Columns() const { return cols; }
    int Rows() const { return rows; }
    /// Current position of grid point (column 0..Columns(), row 0..Rows(); row 0 is the pinned edge).
    Vector2 PointAt(int column, int row) const { return pos[row][column]; }
    /// Times the simulation went unstable and was put back at rest (a non-finite or runaway point).
    int RecoveryCount() const { return recoveries; }

  private:
    void SubStep(float dt);
    Vector2 RestPosition(int row, int column) const;
    void Satisfy();
    bool Healthy() const;

    ClothSettings settings;
    int cols = 4, rows = 5;
    float RestX(int row) const {
        return restX * (1 + flare * static_cast<float>(row) / static_cast<float>(rows));
    }
    /// Rest length from point (column, row − 1) to (column, row): outer columns lean out with the flare.
    float RestY(int row, int column) const;

    float restX = 0.15f, restY = 0.18f, flare = 0.4f;
    std::array<std::array<Vector2, MAX_COLUMNS + 1>, MAX_ROWS + 1> pos{}, prev{};
    std::array<Vector2, MAX_COLUMNS + 1> pins{};
    bool pinsSet = false;
    float clock = 0;
    int recoveries = 0;
};

}  // namespace platform
