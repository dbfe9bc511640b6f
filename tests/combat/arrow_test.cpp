// Arrows: the damage of a body hit, the closed-form flight, and what they do to what they strike.
#include <gtest/gtest.h>

#include "combat/ragdoll.h"
#include "player_fixture.h"

using namespace platform;

// Follows an arrow from its damage arithmetic to where it ends up after a hit. ArrowStats is
// tested alone, with the random draws passed in as plain numbers so that each rule can be forced.
// The other tests launch arrows through the fixture, step the clock and read the arrow's state and
// the target's health. Where a test needs a level shot, it sets gravity to zero after Boot and
// before Launch.
TEST(ArrowDamage, BodyHitsFollowCritHeadPierceAndInstantKillRules) {
    struct Case {
        const char* name;
        double critChance;
        // player tells whose arrow it is. For an enemy's arrow a sure crit, a head hit and a zero
        // kill roll together still give a plain 10.
        bool player, head, canKill;
        int pierceLevel, pierceCount;
        // r is the draw for the crit and killRoll the one for the instant kill. A draw equal to
        // the chance counts as a crit, which is why 0 against a chance of 0 gives 20. A kill roll
        // of 0.01 succeeds and 0.05 already misses.
        float r, killRoll;
        double damage;
        DamageType type;
    } cases[] = {
        {"sure crit", 1, true, false, false, 0, 0, 0.99f, 1, 20, DamageType::CRIT},
        {"crit on a zero draw", 0, true, false, false, 0, 0, 0, 1, 20, DamageType::CRIT},
        {"plain", 0, true, false, false, 0, 0, 0.5f, 1, 10, DamageType::NORMAL},
        {"crit headshot", 1, true, true, false, 0, 0, 0.5f, 1, 30, DamageType::CRITHEADSHOT},
        {"headshot", 0, true, true, false, 0, 0, 0.5f, 1, 15, DamageType::HEADSHOT},
        {"first pierce victim", 0, true, false, false, 1, 1, 0.5f, 1, 10, DamageType::NORMAL},
        {"second pierce victim", 0, true, false, false, 1, 0, 0.5f, 1, 2.5, DamageType::NORMAL},
        {"instant kill", 0, true, false, true, 0, 0, 0.5f, 0.01f, ArrowStats::INSTANT_KILL_DAMAGE,
         DamageType::INSTAKILL},
        {"kill roll missed", 0, true, false, true, 0, 0, 0.5f, 0.05f, 10, DamageType::NORMAL},
        {"enemy arrow in the head", 1, false, true, true, 0, 0, 0, 0, 10, DamageType::NORMAL},
    };
    for (const Case& c : cases) {
        // Base damage 10, crits times 2, heads times 1.5, so a crit headshot is 10 * 2 * 1.5 = 30.
        ArrowStats s(10, c.critChance, 2, 1.5, 0, 0, c.pierceLevel, 0);
        // The count of pierces left is set apart from the level to stand for a later victim: level
        // 1 with count 1 deals the full 10, with count 0 a quarter, 2.5.
        s.pierceCount = c.pierceCount;
        ArrowHit hit = s.CalculateBodyHit(c.player, c.head, c.canKill, c.r, c.killRoll);
        EXPECT_DOUBLE_EQ(hit.damage, c.damage) << c.name;
        EXPECT_EQ(hit.type, c.type) << c.name;
    }
    // Half of the final damage is kept for an explosion.
    ArrowStats explosive(10, 1, 2, 1.5, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(explosive.explosionRadius, 2);
    // A crit headshot of 30 leaves 15 for the explosion. The value is stored in the stats as a
    // side effect of this call, so it must be read afterwards.
    explosive.CalculateBodyHit(true, true, false, 0.5f, 1);
    EXPECT_DOUBLE_EQ(explosive.explosionDamage, 15);
}

struct ArrowTest : PlayerFixture {};

TEST_F(ArrowTest, FlightFollowsTheClosedFormWhateverTheFrameRate) {
    Boot();
    CustomPhysicsManager::instance->gravity = -10;
    for (float dt : {1 / 30.0f, 1 / 60.0f, 1 / 144.0f}) {
        Arrow* a = Launch({-4, 10}, 0, 10, ArrowStats());
        double t0 = Time::time;
        // Gives 30, 60 and 144 frames, about one second of flight at each rate.
        int frames = static_cast<int>(std::lround(1.0 / dt));
        for (int i = 0; i < frames; ++i) Step(dt);
        float t = static_cast<float>(Time::time - t0);
        Vector3 p = a->transform().position();
        // Two checks: the closed form at the time that really passed, then the fixed point (6, 5)
        // for one second, from -4 + 10 and 10 - 5. The second ties the three frame rates to each
        // other.
        EXPECT_NEAR(p.x, -4 + 10 * t, 1e-3) << dt;
        EXPECT_NEAR(p.y, 10 - 5 * t * t, 1e-3) << dt;
        EXPECT_NEAR(p.x, 6, 0.02) << dt;
        EXPECT_NEAR(p.y, 5, 0.02) << dt;
        // It points along its path: down and to the right.
        EXPECT_LT(a->transform().rotation(), -30);
        a->ReturnToPool();
    }
}

TEST_F(ArrowTest, AHeadshotShowsItsNumberAndKillsIntoTheRagdoll) {
    // Health 15 equals the headshot damage, 10 * 1.5. A body hit of 10 would leave the target
    // alive.
    Boot({{{0, 0, 0}, 15}});
    CustomPhysicsManager::instance->gravity = 0;
    Target* target = targets[0];
    Part* head = HeadOf(target);
    ASSERT_NE(head, nullptr);
    Vector3 at = head->transform().position();
    // Starts 2 units to the left at speed 12, so it arrives after about 0.17 seconds, within the
    // 0.3 run below.
    Arrow* a = Launch({at.x - 2, at.y + 0.1f}, 0, 12, ArrowStats(10, 0, 2, 1.5, 0, 0, 0, 0));
    RunFor(0.3f);
    EXPECT_TRUE(target->isDead);
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text->text, "15");
    EXPECT_FLOAT_EQ(texts[0]->text->fontSize, FloatingDamageText::FontSize(2));
    ASSERT_NE(target->ragdoll, nullptr);
    EXPECT_TRUE(head->ragdollPartRb->IsSimulated());
    EXPECT_TRUE(a->isHit);
    // The arrow rides the falling head.
    RunFor(0.5f);
    Vector2 limb = head->ragdollPartRb->GetPosition();
    EXPECT_LT(Vector2::Distance(Vector2(a->transform().position()), limb), 0.6f);
}

