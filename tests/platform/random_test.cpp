/*
 * Checks that the shared generator replays its draws from a saved state and keeps to its bounds.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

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
        int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        // The integer upper bound is exclusive, while the float one below may be reached.
        ASSERT_LT(v, 4);
        float f = Random::Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
}
