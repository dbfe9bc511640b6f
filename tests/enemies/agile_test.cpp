// The ninja's hops and throws, the leaper's leap, and the kamikaze's arc and blast.
#include "combat/arrow.h"
#include "combat/part.h"
#include "enemies/kamikaze.h"
#include "enemies/leaper.h"
#include "enemies/ninja.h"
#include "enemies/shuriken.h"
#include "enemies/warrior.h"
#include "enemy_fixture.h"

using namespace platform;

struct AgileTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        player->currentHp = player->maxHp = 1000;
    }
    // Counts the stars still in flight. Inactive objects and stars that have already struck
    // (isHit) are left out.
    int LiveShuriken() {
        int n = 0;
        for (auto& o : engine().scenes.GetActiveScene()->Objects())
            if (auto* s = o->GetComponent<Shuriken>(); s && o->activeInHierarchy() && !s->isHit) n++;
        return n;
    }
    // Fires a player's arrow from one point straight at another, bypassing the pointer input, so a
    // test can choose exactly what is struck.
    Arrow* Shoot(Vector2 from, Vector2 at) {
        Vector2 d = at - from;
        float degrees = std::atan2(d.y, d.x) * 57.29578f;
        Arrow* a = PoolManager::instance->GetArrow(player, Vector3(from), degrees, nullptr);
        uint32_t mask = engine().physics->Layers().GetMask({"Enemy", "Obstacle", "Fireball"});
        // Initialize takes the flight angle turned by half a circle, while GetArrow takes it as it
        // is: a shot to the right is 0 there and 180 here.
        a->Initialize(25, degrees + 180, mask, player, ArrowStats(1000, 0, 2, 1.5, 0, 0, 0, 0), false);
        return a;
    }
};

TEST_F(AgileTest, ANinjaHopsInItsBandAndThrowsAtTheTopOfEveryJump) {
    Ninja* ninja = Spawn(&PoolManager::GetNinja, 12);
    ASSERT_NE(ninja, nullptr);
    ASSERT_TRUE(RunUntilTrue([&] { return ninja->currentState == Ninja::State::Jumping; }, 10));
    int throws = 0, seen = 0;
    float lowest = 1e9f, highest = -1e9f;
    RunUntil(
        [&] {
            float x = ninja->transform().position().x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            int live = LiveShuriken();
            // Only a rise in the count is a throw. Since seen also follows the count down when
            // stars strike or vanish, a later throw shows up as a rise again.
            if (live > seen) {
                ++throws;
                // Thrown at the top: barely rising or falling.
                EXPECT_TRUE(ninja->isMaxReached);
                EXPECT_LT(std::fabs(ninja->velocity.y), 1.0f);
                EXPECT_GT(ninja->transform().position().y, 3.0f);
            }
            seen = live;
            // Never true, so the run lasts its full time and takes in several jumps.
            return false;
        },
        12);
    EXPECT_GE(throws, 3);
    EXPECT_GE(lowest, ninja->jumpFrom - 0.05f);
    EXPECT_LE(highest, ninja->jumpTo + 0.05f);
    EXPECT_LT(player->currentHp, 1000);  // some stars struck home
}

TEST_F(AgileTest, ANinjaJumpsToTheOnlyOpenSideWhateverItPrefers) {
    Ninja* ninja = Spawn(&PoolManager::GetNinja, 12);
    Step();
    struct Case {
        float dx;  // from the archer
        bool towardsArcher;
    };
    // At 5.5 from the archer only the jump away is open, and at 9 only the jump towards him.
    const Case cases[] = {{5.5f, false}, {9.0f, true}};
    for (const auto& c : cases)
        for (int i = 0; i < 12; ++i) {  // both preferences come up
            // Put back on the ground at the same distance for each try, because the last jump has
            // left it with a velocity and the choice depends on where it stands.
            ninja->transform().SetPosition({PlayerX() + c.dx, 0, 0});
            ninja->JumpAndAttack();
            // The archer is on the smaller x side, so a negative velocity leads towards him.
            EXPECT_EQ(ninja->velocity.x < 0, c.towardsArcher) << c.dx;
            EXPECT_EQ(ninja->velocity.y, ninja->attackJumpSpeed);
        }
}

