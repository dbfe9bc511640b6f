// The enemy base: strength scaling, the hit range gate, status effects and death bookkeeping.
#include <cmath>

#include "enemies/vulnerable_effect.h"
#include "enemies/warrior.h"
#include "enemies/zombie.h"
#include "enemy_fixture.h"

using namespace platform;

// Gives every test here a non-elite Warrior, 3 units right of the player and so inside the range
// line, which has run its first step and is already in the live enemy list. The pointer is only
// borrowed from the pool.
struct EnemyBaseTest : EnemyFixture {
    Warrior* warrior = nullptr;
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        warrior = Spawn(&PoolManager::GetWarrior, 3);
        ASSERT_NE(warrior, nullptr);
        Step();  // its set-up
        // Drops the timed calls its set-up left pending, so that none of them fires in the middle
        // of a test that runs the clock.
        warrior->CancelInvoke();
    }
    // Sets the three inputs of the scaling and puts the base damage and health back to 1, so that
    // finalDamage and finalMaxHp read directly as multipliers. Without that reset, values from the
    // set-up would be mixed into the rows.
    void Scale(int chapter, int stage, int bowLevel) {
        SaveLoadManager::instance->playerData.currentChapter = chapter;
        GameManager::instance->stage = stage;
        SetBowLevel(bowLevel);
        warrior->damage = 1;
        warrior->maxHp = 1;
        warrior->CalculateDamageAndHp();
    }
};

TEST_F(EnemyBaseTest, ScalingFollowsChapterStageAndBowLevel) {
    struct Row {
        int chapter, stage, bow;
        double damage, hp;
    };
    // The bow level matters as much as the stage: at 1-20 a level 1 bow gives 6.9115 damage and a
    // level 6 bow 2.3038, a third of it, and health falls by the same ratio.
    const Row rows[] = {
        {1, 1, 1, 0.2008, 0.3902},  {1, 5, 1, 1.0180, 0.6098},  {1, 6, 1, 1.6065, 0.8058},
        {1, 19, 1, 4.8356, 1.9166}, {1, 20, 1, 6.9115, 2.7082}, {1, 20, 6, 2.3038, 0.9027},
        {2, 1, 6, 1.1312, 0.6747},  {3, 1, 1, 8.1363, 3.4833},  {4, 20, 20, 18.7991, 8.1062},
    };
    for (const Row& r : rows) {
        Scale(r.chapter, r.stage, r.bow);
        // The tolerance is half a unit of the table's fourth decimal, so a row holds exactly when
        // the result rounds to the number written there.
        EXPECT_NEAR(warrior->finalDamage, r.damage, 5e-5) << r.chapter << "-" << r.stage << " bow " << r.bow;
        EXPECT_NEAR(warrior->finalMaxHp, r.hp, 5e-5) << r.chapter << "-" << r.stage << " bow " << r.bow;
        EXPECT_EQ(warrior->currentHp, warrior->finalMaxHp);
    }
    // An under-geared bow at 1-1 makes foes 1.4 times stronger; any bow of level 2 or more adds nothing.
    Scale(1, 1, 1);
    // Dividing by the level 1 result at the same chapter and stage cancels their share and leaves
    // the factor of the bow alone.
    double base = warrior->finalDamage;
    Scale(1, 1, 0);
    EXPECT_NEAR(warrior->finalDamage / base, 1.4, 1e-6);
    Scale(1, 1, 2);
    EXPECT_NEAR(warrior->finalDamage / base, 1.0, 1e-9);
}

TEST_F(EnemyBaseTest, WeakenLowersDamageOnceAndRestartClearsIt) {
    double scaled = warrior->finalDamage;
    warrior->Weaken();
    warrior->Weaken();
    // Two calls give 0.7 of the scaled damage and not 0.49, so a second Weaken on a weakened enemy
    // must change nothing.
    EXPECT_NEAR(warrior->finalDamage, scaled * 0.7, 1e-6);
    warrior->Restart();
    EXPECT_DOUBLE_EQ(warrior->finalDamage, scaled);
    EXPECT_FALSE(warrior->isWeakened);
}

