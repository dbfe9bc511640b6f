/*
 * Drives a particle system by hand, emitting or playing it and stepping it by chosen times, then
 * checks its counts, positions, velocities and the mesh it builds. Settings are filled in before
 * the system is constructed from them, usually starting from one plain set without spread in
 * lifetime or speed. The random generator and the log's counters are shared by the whole process,
 * so tests that depend on them seed or reset them first.
 */
#include "platform/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gradient.h"
#include "platform/log.h"
#include "platform/random.h"

using namespace platform;

namespace {
// Equal minimum and maximum leave nothing to chance: every particle lives 0.5 s and starts at 1
// unit/s, which lets the tests work out counts and positions by hand.
ParticleSettings Plain() {
    ParticleSettings s;
    s.capacity = 10;
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    s.speedMin = s.speedMax = 1;
    return s;
}
}  // namespace

TEST(Particles, CapacityIsFixedAndOverflowIsDroppedLoudlyOnce) {
    ParticleSystem ps(Plain());
    const auto* storage = ps.Particles().data();
    log::ResetCounts();
    // Ten of the 25 fit and 15 are dropped; the next 5 find no room either, which makes 20 dropped
    // but still a single warning.
    ps.Emit(25);
    ps.Emit(5);
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_EQ(ps.DroppedCount(), 20);
    EXPECT_EQ(log::GetCounts().warnings, 1);
    EXPECT_EQ(ps.Particles().data(), storage);  // never reallocated
}

TEST(Particles, OneShotCycleEndsAndParticlesDieAtTheirLifetime) {
    auto s = Plain();
    // Four particles at time 0 and three at 0.1 s; burstCount must match the number of entries
    // filled in.
    s.bursts[0] = {0, 4, 1};
    s.bursts[1] = {0.1f, 3, 1};
    s.burstCount = 2;
    s.duration = 0.2f;
    ParticleSystem ps(s);
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 4);  // the time-0 burst shows on the play frame
    // 0.15 s is past the second burst but inside the 0.2 s cycle, so 4 + 3 are alive.
    ps.Step(0.15f);
    EXPECT_EQ(ps.ParticleCount(), 7);
    // At 0.25 s the cycle is over, yet the system counts as alive until its last particle dies.
    ps.Step(0.1f);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsAlive());
    ps.Step(0.26f);  // the first four have lived 0.51 s
    EXPECT_EQ(ps.ParticleCount(), 3);
    // At 0.71 s the second burst is past its 0.5 s as well, whether its age runs from 0.1 s or
    // from the end of the step at 0.15 s.
    ps.Step(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    Mesh m;
    ps.BuildMesh(m);
    EXPECT_TRUE(m.vertices.empty());
}

TEST(Particles, RateEmitsPerSecondAndStopLetsTheLivingFinish) {
    auto s = Plain();
    s.capacity = 200;
    s.rate = 40;
    s.duration = 1;
    s.loop = true;
    // A lifetime of 2 s outlasts the 1.5 s played before Stop, so nothing dies and the count
    // equals what was emitted: 40 after one second, 60 after one and a half.
    s.lifetimeMin = s.lifetimeMax = 2;
    ParticleSystem ps(s);
    ps.Play();
    for (int i = 0; i < 60; ++i) ps.Step(1.0f / 60);
    EXPECT_NEAR(ps.ParticleCount(), 40, 1);
    for (int i = 0; i < 30; ++i) ps.Step(1.0f / 60);  // the loop goes on past its cycle
    EXPECT_NEAR(ps.ParticleCount(), 60, 1);
    ps.Stop();
    int alive = ps.ParticleCount();
    ps.Step(0.5f);
    EXPECT_EQ(ps.ParticleCount(), alive);  // nothing new, nothing cut short
    ps.Step(2.0f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    // Clear removes at once and leaves emission alone.
    ps.Play();
    ps.Step(0.5f);
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsEmitting());
}

TEST(Particles, MotionFollowsGravityAndAngleAndIsRepeatableForASeed) {
    auto s = Plain();
    s.angleMin = s.angleMax = 90;  // straight up at 1 unit/s
    s.gravity = {0, -10};
    // Seeds the generator before anything is emitted, so both calls draw the same numbers and must
    // end at exactly the same position.
    auto run = [&] {
        Random::InitState(42);
        ParticleSystem ps(s);
        ps.SetPosition({2, 0});
        ps.Emit(1);
        for (int i = 0; i < 10; ++i) ps.Step(0.02f);
        return ps.Particles()[0].position;
    };
    Vector2 p = run();
    EXPECT_NEAR(p.x, 2, 1e-5f);
    // After 0.2 s the rise at 1 unit/s and the fall of 0.5 * 10 * 0.04 are both 0.2, so the exact
    // arc is back at height 0.
    EXPECT_NEAR(p.y, 0.2f - 0.5f * 10 * 0.04f, 0.02f);  // semi-implicit Euler, close to the exact arc
    EXPECT_EQ(run(), p);
    // Bad steps change nothing.
    ParticleSystem ps(s);
    ps.Emit(1);
    Vector2 before = ps.Particles()[0].position;
    ps.Step(-1);
    // Every comparison with NaN is false, so a check written only as `dt <= 0` would let this step
    // through.
    ps.Step(std::nanf(""));
    EXPECT_EQ(ps.Particles()[0].position, before);
}

