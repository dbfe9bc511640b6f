/*
 * Collects fills and meshes in one draw list and renders them only on saving, so a picture needs
 * its drawing calls first.
 */
#include "support/mesh_png.h"

#include "platform/shapes.h"

using namespace platform;

MeshCanvas::MeshCanvas(int width, int height, Color background)
    : graphics(Graphics::Offscreen(width, height)) {
    if (graphics) graphics->Clear(background);
}

void MeshCanvas::Fill(int x, int y, int w, int h, Color color) {
    Mesh rect;
    shapes::GradientRect(rect, {static_cast<float>(x), static_cast<float>(y)},
                         {static_cast<float>(x + w), static_cast<float>(y + h)}, color, color);
    list.AddMesh(rect, Color::White(), [](Vector2 p) { return p; });
}

void MeshCanvas::Draw(const Mesh& mesh, Vector2 lo, Vector2 hi, int x, int y, int w, int h) {
    if (mesh.vertices.empty()) return;
    // The world corners must differ on both axes, as their differences are divisors. The y axis
    // flips: hi.y lands on row y, lo.y on y + h.
    float sx = w / (hi.x - lo.x), sy = h / (hi.y - lo.y);
    list.AddMesh(mesh, Color::White(), [&](Vector2 p) {
        return Vector2{x + (p.x - lo.x) * sx, y + (hi.y - p.y) * sy};
    });
}

bool MeshCanvas::Save(const std::string& path) {
    if (!graphics) return false;
    graphics->Draw(list);
    return graphics->SavePng(path);
}
