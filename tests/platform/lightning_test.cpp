/*
 * Drives a lightning bolt by hand, without a window: Fire sets its ends and starts it, Step
 * advances it, and BuildMesh gives the geometry that the checks read. Bolts that are spent or have
 * no length must give an empty mesh.
 */
#include "platform/lightning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/random.h"

using namespace platform;

TEST(Lightning, FlickersBetweenItsEndsThenFadesAndStops) {
    Random::InitState(11);
    LightningBolt bolt;
    EXPECT_FALSE(bolt.IsActive());
    bolt.Fire({0, 0}, {4, 1});
    Mesh first, m;
    bolt.BuildMesh(first);
    ASSERT_FALSE(first.vertices.empty());
    // The main stroke starts at the start point (its first two vertices straddle it).
    Vector2 mid = Vector2::Lerp(first.vertices[0].position, first.vertices[1].position, 0.5f);
    EXPECT_NEAR(mid.x, 0, 1e-4f);
    EXPECT_NEAR(mid.y, 0, 1e-4f);

    const float dt = 1.0f / 60;
    bool changed = false;
    float lastAlpha = 1;
    int frames = 0;
    // The cap of 600 frames, ten seconds, ends the loop even if the bolt never goes out.
    while (bolt.IsActive() && frames < 600) {
        bolt.Step(dt);
        ++frames;
        m.Clear();
        bolt.BuildMesh(m);
        // The size is compared first because a spent bolt's mesh is empty and has no vertex 4 to
        // read.
        if (m.vertices.size() == first.vertices.size() &&
            m.vertices[4].position != first.vertices[4].position)
            changed = true;
        // Alpha may hold level between steps but must not rise.
        EXPECT_LE(bolt.Alpha(), lastAlpha);
        lastAlpha = bolt.Alpha();
    }
    EXPECT_TRUE(changed);   // the jags were redrawn
    EXPECT_LT(frames, 60);  // a short-lived effect
    m.Clear();
    bolt.BuildMesh(m);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_EQ(bolt.Alpha(), 0);
}

TEST(Lightning, EndsCanFollowTargetsAndDegenerateBoltsDrawNothing) {
    LightningBolt bolt;
    bolt.Fire({0, 0}, {1, 0});
    bolt.SetPoints({5, 5}, {6, 5});
    bolt.Step(0.01f);
    EXPECT_EQ(bolt.GetStart(), Vector2(5, 5));
    EXPECT_EQ(bolt.GetEnd(), Vector2(6, 5));
    bolt.SetPoints({std::nanf(""), 0}, {1, 1});  // ignored
    EXPECT_EQ(bolt.GetStart(), Vector2(5, 5));

    // Start and end coincide, so there is no direction to draw along.
    bolt.Fire({2, 2}, {2, 2});
    Mesh m;
    bolt.BuildMesh(m);
    EXPECT_TRUE(m.vertices.empty());
    bolt.Fire({0, 0}, {1, 1});
    bolt.Stop();
    EXPECT_FALSE(bolt.IsActive());
}
