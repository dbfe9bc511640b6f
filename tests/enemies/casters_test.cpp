// The cleric's descent and lightning, the necromancer's summons, and how a silence cuts casts short.
#include "core/run_state.h"
#include "enemies/cleric.h"
#include "enemies/necromancer.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/zombie.h"
#include "enemy_fixture.h"

using namespace platform;

struct CasterTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        player->currentHp = player->maxHp = 1000;
    }
    // Counts the living zombies on the live list. The dead are checked for, as they may still be
    // listed.
    int Zombies() {
        int n = 0;
        for (Enemy* e : SpawnManager::instance->enemyList) n += e->type == EnemyType::ZOMBIE && !e->isDead;
        return n;
    }
};

TEST_F(CasterTest, AClericComesDownFromAboveTheViewAndCallsUndodgeableLightning) {
    // Anything that can be dodged would miss at a chance of 1, so the loss measured below shows
    // that the lightning ignores dodging.
    PlayerStats::dodgeChance = 1;
    Cleric* cleric = Spawn(&PoolManager::GetCleric, 0);
    ASSERT_NE(cleric, nullptr);
    Step();  // its first frame lays its path
    float top = Enemy::GetScreenLeftTopPoint().y;
    EXPECT_GT(cleric->transform().position().y, top);  // starts out of sight
    float x = cleric->transform().position().x;
    EXPECT_GE(x, PlayerX() + 3);
    EXPECT_LE(x, PlayerX() + 10);
    ASSERT_TRUE(RunUntilTrue([&] { return cleric->currentState == Cleric::State::Idle; }, 15));
    EXPECT_EQ(cleric->transform().position().x, x);  // straight down
    EXPECT_NEAR(cleric->transform().position().y, cleric->targetPos.y, 1e-4f);
    // It hovers at least 1.65 below the top edge, so it ends its descent in view.
    EXPECT_LE(cleric->targetPos.y, top - 1.65f + 1e-4f);
    double full = player->currentHp;
    // Allows the whole cooldown plus 3 seconds for the cast itself.
    ASSERT_TRUE(RunUntilTrue([&] { return player->currentHp < full; }, cleric->attackCooldown + 3));
    EXPECT_NEAR(player->currentHp, full - cleric->finalDamage, 1e-9);
}

TEST_F(CasterTest, ANecromancersZombiesRisePastTheCapAndTheStageWaitsForThem) {
    auto* spawner = SpawnManager::instance;
    Necromancer* necro = Spawn(&PoolManager::GetNecromancer, 9);
    ASSERT_NE(necro, nullptr);
    // A full live list: summons are not held to the cap.
    std::vector<Enemy*> crowd;
    // With the necromancer, these warriors fill the list exactly to the cap. One zombie then makes
    // it MAX_UNIT_ON_SCREEN + 1, which the size check below relies on.
    for (int i = 0; i < SpawnManager::MAX_UNIT_ON_SCREEN - 1; ++i) {
        Enemy* w = PoolManager::instance->GetWarrior({PlayerX() + 10.5f, 0, 0}, 0, false);
        // Kept standing far from the archer, so they take up places without joining the fight.
        w->velocity = {0, 0};
        spawner->enemyList.push_back(w);
        crowd.push_back(w);
    }
    ASSERT_TRUE(RunUntilTrue([&] { return necro->currentState == Necromancer::State::Idle; }, 10));
    EXPECT_LE(necro->transform().position().x - PlayerX(), necro->stopDistance + 1e-3f);
    ASSERT_TRUE(RunUntilTrue([&] { return Zombies() == 1; }, necro->timeBetweenSummon + 3));
    EXPECT_GT(spawner->enemyList.size(), static_cast<size_t>(SpawnManager::MAX_UNIT_ON_SCREEN));
    // A second summons shows that the first did not stop the cycle, and leaves two zombies for the
    // stage check.
    ASSERT_TRUE(RunUntilTrue([&] { return Zombies() == 2; }, necro->timeBetweenSummon + 3));

    // The budget is spent and every elite is down: only the raised dead keep the stage open.
    int cleared = 0;
    auto h = RunState::Published()->onStageCleared.Subscribe([&] { ++cleared; });
    for (Enemy* w : crowd) w->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    necro->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    for (Enemy* w : crowd) ASSERT_TRUE(w->isDead);
    ASSERT_TRUE(necro->isDead);
    // Sets by hand the other conditions for a cleared stage, so that the two zombies are all that
    // can hold it open.
    spawner->currentHp = 0;
    spawner->elitesKilled = spawner->eliteCount;
    spawner->spawnBlocked = false;
    RunFor(0.5f);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(Zombies(), 2);
    // Loops over a copy, because a death may change the live list and upset an iteration over it.
    std::vector<Enemy*> left = spawner->enemyList;
    for (Enemy* z : left) z->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    RunFor(0.2f);
    // Exactly one: the stage must clear once, not on each frame with an empty list.
    EXPECT_EQ(cleared, 1);
    // The handler refers to the local counter, so it has to go before the test returns.
    RunState::Published()->onStageCleared.Unsubscribe(h);
}