TEST_F(AgileTest, AFrozenLeaperWalksSlowLeapsAtFullSpeedAndClawsWithoutPause) {
    Leaper* leaper = Spawn(&PoolManager::GetLeaper, 9);
    ASSERT_NE(leaper, nullptr);
    Step();
    // Read before Slow, as the measure for the 0.7 factor below.
    Vector2 run = leaper->velocity;
    leaper->Slow();
    EXPECT_NEAR(leaper->velocity.x, run.x * 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(leaper->skeletonAnimation->state.timeScale, 0.7f);
    ASSERT_TRUE(RunUntilTrue([&] { return leaper->currentState == Leaper::State::Leaping; }, 10));
    // The leap sets its own velocity and puts the animation back to normal speed, so the slow
    // counts only for the walk.
    EXPECT_EQ(leaper->velocity.x, Leaper::LEAP_VELOCITY.x);
    EXPECT_FLOAT_EQ(leaper->skeletonAnimation->state.timeScale, 1);
    // The leap starts once the leaper is within its stopping distance; 0.1 is the tolerance on
    // that.
    EXPECT_LE(leaper->transform().position().x - PlayerX(), leaper->distanceBetweenPlayerToStop + 0.1f);
    ASSERT_TRUE(RunUntilTrue([&] { return leaper->currentState == Leaper::State::Attacking; }, 3));
    EXPECT_EQ(leaper->transform().position().y, 0);
    EXPECT_LT(leaper->transform().position().x - PlayerX(), 1.6f);  // it came down on the archer
    double hp = player->currentHp;
    RunFor(2);
    // Two seconds must hold at least two strikes; the tiny term only absorbs rounding.
    EXPECT_LE(player->currentHp, hp - 2 * leaper->finalDamage + 1e-9);  // a strike every loop
}

TEST_F(AgileTest, ALeaperThatHasLandedBeforeTheArcherCanBeShotDown) {
    // Landed over the bow, a shot at it would start inside it and fly out without striking, and the stage
    // could not end while it clawed on. Aimed level, a little down or further down, a real shot by the
    // pointer strikes it.
    for (float degrees : {0.0f, -15.0f, -30.0f}) {
        SCOPED_TRACE(degrees);
        Leaper* leaper = Spawn(&PoolManager::GetLeaper, 7);
        ASSERT_NE(leaper, nullptr);
        ASSERT_TRUE(RunUntilTrue([&] { return leaper->currentState == Leaper::State::Attacking; }, 10));
        // Given enough health to outlive the arrow, so the shot shows up as lost health and the
        // leaper is still there to be felled at the end of the loop.
        leaper->currentHp = leaper->maxHp = 1e6;
        player->currentStamina = 100;
        RunFor(0.3f);
        double hp = leaper->currentHp;
        // Runs n frames of pointer input. BeginFrame opens the input frame, the event is fed into
        // it, and only then does the game step and see it.
        auto frames = [&](int n, auto feed) {
            for (int i = 0; i < n; ++i) {
                Input::BeginFrame();
                feed();
                Step();
            }
        };
        // Pulled back like a slingshot, at full power.
        Vector2 touch{700, 300}, pulled = touch - Vector2::FromAngle(degrees) * 150.0f;
        // The drag runs opposite to the shot: for -15 degrees it goes from (700, 300) to about
        // (555, 339), and the release sends the arrow right and slightly down.
        frames(1, [&] { Input::FeedPress(touch); });
        frames(25, [&] { Input::FeedMove(pulled); });
        frames(1, [&] { Input::FeedRelease(pulled); });
        // Frames without input give the arrow time to arrive.
        frames(36, [] {});
        EXPECT_LT(leaper->currentHp, hp);
        // Felled before the next angle, so that the next shot meets only its own leaper.
        leaper->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
        RunFor(0.5f);
    }
}

TEST_F(AgileTest, AKamikazesArcEndsOnTheArcherAfterItsTravelTime) {
    Kamikaze* k = Spawn(&PoolManager::GetKamikaze, 0);
    ASSERT_NE(k, nullptr);
    Step();
    for (float travel : {2.0f, 3.4f}) {
        k->travelTime = travel;
        // Called again after each change of travelTime, since the launch velocity has to be worked
        // out anew. Two different times show that the arc really follows the travel time.
        k->SetArc();
        float t = travel;
        float x = k->initialPos.x + t * k->initialVelocity.x;
        // Works out the height after t seconds from the launch values alone, without flying. The
        // pull adds gravityScale * 0.7 * t², which for t = 2 is 2.8 times gravityScale.
        float y = k->initialPos.y + t * k->initialVelocity.y + t * t * k->gravityScale * 0.7f;
        EXPECT_NEAR(x, PlayerX(), 1e-4f) << travel;
        EXPECT_NEAR(y, player->transform().position().y, 1e-4f) << travel;
        EXPECT_GT(k->initialVelocity.y, 0);  // rises at first
        // The start stays 11.4 to the right of the archer for both times, so a longer flight is a
        // slower one across.
        EXPECT_NEAR(k->initialPos.x - PlayerX(), 11.4f, 1e-4f);
    }
}

TEST_F(AgileTest, AKamikazeFliesInAndBlowsUpOnTheArcher) {
    // With no chance to dodge, the loss is exactly finalDamage instead of depending on a draw.
    PlayerStats::dodgeChance = 0;
    Kamikaze* k = Spawn(&PoolManager::GetKamikaze, 0);
    ASSERT_NE(k, nullptr);
    double hp = player->currentHp;
    ASSERT_TRUE(RunUntilTrue([&] { return k->isDead; }, k->travelTime + 1));
    EXPECT_TRUE(k->exploded);
    EXPECT_NEAR(player->currentHp, hp - k->finalDamage, 1e-9);
}

TEST_F(AgileTest, AShotKamikazeExplodesWhereItIsAndHurtsTheEnemiesNearIt) {
    PlayerStats::dodgeChance = 0;
    struct Case {
        const char* name;
        bool atBomb;
    };
    for (const Case c : {Case{"shot in the body", false}, Case{"shot in the bomb", true}}) {
        SCOPED_TRACE(c.name);
        Kamikaze* k = Spawn(&PoolManager::GetKamikaze, 0);
        ASSERT_NE(k, nullptr);
        // Waits until it is well into view but still nearly 7 from the archer, who must stay out
        // of the blast.
        ASSERT_TRUE(RunUntilTrue([&] { return k->transform().position().x < PlayerX() + 7; }, 4));
        k->currentState = Kamikaze::State::Idle;  // hold it still in the sky for the shot
        Step();
        Vector3 at = k->transform().position();
        Vector3 bomb = k->heldObjects[0]->transform().position();
        std::vector<Warrior*> near, far;
        // These two stand 1.2 to either side of the bomb and 1 below it, about 1.56 away and
        // within the blast. The third, 3.5 aside, is about 3.64 away and must be spared.
        for (float dx : {-1.2f, 1.2f})
            near.push_back(PoolManager::instance->GetWarrior(bomb + Vector3{dx, -1.0f, 0}, 0, false));
        far.push_back(PoolManager::instance->GetWarrior(bomb + Vector3{3.5f, -1.0f, 0}, 0, false));
        // They come straight from the pool, so the test puts them on the live list itself.
        for (Warrior* w : near) SpawnManager::instance->enemyList.push_back(w);
        SpawnManager::instance->enemyList.push_back(far[0]);
        Step();
        // Set after a step rather than before it, so that nothing done in their first frame
        // replaces these values. Standing still keeps the distances to the bomb as laid out.
        for (Warrior* w : near) w->velocity = {0, 0}, w->currentHp = 1000;
        far[0]->velocity = {0, 0};
        far[0]->currentHp = 1000;
        Vector2 target = c.atBomb ? Vector2(bomb) : Vector2(k->partList[1]->transform().position());
        // From above on the left, clear of the enemies standing beside it.
        Shoot(target + Vector2{-0.5f, 0.5f}, target);
        double hp = player->currentHp;
        ASSERT_TRUE(RunUntilTrue([&] { return k->exploded; }, 1));
        EXPECT_TRUE(k->isDead);
        EXPECT_NEAR(k->transform().position().x, at.x, 0.05f);  // where it was, not on the archer
        // Exactly one helping of damage each: a blast that counted an enemy once per body part
        // would take more.
        for (Warrior* w : near) EXPECT_NEAR(w->currentHp, 1000 - k->finalDamage, 1e-9);
        EXPECT_EQ(far[0]->currentHp, 1000);
        EXPECT_EQ(player->currentHp, hp);  // far out of the blast
        // Felled so that they do not stand in the blast of the second case.
        for (Warrior* w : {near[0], near[1], far[0]})
            w->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
        RunFor(0.5f);
    }
}

TEST_F(AgileTest, AStarStuckInTheArcherMovesWithHimThenGoesHome) {
    Vector3 aim = Enemy::PlayerCenter();
    Shuriken* star = PoolManager::instance->GetShuriken(aim + Vector3{3, 0.4f, 0}, 0);
    ASSERT_NE(star, nullptr);
    star->damage = 5;
    // At this speed it covers 3 across and 0.4 down in a third of a second, which leads straight
    // to the archer's centre.
    star->velocity = Vector2{-9, -1.2f};
    ASSERT_TRUE(RunUntilTrue([&] { return star->isHit; }, 1));
    ASSERT_LT(player->currentHp, 1000);
    // The part it struck: the nearest one, which it keeps its place on.
    Part* struck = nullptr;
    for (Part* p : player->partList)
        if (!struck || (p->transform().position() - star->transform().position()).Magnitude() <
                           (struck->transform().position() - star->transform().position()).Magnitude())
            struck = p;
    Vector3 offset = star->transform().position() - struck->transform().position();
    player->transform().localPosition += Vector3{2, 0, 0};  // the archer runs on to the next stage
    RunFor(0.1f);
    Vector3 now = star->transform().position() - struck->transform().position();
    // Had the star stayed fixed in the world, its offset would have changed by 2, far beyond this
    // tolerance.
    EXPECT_NEAR(now.x, offset.x, 0.05f);
    EXPECT_NEAR(now.y, offset.y, 0.05f);
    RunFor(Shuriken::STUCK_SECONDS + Shuriken::FADE_SECONDS + 0.2f);
    // Once the stuck time and the fade are over, the star is switched off and no longer in play;
    // the extra 0.2 above is a margin.
    EXPECT_FALSE(star->gameObject->activeSelf());
}
