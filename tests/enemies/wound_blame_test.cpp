// Every kind that can hurt the archer names itself with its blow, its missile or its blast, so that a
// study of the balance puts each wound down to the kind that dealt it, not to whoever stands nearest.
#include <functional>

#include "enemies/amazon.h"
#include "enemies/cleric.h"
#include "enemies/kamikaze.h"
#include "enemies/leaper.h"
#include "enemies/ninja.h"
#include "enemies/ranger.h"
#include "enemies/warrior.h"
#include "enemies/wizard.h"
#include "enemy_fixture.h"

using namespace platform;

struct WoundBlameTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        PlayerStats::dodgeChance = 0;
        player->currentHp = player->maxHp = 100000;
    }
};

TEST_F(WoundBlameTest, EachWoundIsBookedUnderTheKindThatDealtIt) {
    struct Case {
        EnemyType kind;
        std::function<Enemy*(WoundBlameTest&)> spawn;
    };
    const Case cases[] = {
        {EnemyType::WARRIOR, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetWarrior, 6); }},
        {EnemyType::RANGER, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetRanger, 12); }},
        {EnemyType::AMAZON, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetAmazon, 11); }},
        {EnemyType::WIZARD, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetWizard, 10); }},
        {EnemyType::NINJA, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetNinja, 10); }},
        {EnemyType::CLERIC, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetCleric, 10); }},
        {EnemyType::LEAPER, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetLeaper, 9); }},
        {EnemyType::KAMIKAZE, [](WoundBlameTest& t) { return t.Spawn(&PoolManager::GetKamikaze, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        player->woundsByKind.fill(0);
        player->lastWoundBy.reset();
        const double before = player->currentHp;
        Enemy* enemy = c.spawn(*this);
        ASSERT_NE(enemy, nullptr);
        ASSERT_TRUE(RunUntilTrue([&] { return player->currentHp < before; }, 30))
            << "it never hurt the archer";
        RunUntilTrue([] { return false; }, 0.1f);  // a blow's hit and its number land in one frame
        double booked = 0;
        for (double w : player->woundsByKind) booked += w;
        EXPECT_NEAR(player->woundsByKind[static_cast<size_t>(c.kind)], before - player->currentHp, 1e-6);
        EXPECT_NEAR(booked, before - player->currentHp, 1e-6) << "a wound went to another kind";
        EXPECT_EQ(player->lastWoundBy, c.kind);
        enemy->currentHp = 0;
        enemy->Die();
        RunUntilTrue([] { return false; }, 1);
    }
}
