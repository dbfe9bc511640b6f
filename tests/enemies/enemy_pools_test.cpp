// Every kind the spawn table can bring comes out of its pool, with the flags its row promises, and goes
// back to it first in, first out.
#include "enemies/wizard.h"
#include "enemy_fixture.h"
#include "waves/spawn_data.h"
#include "waves/spawn_pools.h"

using namespace platform;

struct EnemyPoolsTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
    }
};

TEST_F(EnemyPoolsTest, EveryRowOfTheSpawnTableTakesItsKindFromAPool) {
    SpawnData data = SpawnData::Load();
    ASSERT_FALSE(data.enemySpawnData.empty());
    for (const EnemySpawnData& row : data.enemySpawnData) {
        if (row.IsBoss()) continue;
        SCOPED_TRACE(row.firstSpawnString + " " + std::to_string(static_cast<int>(row.template_.type)));
        Enemy* e = TakeEnemyFromPool(row.template_.type, {PlayerX() + 9, 0, 0}, row.IsElite());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, row.template_.type);
        EXPECT_EQ(e->isElite, row.IsElite());
        EXPECT_EQ(e->isFlying, row.template_.isFlying);
        EXPECT_EQ(e->isUnavoidable, row.template_.isUnavoidable);
        e->SendToPool();
    }
}

TEST_F(EnemyPoolsTest, APoolHandsOutItsOldestIdleEnemyAndGrowsWhenEmpty) {
    auto* pools = PoolManager::instance;
    Wizard* a = pools->GetWizard({PlayerX() + 5, 2, 0}, 0, false);
    Wizard* b = pools->GetWizard({PlayerX() + 6, 2, 0}, 0, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, a);  // none idle: a new one
    a->SendToPool();
    b->SendToPool();
    EXPECT_FALSE(a->gameObject->activeSelf());
    EXPECT_EQ(pools->wizardPool.Count(), 2u);
    EXPECT_EQ(pools->GetWizard({PlayerX() + 7, 2, 0}, 0, true), a);
    EXPECT_EQ(pools->GetWizard({PlayerX() + 7, 2, 0}, 0, true), b);
    EXPECT_TRUE(b->isElite);
    EXPECT_FALSE(b->isTpBefore);  // a fresh life
}