TEST_F(EnemyBaseTest, BurnTicksFeedUpToTheCapAndStopWithDeath) {
    // Equal minimum and maximum leave no spread in the player's damage. The cap checked below,
    // 2.31, is 0.3 times this 7.7.
    PlayerStats::finalMinDamage = PlayerStats::finalMaxDamage = 7.7;
    warrior->currentHp = 100;
    warrior->Burn(10);
    EXPECT_NEAR(warrior->dotDamage, 1.5, 1e-6);
    EXPECT_TRUE(warrior->burnEffect->activeSelf());
    // Just over a second, enough for one tick and too short for two: 100 - 1.5 = 98.5.
    RunFor(1.02f);
    EXPECT_NEAR(warrior->currentHp, 98.5, 1e-6);
    warrior->Burn(10);
    EXPECT_NEAR(warrior->dotDamage, 2.31, 1e-6);  // not 3.0
    RunFor(1.0f);
    EXPECT_NEAR(warrior->currentHp, 98.5 - 2.31, 1e-6);

    // Killed by an arrow between two ticks: the next tick finds the flag cleared and does nothing.
    warrior->GotHit(1000, warrior->transform().position(), 0, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(warrior->isDead);
    double hp = warrior->currentHp;
    // Spans two tick periods, so a burn that had outlived the enemy would show up as lost health.
    RunFor(2.1f);
    EXPECT_EQ(warrior->currentHp, hp);
    EXPECT_FALSE(warrior->IsInvoking("StartDot"));

    // Reused while a tick of its last life is pending, then set burning again: one tick a second.
    warrior->Restart();
    warrior->currentHp = 100;
    warrior->Burn(10);
    // The kill comes half a second into the burn, so the old tick would be due half a second into
    // the new life. At 0.6 s health is still 100, and at 1.05 s one tick of the new burn has
    // landed. Its 1.5, not the capped 2.31, shows that no burn damage is carried over from the
    // last life.
    RunFor(0.5f);
    warrior->GotHit(1000, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    warrior->Restart();
    warrior->currentHp = 100;
    warrior->Burn(10);
    RunFor(0.6f);
    EXPECT_EQ(warrior->currentHp, 100);
    RunFor(0.45f);
    EXPECT_NEAR(warrior->currentHp, 98.5, 1e-6);
}

TEST_F(EnemyBaseTest, AFrostHitSlowsWalkAndAnimationAndItsFlashSettlesIntoTheFrost) {
    warrior->currentHp = 100;
    Vector2 walking = warrior->velocity;
    warrior->GotHit(5, warrior->transform().position(), 0, DamageType::NORMAL, true, Color(0, 0, 0, 0));
    warrior->Slow();
    warrior->Slow();
    // Slow was called twice, yet the factor is 0.7 and not 0.49: slowing does not stack.
    EXPECT_FLOAT_EQ(warrior->velocity.x, walking.x * 0.7f);
    EXPECT_FLOAT_EQ(warrior->skeletonAnimation->timeScale(), 0.7f);
    // Long enough for the flash of the hit to end. The tint must then rest on the frost colour and
    // not on the plain (0, 0, 0, 1) that Restart brings back.
    RunFor(0.9f);
    EXPECT_EQ(warrior->skeletonAnimation->tint, Color(0, 1, 1, 1));
    warrior->Restart();
    EXPECT_EQ(warrior->skeletonAnimation->tint, Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(warrior->velocity.x, walking.x);
}

TEST_F(EnemyBaseTest, VulnerableStacksRaiseEveryHitAndShowTheirOrbsUpToFive) {
    warrior->currentHp = 100;
    warrior->GetVulnerable(3);
    VulnerableEffect* orbs = warrior->vulnerableEffect;
    ASSERT_NE(orbs, nullptr);
    auto shown = [&] {
        int n = 0;
        for (auto* o : orbs->orbs) n += o->activeSelf();
        return n;
    };
    EXPECT_TRUE(orbs->gameObject->activeSelf());
    EXPECT_EQ(shown(), 3);
    // 3 + 4 would be 7, but the count stops at the maximum, and the orbs shown stop with it at
    // five.
    warrior->GetVulnerable(4);
    EXPECT_EQ(warrior->vulnerableStackCount, Enemy::MAX_VULNERABLE_STACK_COUNT);
    EXPECT_EQ(shown(), 5);
    warrior->GotHit(10, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    // At full stacks a hit of 10 costs 12.5, a quarter more. The arrow overload below takes the
    // same 12.5, from 87.5 to 75, so both ways of being hit must apply the stacks.
    EXPECT_NEAR(warrior->currentHp, 87.5, 1e-9);
    warrior->GetVulnerable(1);
    warrior->GotHit(10, warrior->transform().position(), 0, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    EXPECT_NEAR(warrior->currentHp, 75, 1e-9);
}

TEST_F(EnemyBaseTest, ASilenceLastsTwoSecondsFromTheLatestOne) {
    double t0 = Time::time;
    warrior->Silence();
    RunFor(1.5f);
    // The first silence alone would end 2 s after t0. Renewed at 1.5 s, it has to last until about
    // 3.5 s, because the wait starts again and the remainder is not added.
    warrior->Silence();
    double last = Time::time;
    EXPECT_NEAR(last - t0, 1.5, 0.02);
    ASSERT_TRUE(RunUntilTrue([&] { return !warrior->isSilenced; }));
    EXPECT_GT(Time::time, last + 2);
    EXPECT_LT(Time::time, last + 2 + 0.02);
}

TEST_F(EnemyBaseTest, NothingHarmsAnEnemyBeyondTheRangeLine) {
    struct Case {
        float dx;
        bool harmed;
    };
    // The second case stands exactly on the line, which counts as in range. Both hits then land
    // and 50 - 10 - 5 leaves 35.
    for (Case c : {Case{10.9f, false}, Case{GameManager::ARROW_HIT_MIN_DISTANCE, true}}) {
        warrior->Restart();
        warrior->currentHp = 50;
        warrior->transform().SetPosition({PlayerX() + c.dx, 0, 0});
        warrior->GotHit(10, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
        bool landed = warrior->GotHit(5, warrior->transform().position(), 0, DamageType::NORMAL, true,
                                      Color(0, 0, 0, 0));
        EXPECT_EQ(landed, c.harmed) << c.dx;
        EXPECT_EQ(warrior->currentHp, c.harmed ? 35 : 50) << c.dx;
        EXPECT_EQ(warrior->floatingTextDamage > 0, c.harmed) << c.dx;  // no number either
    }
}

TEST_F(EnemyBaseTest, KillsHealThePlayerExceptZombieKills) {
    PlayerStats::healOnKill = 5;
    Zombie* zombie = Spawn(&PoolManager::GetZombie, 4);
    ASSERT_NE(zombie, nullptr);
    Step();
    // Leaves room below the maximum of 100, so a heal of 5 cannot be hidden by the health limit.
    player->currentHp = 50;
    zombie->GotHit(1e6, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(zombie->isDead);
    EXPECT_EQ(player->currentHp, 50);
    warrior->GotHit(1e6, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(warrior->isDead);
    EXPECT_EQ(player->currentHp, 55);
    // Spawn put both enemies in this list, so finding it empty shows that dying takes an enemy out
    // of it.
    EXPECT_TRUE(SpawnManager::instance->enemyList.empty());
    EXPECT_FALSE(warrior->gameObject->activeSelf());
}

TEST_F(EnemyBaseTest, PoolsReuseTheOldestReturnedEnemyAndBoltsGoBackOneSecondAfterFiring) {
    Warrior* second = Spawn(&PoolManager::GetWarrior, 5);
    PoolManager& pools = *PoolManager::instance;
    // DestroyHammer is the call that returns a Warrior to its pool. This one goes back first, so
    // it must come out first, with the elite flag of the new request and not that of its last
    // life.
    pools.DestroyHammer(warrior);
    pools.DestroyHammer(second);
    Warrior* again = pools.GetWarrior({PlayerX() + 6, 0, 0}, 0, true);
    EXPECT_EQ(again, warrior);
    EXPECT_TRUE(again->isElite);
    EXPECT_TRUE(again->gameObject->activeSelf());
    EXPECT_EQ(again->currentState, Warrior::State::Running);

    LightningEffect* a = pools.ProcLightningBolt({0, 3, 0}, {-4, 0.5f, 0});
    RunFor(0.5f);
    LightningEffect* b = pools.ProcLightningBolt({0, 3, 0}, {-4, 0.5f, 0});
    EXPECT_NE(a, b);
    // Now 1.02 s after the first bolt and 0.52 s after the second, so just the first is back in
    // the pool. Half a second later both are.
    RunFor(0.52f);
    EXPECT_EQ(pools.lightningBoltPool.Count(), 1u);
    EXPECT_FALSE(a->gameObject->activeSelf());
    EXPECT_TRUE(b->gameObject->activeSelf());
    RunFor(0.5f);
    EXPECT_EQ(pools.lightningBoltPool.Count(), 2u);
}
