// The arrow pool: first-in first-out reuse, the player's active list, and harmless double returns.
#include <gtest/gtest.h>

#include "player_fixture.h"

using namespace platform;

// Takes arrows and effects from PoolManager, hands them back and checks which object comes out
// next and which lists hold it. An arrow taken for the player also sits in activePlayerArrows
// until it is returned. Explosions go back by a timer as well as by hand, so the tests cover both
// ways meeting on one object.
struct ArrowPoolTest : PlayerFixture {};

TEST_F(ArrowPoolTest, ReuseIsOldestFirstAndOnlyThePlayersArrowsAreListed) {
    Boot({{{2, 0, 0}, 100}});
    PoolManager* pool = PoolManager::instance;
    size_t idle = pool->arrowPool.Count();
    // Reading front() of an empty pool would be undefined, so the test stops here if no arrow is
    // idle.
    ASSERT_GE(idle, 1u);
    Arrow* oldest = pool->arrowPool.items.front();
    Arrow* mine = pool->GetArrow(player, {0, 1, 0}, 0, nullptr);
    EXPECT_EQ(mine, oldest);
    EXPECT_TRUE(mine->gameObject->activeSelf());
    EXPECT_FALSE(mine->isDestroyed);
    EXPECT_EQ(pool->activePlayerArrows.back(), mine);

    Arrow* theirs = pool->GetArrow(targets[0], {2, 1, 0}, 180, nullptr);
    EXPECT_EQ(std::count(pool->activePlayerArrows.begin(), pool->activePlayerArrows.end(), theirs), 0);

    size_t before = pool->arrowPool.Count();
    pool->DestroyArrow(mine);
    pool->DestroyArrow(mine);
    // Two returns of the same arrow add one entry. A second entry would let two shooters be handed
    // the same arrow.
    EXPECT_EQ(pool->arrowPool.Count(), before + 1);
    EXPECT_EQ(std::count(pool->activePlayerArrows.begin(), pool->activePlayerArrows.end(), mine), 0);
    EXPECT_FALSE(mine->gameObject->activeSelf());
    pool->DestroyArrow(theirs);
    EXPECT_EQ(pool->arrowPool.items.back(), theirs);
}

TEST_F(ArrowPoolTest, EmptyPoolsMakeNewEffectsAndAPlayingExplosionRestartsWhereItIsTaken) {
    Boot();
    PoolManager* pool = PoolManager::instance;
    while (pool->arrowPool.Count()) pool->GetArrow(player, {}, 0, nullptr);
    // The loop above has taken the last idle arrow, so this one has to be newly made, and it must
    // still get the requested position and angle.
    Arrow* fresh = pool->GetArrow(player, {1, 2, 0}, 30, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NEAR(fresh->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(fresh->transform().rotation(), 30, 1e-4);

    ParticleEffect* boom = pool->GetExplosionEffect({1, 1, 0});
    Step();
    EXPECT_TRUE(boom->isPlaying());
    pool->DestroyExplosionEffect(boom);
    // The effect is returned while still playing and taken again at once, so the timer of the
    // first take is still pending.
    ParticleEffect* again = pool->GetExplosionEffect({3, 1, 0});
    EXPECT_EQ(again, boom);
    EXPECT_TRUE(again->gameObject->activeInHierarchy());
    EXPECT_NEAR(again->transform().position().x, 3, 1e-5);
    // The first take's timed return must not take back the second use early, nor queue it twice.
    RunFor(1.0f);
    EXPECT_TRUE(again->gameObject->activeSelf());
    RunFor(1.0f);
    EXPECT_FALSE(again->gameObject->activeSelf());
    // The timer has already returned it; this extra return must leave a single entry in the queue.
    pool->DestroyExplosionEffect(again);
    EXPECT_EQ(
        std::count(pool->explosionEffectPool.items.begin(), pool->explosionEffectPool.items.end(), again), 1);

    LightningEffect* a = pool->ProcChainLightning({0, 0, 0}, {1, 0, 0});
    LightningEffect* b = pool->ProcChainLightning({0, 0, 0}, {2, 0, 0});
    // Neither bolt has been returned, so the second call must not reuse the first one.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->bolt.IsActive());
    EXPECT_EQ(b->bolt.GetEnd(), Vector2(2, 0));
}