TEST_F(ArrowTest, APiercingArrowStrikesBothInOneFrameNearerFirstAndSticksInTheSecond) {
    Boot({{{0, 0, 0}, 100}, {{0.8f, 0, 0}, 100}});
    CustomPhysicsManager::instance->gravity = 0;
    float y = targets[0]->partList[1]->transform().position().y;  // torso height
    Arrow* a = Launch({-0.6f, y}, 0, 16, ArrowStats(10, 0, 2, 1.5, 0, 0, 1, 0));
    // One frame of 0.1 seconds moves the arrow 1.6 units, from -0.6 to 1.0, past both targets at 0
    // and 0.8. The damages of 10 and then 2.5 show that the nearer one was handled first.
    Step(0.1f);
    EXPECT_DOUBLE_EQ(targets[0]->currentHp, 90);
    EXPECT_DOUBLE_EQ(targets[1]->currentHp, 97.5);
    EXPECT_TRUE(a->isHit);
    // The count starts at 1, drops to 0 at the first body and to -1 at the second, where the arrow
    // sticks.
    EXPECT_EQ(a->arrowStats.pierceCount, -1);
    ASSERT_NE(a->StuckIn(), nullptr);
    EXPECT_EQ(a->StuckIn()->owner, targets[1]);
    // It stays in the body as the body moves, and goes with the limb when the body falls later.
    targets[1]->transform().localPosition.x += 0.5f;
    // Read after the body was moved but before a frame has run, so it is still the arrow's old
    // place; the arrow catches up in the frames that follow.
    Vector3 before = a->transform().position();
    RunFor(0.1f);
    EXPECT_NEAR(a->transform().position().x, before.x + 0.5f, 0.02f);
    targets[1]->GotHit(1000, DamageType::NORMAL, false, Color::Clear());
    targets[1]->gameObject->SetActive(false);  // an enemy's death hides its animated body
    targets[1]->DefaultRagdollDeath();
    RunFor(0.5f);
    EXPECT_TRUE(a->gameObject->activeInHierarchy());
    // The arrow has left the hidden body for the ragdoll, so it stays active and no longer reports
    // a part it is stuck in.
    EXPECT_EQ(a->StuckIn(), nullptr);
}

