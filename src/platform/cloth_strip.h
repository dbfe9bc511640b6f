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
    Vector2 gravity{0, -9.8f};  // world units per second squared
    Vector2 wind{-0.6f, 0};     // steady push; a slow sway is added on top
    float windSway = 0.5f;      // size of the sway, as a fraction of `wind`
    float drag = 0.04f;         // share of velocity lost per step (verlet damping)
    int iterations = 4;         // constraint passes per step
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
    void Satisfy();
    bool Healthy() const;

    ClothSettings settings;
    int cols = 4, rows = 5;
    float restX = 0.15f, restY = 0.18f;
    std::array<std::array<Vector2, MAX_COLUMNS + 1>, MAX_ROWS + 1> pos{}, prev{};
    std::array<Vector2, MAX_COLUMNS + 1> pins{};
    float clock = 0;
    int recoveries = 0;
};

}  // namespace platform
