// The witch's lightning and its silence reaction; the phantom sword of the crown relic.
#include "enemies/phantom_blade_collider.h"
#include "enemies/phantom_sword.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemy_fixture.h"

using namespace platform;

// Plays out a booted scene in game time to check a witch's attacks and the sword that fights
// beside the archer. Setup gives the archer 1000 health, takes a witch from the pool and runs one
// frame. Each test then advances time until a state, a bolt or a wound shows, and reads the result
// from health, state and the scene's objects. PlayerStats is shared by the whole game, so a test
// sets the values it relies on before waiting.
struct WitchTest : EnemyFixture {
    Witch* witch = nullptr;
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        player->currentHp = player->maxHp = 1000;
        witch = Spawn(&PoolManager::GetWitch, 7);
        ASSERT_NE(witch, nullptr);
        Step();
    }
    // Scans the whole scene and counts active bolts only, so one lying inactive after its flash is
    // not taken for a fresh strike.
    int LiveBolts() {
        int n = 0;
        for (auto& o : engine().scenes.GetActiveScene()->Objects())
            if (o->GetComponent<LightningEffect>() && o->activeInHierarchy()) n++;
        return n;
    }
};

TEST_F(WitchTest, HoversInStopsAndStrikesWithUndodgeableLightning) {
    PlayerStats::dodgeChance = 1;  // lightning is never dodged
    float y = witch->transform().position().y;
    // The flight height has two bounds: at least 1 unit above the archer and at least 1.5 below
    // the top of the screen, with a little slack for float rounding.
    EXPECT_GE(y, player->transform().position().y + 1);
    EXPECT_LE(y, Enemy::GetScreenLeftTopPoint().y - 1.5f + 1e-4f);
    ASSERT_TRUE(RunUntilTrue([&] { return witch->currentState == Witch::State::Idle; }));
    EXPECT_LE(witch->transform().position().x - PlayerX(), witch->stopDistance);
    EXPECT_EQ(witch->transform().position().y, y);  // flies level
    double full = player->currentHp;
    float stoppedAt = Time::Now();
    ASSERT_TRUE(RunUntilTrue([&] { return witch->currentState == Witch::State::Attacking; }));
    EXPECT_NEAR(Time::time - stoppedAt, witch->timeBetweenAttacks, 0.03);
    ASSERT_TRUE(RunUntilTrue([&] { return LiveBolts() > 0; }, 1.5f));
    // Firing ends the cast, so the witch is already idle when the bolt is first seen.
    EXPECT_EQ(witch->currentState, Witch::State::Idle);
    EXPECT_EQ(player->currentHp, full);  // the bolt lands 0.1 s after it is fired
    RunFor(0.12f);
    EXPECT_NEAR(player->currentHp, full - witch->finalDamage, 1e-9);
}

TEST_F(WitchTest, ASilenceCutsTheCastShortAndPostponesTheNextOne) {
    ASSERT_TRUE(RunUntilTrue([&] { return witch->currentState == Witch::State::Attacking; }));
    RunFor(0.4f);  // mid-cast, before the bolt
    double full = player->currentHp;
    witch->Silence();
    EXPECT_EQ(witch->currentState, Witch::State::Idle);
    EXPECT_TRUE(witch->silenceEffect->activeSelf());
    // Long enough for a strike left over from the broken cast to show itself. Health is checked as
    // well, because a bolt might have come and gone by then.
    RunFor(1.0f);
    EXPECT_EQ(LiveBolts(), 0);
    EXPECT_EQ(player->currentHp, full);
    // Idle again from the silence: the next cast waits its full time, and still not while silenced.
    float silencedAt = witch->silenceStartTime;
    ASSERT_TRUE(RunUntilTrue([&] { return witch->currentState == Witch::State::Attacking; }));
    // Two limits hold at once: over 2 s since the silence began, and a full attack interval since
    // lastAttackTime. The later one decides when the next cast may start.
    EXPECT_GT(Time::time, silencedAt + 2);
    EXPECT_GE(Time::time, witch->lastAttackTime + witch->timeBetweenAttacks - 1e-3);
}

TEST_F(WitchTest, TheWarmUpFeintShowsABoltAndHarmsNobody) {
    double full = player->currentHp;
    witch->FakeEffect();
    EXPECT_EQ(LiveBolts(), 1);
    // A real bolt hurts after 0.1 s, so unchanged health at 0.3 s shows that the feint carries no
    // damage.
    RunFor(0.3f);
    EXPECT_EQ(player->currentHp, full);
    RunFor(0.8f);
    EXPECT_EQ(LiveBolts(), 0);  // back in its pool after a second
}

TEST_F(WitchTest, ThePhantomSwordSlashesEnemiesInReachAndDropsThemWhenKilled) {
    PlayerStats::finalMaxDamage = 10;
    PhantomSword* sword = CreatePhantomSword(player->gameObject);
    sword->gameObject->SetActive(true);
    Warrior* near = Spawn(&PoolManager::GetWarrior, 1.6f);
    Step();
    // Pending timed calls go first, as one firing later could change the state forced on the next
    // line.
    near->CancelInvoke();
    near->currentState = Warrior::State::Idle;  // keeps still
    near->currentHp = 1000;
    ASSERT_TRUE(RunUntilTrue([&] { return sword->hasEnemy; }, 1));
    EXPECT_EQ(sword->enemiesInRange.size(), 1u);
    EXPECT_FALSE(std::find(sword->enemiesInRange.begin(), sword->enemiesInRange.end(), witch) !=
                 sword->enemiesInRange.end());  // the witch hovers far off
    ASSERT_TRUE(RunUntilTrue([&] { return near->currentHp < 1000; }, 1));
    double slash = 1000 - near->currentHp;
    // With a maximum damage of 10, a slash takes between 10 × 0.7 × 1.5 = 10.5 and 10 × 0.7 × 2.0
    // = 14.
    EXPECT_GE(slash, 10 * 0.7 * 1.5 - 1e-9);
    EXPECT_LE(slash, 10 * 0.7 * 2.0 + 1e-9);
    bool first = sword->slashedLast;
    // Even the weakest slash, 10.5, kills from 1 health, so the flag is compared across a single
    // further slash.
    near->currentHp = 1;
    ASSERT_TRUE(RunUntilTrue([&] { return near->isDead; }, 1.5f));
    EXPECT_NE(sword->slashedLast, first);  // alternating slashes
    Step();
    EXPECT_FALSE(sword->hasEnemy);
    EXPECT_TRUE(sword->enemiesInRange.empty());
}
