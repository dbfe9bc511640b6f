/*
 * Checks that the game's random generator repeats itself from a seed or a saved state, keeps to
 * its ranges and is left alone by visual effects. The generators are reached through static calls
 * and share their state across tests, so each test seeds what it uses first.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include "platform/lightning.h"
#include "platform/particles.h"
#include "platform/trail.h"

using platform::Random;

TEST(Random, SameSeedSameSequenceAndStateRoundTrip) {
    Random::InitState(42);
    auto saved = Random::GetState();
    int a = Random::Range(0, 1000);
    float b = Random::Range(0.0f, 1.0f);
    Random::SetState(saved);
    EXPECT_EQ(a, Random::Range(0, 1000));
    EXPECT_EQ(b, Random::Range(0.0f, 1.0f));
}

TEST(Random, RangesStayInBounds) {
    Random::InitState(7);
    for (int i = 0; i < 10000; ++i) {
        // The integer range leaves out its upper bound, giving -3 to 3 here, while the float range
        // may return its upper bound.
        int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        float f = Random::Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
    }
    // An empty or reversed range returns the first argument: both (5, 5) and (5, 2) give 5.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

// What only the picture shows draws from its own generator, so hiding, showing or thickening an effect
// leaves the game's rolls (spawns, loot, hits) exactly where they were.
TEST(EffectRandom, DrawingEffectsLeavesTheGlobalGeneratorWhereItWas) {
    using namespace platform;
    Random::InitState(3);
    EffectRandom::InitState(3);
    const RandomState before = Random::GetState();
    ParticleSettings spray;
    spray.capacity = 64;
    spray.spawnRadius = 0.5f;
    spray.brightnessMin = 0.5f;
    ParticleSystem particles(spray);
    particles.Emit(40);
    LightningBolt bolt;
    bolt.Fire({0, 0}, {5, 3});
    bolt.Step(0.2f);
    TrailSettings fire;
    fire.jitter = 0.2f;
    Trail trail(fire);
    trail.SetEmitting(true);
    for (int i = 0; i < 20; ++i) trail.SetPosition({static_cast<float>(i), 0});
    EXPECT_EQ(Random::GetState(), before) << "an effect drew from the game's generator";
    const uint32_t effectDraw = EffectRandom::NextUInt();
    // Reseeding brings back the stream's first value. Had the effects drawn nothing, the value
    // taken above would be that same first one.
    EffectRandom::InitState(3);
    EXPECT_NE(EffectRandom::NextUInt(), effectDraw) << "the effects did draw, from their own stream";
}
