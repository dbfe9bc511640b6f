#include "platform/trail.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
float MaxAlpha(const Mesh& m) {
    float a = 0;
    for (const auto& v : m.vertices) a = std::max(a, v.color.a);
    return a;
}
}  // namespace

TEST(Trail, FollowsThePointAndFadesOutAfterEmittingStops) {
    Trail trail(trail_presets::ArrowNormal());
    const float dt = 1.0f / 60;
    for (int i = 0; i < 30; ++i) {
        trail.SetPosition({i * 0.2f, 0});
        trail.Step(dt);
    }
    Mesh m;
    trail.BuildMesh(m);
    ASSERT_TRUE(trail.IsVisible());
    ASSERT_GE(m.vertices.size(), 4u);
    // The head is at the point and is the brightest; the tail is fainter.
    EXPECT_NEAR(m.vertices[0].position.x, 29 * 0.2f, 1e-4f);
    EXPECT_GT(m.vertices[0].color.a, m.vertices[m.vertices.size() - 1].color.a);
    trail.SetEmitting(false);
    float last = MaxAlpha(m);
    for (int i = 0; i < 30 && trail.IsVisible(); ++i) {
        trail.SetPosition({10, 10});  // moving while off records nothing
        trail.Step(dt);
        m.Clear();
        trail.BuildMesh(m);
        EXPECT_LE(MaxAlpha(m), last + 1e-5f);
        last = MaxAlpha(m);
    }
    EXPECT_FALSE(trail.IsVisible());
    m.Clear();
    trail.BuildMesh(m);
    EXPECT_TRUE(m.vertices.empty());
}

TEST(Trail, StaysWithinCapacityAndRestartsWithoutBridgingTheGap) {
    TrailSettings s = trail_presets::Fire();
    s.time = 100;  // nothing expires: only the capacity bounds it
    Trail trail(s);
    for (int i = 0; i < 1000; ++i) trail.SetPosition({i * 0.1f, 0});
    EXPECT_EQ(trail.PointCount(), Trail::CAPACITY);
    Mesh m;
    trail.BuildMesh(m);
    EXPECT_LE(m.vertices.size(), 2u * (Trail::CAPACITY + 1));  // the recorded points and the live head

    // Off, moved far away, on again: the new trail starts afresh at the new place.
    trail.SetEmitting(false);
    trail.SetEmitting(true);
    trail.SetPosition({-50, 0});
    trail.SetPosition({-49.5f, 0});
    m.Clear();
    trail.BuildMesh(m);
    for (const auto& v : m.vertices) EXPECT_LT(v.position.x, -49);
    trail.Clear();
    EXPECT_FALSE(trail.IsVisible());
}
