// The ranger's and the amazon's aimed shots.
#include <cmath>

#include "combat/arrow.h"
#include "enemies/amazon.h"
#include "enemies/ranger.h"
#include "enemy_fixture.h"

using namespace platform;

TEST(MarksmanAim, TheLaunchSpeedSolvesTheFlatGroundRangeOrIsNaN) {
    struct Case {
        float dx, theta, gravity, expected;  // NaN: no speed
    };
    const float nan = std::nanf("");
    // The speed is the root of dx * -gravity / sin(2 * theta). At 45 degrees the sine is 1, so 9 *
    // 11 gives the root of 99, about 9.95; at 30 degrees it is 0.866 and the speed rises to about
    // 10.7. A level or vertical aim, upward gravity or a target behind has no solution.
    const Case cases[] = {
        {9, 45, -11, std::sqrt(99.0f)},
        {9, 30, -11, std::sqrt(9 * 11 / std::sin(60 * 3.14159265f / 180))},
        {0, 45, -11, 0},
        {9, 0, -11, nan},
        {9, 90, -11, nan},
        {9, 45, 11, nan},
        {-9, 45, -11, nan},
    };
    for (const auto& c : cases) {
        float v = Marksman::LaunchSpeed(c.dx, c.theta, c.gravity);
        // NaN compares unequal even to itself, so it needs a check of its own.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v)) << c.dx << " " << c.theta << " " << c.gravity;
        else
            EXPECT_NEAR(v, c.expected, 1e-4f) << c.dx << " " << c.theta;
    }
}

struct MarksmanTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        // Enough health to outlast several shots, so the player's death does not cut a test short.
        player->currentHp = player->maxHp = 1000;
    }
    // The first flying arrow whose owner is `owner`.
    Arrow* FlyingArrowOf(Character* owner) {
        // Walks the whole scene, idle pooled arrows included, hence the checks for active,
        // launched and not yet landed.
        for (auto& o : engine().scenes.GetActiveScene()->Objects())
            if (auto* a = o->GetComponent<Arrow>();
                a && o->activeInHierarchy() && a->owner == owner && a->isInitialized && !a->isHit)
                return a;
        return nullptr;
    }
};

TEST_F(MarksmanTest, ARangersArrowsReachTheArcherFromItsStoppingDistance) {
    PlayerStats::dodgeChance = 0;
    Ranger* ranger = Spawn(&PoolManager::GetRanger, 12);
    ASSERT_NE(ranger, nullptr);
    ASSERT_TRUE(RunUntilTrue([&] { return ranger->currentState == Marksman::State::Attacking; }, 10));
    // Measured once it has stopped; the speed limits for all three shots rest on this distance.
    float dx = ranger->transform().position().x - PlayerX();
    EXPECT_NEAR(dx, ranger->distanceBetweenPlayerToStop, 0.05f);
    int reached = 0;
    for (int shot = 0; shot < 3; ++shot) {
        Arrow* arrow = nullptr;
        // The previous arrow has landed or been reset by the end of each pass, so this finds a new
        // one.
        ASSERT_TRUE(RunUntilTrue([&] { return (arrow = FlyingArrowOf(ranger)) != nullptr; }, 8));
        // Up to dx / 25 weaker than the aimed speed, never stronger.
        float v = Marksman::LaunchSpeed(dx, ranger->drawAngle, CustomPhysicsManager::Gravity());
        float launched = arrow->initialVelocity.Magnitude();
        EXPECT_LE(launched, v + 1e-3f);
        // At a distance of 10, for example, a shot may be up to 0.4 slower than the aimed speed.
        EXPECT_GE(launched, v - dx / 25 - 1e-3f);
        double hp = player->currentHp;
        ASSERT_TRUE(RunUntilTrue([&] { return arrow->isHit || !arrow->isInitialized; }, 5));
        bool hurt = player->currentHp < hp;
        float landed = arrow->transform().position().x - PlayerX();
        // Each lands on the archer or in the ground just short of him.
        EXPECT_TRUE(hurt || (landed > -0.5f && landed < 1.5f)) << "landed " << landed;
        reached += hurt;
    }
    // Weakened shots may drop short, so one hit in three is enough.
    EXPECT_GE(reached, 1);
}

TEST_F(MarksmanTest, AnAmazonThrowsSpearsAtMinusItsElevationWithNoBonuses) {
    Amazon* amazon = Spawn(&PoolManager::GetAmazon, 11);
    ASSERT_NE(amazon, nullptr);
    Arrow* spear = nullptr;
    ASSERT_TRUE(RunUntilTrue([&] { return (spear = FlyingArrowOf(amazon)) != nullptr; }, 10));
    EXPECT_TRUE(spear->isSpear);
    EXPECT_FALSE(amazon->spear->gameObject->activeSelf());  // the one in hand has gone
    EXPECT_GE(amazon->drawAngle, 13);
    EXPECT_LE(amazon->drawAngle, 39);
    // Equal to its own floor: the angle is drawn in whole degrees, from 13 to 39.
    EXPECT_EQ(amazon->drawAngle, std::floor(amazon->drawAngle));
    float flight = std::atan2(spear->initialVelocity.y, spear->initialVelocity.x) * 57.29578f;
    // The archer stands to the left, so the angle is mirrored: an elevation of 30 flies at 150
    // degrees.
    EXPECT_NEAR(flight, 180 - amazon->drawAngle, 0.01f);  // up and towards the archer
    EXPECT_EQ(spear->arrowStats.damage, amazon->finalDamage);
    EXPECT_EQ(spear->arrowStats.critChance, 0);
    EXPECT_EQ(spear->arrowStats.headShotDamageMultiplier, 0);
    // The next spear is in hand again before the next throw.
    ASSERT_TRUE(RunUntilTrue([&] { return amazon->spear->gameObject->activeSelf(); }, 2));
}
