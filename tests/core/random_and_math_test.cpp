/*
 * Checks geometry helpers and seeded random streams. The math test compares MathHelper with values
 * worked out by hand. The random test boots an engine with one scene holding a RandomManager, then
 * shows that its streams and the global Random do not disturb each other and that a seed replays a
 * stream.
 */
#include <gtest/gtest.h>

#include "core/math_helper.h"
#include "core/random_manager.h"
#include "platform/engine.h"

using namespace platform;

TEST(MathHelper, DirectionsQuadraticRootsAndPolygonTest) {
    struct Dir {
        Vector3 to;
        float deg;
    };
    // Angles are expected counter-clockwise from the x axis and not negative, so (-1, -1) is 225
    // rather than -135. The z of 5 in the last case has no effect.
    for (Dir d : {Dir{{-1, -1, 0}, 225}, Dir{{1, 0, 0}, 0}, Dir{{0, 1, 0}, 90}, Dir{{0, -1, 5}, 270}})
        EXPECT_NEAR(MathHelper::degreeBetween2Points({0, 0, 0}, d.to), d.deg, 1e-4);

    struct Quad {
        double a, b, c, root;
    };
    // For x² + 4x + 3, with roots -1 and -3, the result is -3.
    for (Quad q : {Quad{1, 0, -4, 2}, Quad{1, 4, 3, -3}, Quad{1, 2, 1, 999999}, Quad{1, 0, 4, 99999}})
        EXPECT_DOUBLE_EQ(MathHelper::SolveQuadratic(q.a, q.b, q.c), q.root);

    const Vector2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(MathHelper::ContainsPoint(square, {0.5f, 0.5f}));
    EXPECT_FALSE(MathHelper::ContainsPoint(square, {1.5f, 0.5f}));
    EXPECT_FALSE(MathHelper::ContainsPoint(square, {0.5f, -0.01f}));
}

TEST(RandomManager, StreamDrawsLeaveTheGlobalSequenceUntouched) {
    Engine engine;
    SceneManager::Register("R",
                           [](Scene& s) { s.CreateObject("RandomManager")->AddComponent<RandomManager>(); });
    engine.scenes.LoadSceneAsync("R", LoadSceneMode::Single);
    Random::InitState(99);
    engine.Frame(0.016f);
    auto* rm = RandomManager::instance;
    // The scene loads asynchronously, so the instance is looked at only after a frame has run.
    ASSERT_NE(rm, nullptr);
    ASSERT_EQ(rm->randomStateList.size(), 2u);
    EXPECT_EQ(rm->randomStateList[0], rm->randomStateList[1]);

    RandomState start = Random::GetState();
    int a1 = Random::Range(0, 1 << 30);
    int a2 = Random::Range(0, 1 << 30);
    // Rewinds the global generator to repeat the same two draws, this time with stream draws
    // between them. b2 can match a2 only if those leave the global state alone.
    Random::SetState(start);
    int b1 = Random::Range(0, 1 << 30);
    int s1 = rm->Range(0, 1 << 30, RandomType::EnemyAction);
    float s2 = rm->Range(0.0f, 1.0f, RandomType::EnemyAction);
    int b2 = Random::Range(0, 1 << 30);
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
    (void)s2;

    // The stream continues its own sequence whatever the global generator does meanwhile.
    rm->InitializeFromSeed(5);
    int first = rm->Range(0, 1 << 30, RandomType::EnemyAction);
    Random::Range(0, 10);
    int second = rm->Range(0, 1 << 30, RandomType::EnemyAction);
    rm->InitializeFromSeed(5);
    EXPECT_EQ(rm->Range(0, 1 << 30, RandomType::EnemyAction), first);
    EXPECT_EQ(rm->Range(0, 1 << 30, RandomType::EnemyAction), second);
    EXPECT_NE(rm->Range(0, 1 << 30, RandomType::Spawn), first);  // stream k seeded with seed + k
    (void)s1;
}