TEST(Particles, AFloorCatchesFallingParticlesWhereTheyLand) {
    auto s = Plain();
    s.lifetimeMin = s.lifetimeMax = 3;
    s.angleMin = 200, s.angleMax = 340;  // thrown downwards and sideways
    s.gravity = {0, -10};
    // The run without a floor shows that the same throw does pass the ground line, so the run with
    // one proves that the floor stopped it.
    for (bool floor : {false, true}) {
        s.hasFloor = floor;
        s.floorY = 0;
        ParticleSystem ps(s);
        ps.SetPosition({0, 0.5f});
        ps.Emit(10);
        // Two seconds of steps stay below the 3 s lifetime, so the particles are still there to be
        // measured.
        for (int i = 0; i < 100; ++i) ps.Step(0.02f);
        float lowest = 1e9f;
        for (const auto& p : ps.Particles()) {
            lowest = std::min(lowest, p.position.y);
            if (floor) {
                EXPECT_EQ(p.velocity, Vector2{}) << "resting, not sliding";
            }
        }
        if (floor)
            EXPECT_EQ(lowest, 0);
        else
            EXPECT_LT(lowest, -1);  // without one they fall through the ground line
    }
}

TEST(Particles, ColourOverLifetimeMultipliesTheStartColour) {
    // The hit-blood colouring: colour keys black, black, white; alpha 80/255 until 0.726, then to 0.
    Gradient g({{Color::Black(), 0}, {Color::Black(), 0.024f}, {Color::White(), 0.053f}},
               {{0.3137255f, 0.726f}, {0, 1}});
    struct Case {
        float t, rgb, alpha;
    };
    // 0.0385 lies midway between the black key at 0.024 and the white one at 0.053, giving 0.5;
    // 0.863 lies midway between 0.726 and 1, giving half the alpha. A time of 2 is past the last
    // keys and keeps their values.
    const Case cases[] = {{0, 0, 0.3137255f},
                          {0.0385f, 0.5f, 0.3137255f},
                          {0.5f, 1, 0.3137255f},
                          {0.863f, 1, 0.3137255f * 0.5f},
                          {1, 1, 0},
                          {2, 1, 0}};
    for (const auto& c : cases) {
        Color e = g.Evaluate(c.t);
        EXPECT_NEAR(e.r, c.rgb, 1e-3f) << c.t;
        EXPECT_NEAR(e.a, c.alpha, 1e-3f) << c.t;
    }
    auto s = Plain();
    s.startColor = Color::Red();
    s.shape = ParticleShape::Disc;
    ParticleSystem ps(s);
    ps.SetColorOverLifetime(g);
    ps.Emit(1);
    ps.Step(0.25f);  // half-way: full colour at the gradient's plateau
    Mesh m;
    ps.BuildMesh(m);
    ASSERT_EQ(m.vertices.size(), 7u);
    EXPECT_NEAR(m.vertices[0].color.r, 1, 1e-3f);
    EXPECT_NEAR(m.vertices[0].color.g, 0, 1e-3f);
    EXPECT_NEAR(m.vertices[0].color.a, 0.3137255f, 1e-3f);
    ps.EnableColorOverLifetime(false);
    // Emptied first, so that vertices[0] surely comes from the build with the gradient switched
    // off.
    m.Clear();
    ps.BuildMesh(m);
    EXPECT_EQ(m.vertices[0].color, Color::Red());
}

TEST(Particles, PresetsPlayOutAndStop) {
    for (auto settings : {particle_presets::Blood(), particle_presets::Sparks()}) {
        SCOPED_TRACE(settings.name);
        Random::InitState(3);
        ParticleSystem ps(settings);
        ps.Play();
        Mesh m;
        // The peak has to be noted along the way, because by the end of the 120 steps no particle
        // is left to count.
        int most = 0;
        for (int i = 0; i < 120; ++i) {
            ps.Step(1.0f / 60);
            most = std::max(most, ps.ParticleCount());
            m.Clear();
            ps.BuildMesh(m);
        }
        EXPECT_GT(most, 5);
        EXPECT_LE(most, ps.Capacity());
        EXPECT_EQ(ps.DroppedCount(), 0);
        EXPECT_FALSE(ps.IsAlive());  // both are one-shot and gone within two seconds
    }
    // Blood falls: after its spurt the droplets end up below where they started.
    Random::InitState(5);
    ParticleSystem blood(particle_presets::Blood());
    blood.Play();
    for (int i = 0; i < 20; ++i) blood.Step(1.0f / 60);
    // Some droplets may still be rising after a third of a second, so the sum of the vertical
    // velocities judges the spray as a whole. An empty system would sum to 0 and fail too.
    float sum = 0;
    for (const auto& p : blood.Particles()) sum += p.velocity.y;
    EXPECT_LT(sum, 0);
}
