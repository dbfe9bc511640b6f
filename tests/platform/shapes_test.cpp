/*
 * Draws each shape into a mesh and compares the summed area of its triangles with the area known
 * from geometry.
 */
#include "platform/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
// Each triangle adds half its absolute cross product, so winding does not matter and overlapping
// triangles raise the sum instead of cancelling.
float MeshArea(const Mesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                r = m.vertices[m.indices[i + 2]].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
    }
    return a;
}
}  // namespace

// Triangulated area equals the outline's area for convex, concave and clockwise outlines.
TEST(Shapes, PolygonTriangulationCoversExactArea) {
    struct Case {
        std::vector<Vector2> pts;
        float area;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2.0f},
        {{{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 2.0f},                                  // clockwise
        {{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 7.0f},  // a U shape
    };
    for (const auto& c : cases) {
        Mesh m;
        shapes::Polygon(m, c.pts, Color::White());
        // An outline of n points gives n - 2 triangles: the U has 8 points, so 6 triangles and 18
        // indices.
        EXPECT_EQ(m.indices.size(), (c.pts.size() - 2) * 3);
        EXPECT_NEAR(MeshArea(m), c.area, 1e-4f);
    }
}

TEST(Shapes, CurvedShapesApproachTheirArea) {
    Mesh m;
    shapes::Circle(m, {1, 1}, 2.0f, Color::White(), 64);
    EXPECT_NEAR(MeshArea(m), PI * 4.0f, 0.1f);
    m.Clear();
    shapes::Capsule(m, {0, 0}, {4, 0}, 1.0f, Color::White(), 32);
    // A 4 by 2 rectangle plus two half circles of radius 1.
    EXPECT_NEAR(MeshArea(m), 8.0f + PI, 0.05f);
    m.Clear();
    shapes::RoundedRect(m, {0, 0}, {4, 2}, 0.0f, Color::White());
    EXPECT_NEAR(MeshArea(m), 8.0f, 1e-4f);
}
