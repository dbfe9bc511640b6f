#include "platform/cloth_strip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"

using namespace platform;

namespace {
void ExpectSane(const ClothStrip& cloth, float reach) {
    for (int r = 0; r <= cloth.Rows(); ++r)
        for (int c = 0; c <= cloth.Columns(); ++c) {
            Vector2 p = cloth.PointAt(c, r);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            ASSERT_LT((p - cloth.PointAt(c, 0)).Magnitude(), reach);
        }
}
}  // namespace

TEST(ClothStrip, StaysPinnedAndBoundedOverALongRunAtAFixedStep) {
    ClothSettings s;
    ClothStrip cloth(s);
    const float dt = 0.02f;
    for (int i = 0; i < 30000; ++i) {  // ten minutes of a wearer running, jumping and stopping
        float t = i * dt;
        Vector2 at{std::sin(t * 1.3f) * 3 + std::sin(t * 7.0f) * 0.4f, std::fabs(std::sin(t * 2.1f)) * 1.5f};
        cloth.SetTopEdge(at - Vector2{0.3f, 0}, at + Vector2{0.3f, 0});
        cloth.Step(dt);
        for (int c = 0; c <= cloth.Columns(); ++c) {
            Vector2 expected = Vector2::Lerp(at - Vector2{0.3f, 0}, at + Vector2{0.3f, 0},
                                             static_cast<float>(c) / cloth.Columns());
            ASSERT_NEAR(cloth.PointAt(c, 0).x, expected.x, 1e-5f);
            ASSERT_NEAR(cloth.PointAt(c, 0).y, expected.y, 1e-5f);
        }
        if (i % 100 == 0) ExpectSane(cloth, s.length * 1.25f + s.width);
    }
    EXPECT_EQ(cloth.RecoveryCount(), 0);
}

TEST(ClothStrip, SettlesHangingAndSurvivesBadSteps) {
    ClothStrip cloth;
    cloth.SetTopEdge({-0.3f, 0}, {0.3f, 0});
    for (int i = 0; i < 500; ++i) cloth.Step(0.02f);
    // Hangs below its pins, about its length down, leaning with the wind (blowing to -x).
    Vector2 hem = cloth.PointAt(cloth.Columns() / 2, cloth.Rows());
    EXPECT_LT(hem.y, -0.75f);
    EXPECT_GT(hem.y, -1.0f);
    EXPECT_LT(hem.x, 0.0f);

    cloth.Step(std::nanf(""));
    cloth.Step(-1);
    cloth.Step(5);  // a stalled frame
    ExpectSane(cloth, 2);
    // A teleport carries the cloth along instead of whipping it across the scene.
    cloth.SetTopEdge({99.7f, 50}, {100.3f, 50});
    cloth.Step(0.02f);
    EXPECT_NEAR(cloth.PointAt(0, cloth.Rows()).x, 100, 1);
    EXPECT_NEAR(cloth.PointAt(0, cloth.Rows()).y, 49.1f, 0.3f);
    EXPECT_EQ(cloth.RecoveryCount(), 0);
}

TEST(ClothStrip, MeshCoversTheGridWithDarkerLowerRows) {
    ClothSettings s;
    s.columns = 3;
    s.rows = 4;
    s.color = Color::Hex(0x8090A0);
    ClothStrip cloth(s);
    Mesh m;
    cloth.BuildMesh(m);
    ASSERT_EQ(m.vertices.size(), 4u * 5u);
    EXPECT_EQ(m.indices.size(), 3u * 4u * 6u);
    float topLight = m.vertices[0].color.r + m.vertices[0].color.g;
    float hemLight = m.vertices[4 * 4].color.r + m.vertices[4 * 4].color.g;
    EXPECT_LT(hemLight, topLight * 0.8f);
    // A hem band adds a strip of its own.
    s.trimColor = Color::Hex(0xE9B93C);
    ClothStrip trimmed(s);
    m.Clear();
    trimmed.BuildMesh(m);
    EXPECT_EQ(m.vertices.size(), 4u * 5u + 2u * 4u);
}

TEST(ClothStrip, RunawaySettingsAreContainedNotPropagated) {
    log::ResetCounts();
    ClothSettings bad;
    bad.gravity = {0, std::nanf("")};
    ClothStrip calm(bad);  // refused with an error, simulated without gravity
    calm.Step(0.02f);
    ExpectSane(calm, 2);
    EXPECT_EQ(log::GetCounts().errors, 1);

    ClothSettings wild;
    wild.gravity = {0, -1e36f};
    ClothStrip cloth(wild);
    for (int i = 0; i < 10; ++i) cloth.Step(0.02f);
    ExpectSane(cloth, 2);  // put back at rest each time rather than left at infinity
    EXPECT_GT(cloth.RecoveryCount(), 0);
    EXPECT_EQ(log::GetCounts().warnings, 1);  // said once, not every frame
}