TEST_F(ArrowTest, NothingBeyondTheHitRangeIsHarmedOrStruckTwice) {
    Boot({{{PLAYER_START_X + 11, 0, 0}, 100}});
    CustomPhysicsManager::instance->gravity = 0;
    Target* far = targets[0];
    float y = far->partList[1]->transform().position().y;
    Arrow* a = Launch({PLAYER_START_X + 10.5f, y}, 0, 6, ArrowStats(10, 0, 2, 1.5, 0, 0, 0, 0));
    // At speed 6 the arrow covers 1.5 units here, well past the target 0.5 units ahead.
    RunFor(0.25f);
    EXPECT_DOUBLE_EQ(far->currentHp, 100);
    EXPECT_FALSE(a->isHit);
    // The arrow did meet the target and noted it, so it will not test it again on later frames.
    EXPECT_FALSE(a->ignoreObjectList.empty());
    RunFor(0.5f);
    EXPECT_TRUE(a->isDestroyed);  // flew on and left the stage
}

TEST_F(ArrowTest, ABouncingArrowSlowsSharpensAndSticksAtItsSecondContact) {
    Boot();
    ArrowStats stats(10, 0.1, 2, 1.5, 0, 0, 0, 1);
    Arrow* a = Launch({-3, 1}, -30, 8, stats);
    // Saved before the bounce, because bouncing starts a new flight and overwrites
    // initialVelocity.
    float vx = a->initialVelocity.x;
    // The first contact uses up the only bounce: horizontal speed falls to 0.8 of its value and
    // the crit chance rises from 0.1 to 0.25. The next contact makes the arrow stick in the ground
    // at height 0, with no parent.
    ASSERT_TRUE(RunUntilTrue([&] { return a->arrowStats.bounceCount == 0; }));
    EXPECT_FALSE(a->isHit);
    EXPECT_NEAR(a->initialVelocity.x, 0.8f * vx, 1e-4);
    EXPECT_GT(a->initialVelocity.y, 0);
    EXPECT_NEAR(a->arrowStats.critChance, 0.25, 1e-9);
    ASSERT_TRUE(RunUntilTrue([&] { return a->isHit; }));
    EXPECT_NEAR(a->transform().position().y, 0, 0.05);
    EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(ArrowTest, AntigravityBounceStaysFinite) {
    Boot();
    player->relicList[static_cast<size_t>(Relic::ANTIGRAVITY)] = 1;
    Arrow* a = Launch({-3, 1}, -20, 8, ArrowStats(10, 0, 2, 1.5, 0, 0, 0, 1));
    ASSERT_TRUE(RunUntilTrue([&] { return a->arrowStats.bounceCount == 0; }));
    EXPECT_TRUE(std::isfinite(a->initialVelocity.y));
    // The arrow comes down at the vertical speed it was launched with, 8 * sin(20°), about 2.74.
    // The bounce turns that upward and keeps 0.8 of it, about 2.19.
    EXPECT_NEAR(a->initialVelocity.y, 0.8f * 8 * std::sin(20 * DEG2RAD), 1e-3);
}

TEST_F(ArrowTest, ShieldsStopArrowsUnlessTheShieldBreakerIsHeld) {
    Boot();
    CustomPhysicsManager::instance->gravity = 0;
    GameObject* shield = GameObject::Create("Shield");
    // The tag and the Enemy layer together make this bare collider act as a shield for the arrow;
    // no character is involved.
    shield->tag = "Shield";
    shield->transform.localPosition = {0, 1, 0};
    int enemyLayer = engine.physics->Layers().NameToLayer("Enemy");
    shield->AddComponentWith<Collider2D>([&](Collider2D& c) {
        c.bodyDef.type = BodyType::Kinematic;
        ShapeDef box = ShapeDef::Box({0.1f, 1});
        box.layer = enemyLayer;
        c.shapes = {box};
    });
    Step();
    Arrow* stopped = Launch({-1, 1}, 0, 10, ArrowStats(10, 0, 2, 1.5, 0, 0, 2, 0));
    RunFor(0.2f);
    EXPECT_TRUE(stopped->isHit);
    EXPECT_EQ(stopped->transform().parent(), &shield->transform);
    // The arrow had two pierces, yet the shield stops it at once and sets the count to -1.
    EXPECT_EQ(stopped->arrowStats.pierceCount, -1);

    player->relicList[static_cast<size_t>(Relic::SHIELD_BREAKER)] = 1;
    // Without any pierce it still gets past: 0.2 seconds at speed 10 take it from -1 to about 1,
    // beyond the shield at 0.
    Arrow* through = Launch({-1, 1}, 0, 10, ArrowStats(10, 0, 2, 1.5, 0, 0, 0, 0));
    RunFor(0.2f);
    EXPECT_FALSE(through->isHit);
    EXPECT_GT(through->transform().position().x, 0.5f);
}