TEST_F(CasterTest, ASilenceCutsACastShortForEveryCaster) {
    struct Case {
        const char* name;
        std::function<Enemy*()> spawn;
        std::function<bool(Enemy*)> casting;
        std::function<bool()> struck;  // the cast's effect has happened
    };
    // The lambdas below hold this by reference. It is set anew when each cast begins, so struck
    // means health lost since then, whatever earlier cases took.
    double full = 0;
    const Case cases[] = {
        {"the cleric's lightning", [&] { return Spawn(&PoolManager::GetCleric, 0); },
         [](Enemy* e) { return static_cast<Cleric*>(e)->currentState == Cleric::State::Attacking; },
         [&] { return player->currentHp < full; }},
        {"the necromancer's summons", [&] { return Spawn(&PoolManager::GetNecromancer, 7); },
         [](Enemy* e) {
             return static_cast<Necromancer*>(e)->currentState == Necromancer::State::Summonning;
         },
         [&] { return Zombies() > 0; }},
        {"the witch's lightning", [&] { return Spawn(&PoolManager::GetWitch, 7); },
         [](Enemy* e) { return static_cast<Witch*>(e)->currentState == Witch::State::Attacking; },
         [&] { return player->currentHp < full; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* caster = c.spawn();
        ASSERT_NE(caster, nullptr);
        ASSERT_TRUE(RunUntilTrue([&] { return c.casting(caster); }, 20));
        full = player->currentHp;
        RunFor(0.2f);  // mid-cast, before its effect
        // Makes sure the silence really comes before the effect; otherwise the later check would
        // say nothing about cutting the cast short.
        ASSERT_FALSE(c.struck());
        caster->Silence();
        EXPECT_FALSE(c.casting(caster));
        EXPECT_TRUE(caster->silenceEffect->activeSelf());
        RunFor(1.5f);
        // Long enough for the interrupted cast to have struck, so an effect already under way must
        // have been dropped with it.
        EXPECT_FALSE(c.struck());
        // Once the silence is over its mark goes, and the cast comes again in its own time.
        ASSERT_TRUE(RunUntilTrue([&] { return !caster->isSilenced; }, 1));
        EXPECT_FALSE(caster->silenceEffect->activeSelf());
        ASSERT_TRUE(RunUntilTrue([&] { return c.casting(caster); }, 20));
        // The next cast begins more than 2 seconds after the silence started, so it is a new one
        // and not the old one carrying on.
        EXPECT_GT(Time::time, caster->silenceStartTime + 2);
        // Each caster is felled before the next one comes, as its lightning or zombies would be
        // taken for the next one's effect.
        caster->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
        RunFor(0.3f);
    }
}
