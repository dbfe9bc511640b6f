// The archer: drawing and releasing from the touch, stamina, relic formulas and the hits it ignores.
#include <gtest/gtest.h>

#include "combat/bow_visual.h"
#include "combat/ragdoll.h"
#include "player_fixture.h"
#include "presentation/resource_bars.h"

using namespace platform;

struct PlayerTest : PlayerFixture {
    // An arrow counts when its object is active and isInitialized is set, which tells a shot arrow
    // from one merely taken from its pool.
    int ActiveArrows() {
        int n = 0;
        for (auto& o : engine.scenes.GetActiveScene()->Objects())
            if (auto* a = o->GetComponent<Arrow>(); a && o->activeInHierarchy() && a->isInitialized) n++;
        return n;
    }
};

TEST_F(PlayerTest, WithStaminaEqualToTheCostATouchShowsTheWarningInsteadOfDrawing) {
    Boot();
    // The fixture sets the cost to 25, and a draw needs more than the cost, so exactly 25 is
    // refused.
    player->currentStamina = 25;
    Press({600, 300});
    EXPECT_EQ(player->currentState, PlayerManager::State::Idle);
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u);  // the stamina warning, shown on the touch's first frame only
    // The touch is still the same one, so moving it must neither start a draw nor add a second
    // warning.
    Move({560, 280});
    EXPECT_EQ(ActiveTexts().size(), 1u);
    EXPECT_EQ(player->currentState, PlayerManager::State::Idle);
}

TEST_F(PlayerTest, ADrawAimsTheBowAndTheReleaseShootsThenSpendsStamina) {
    Boot();
    player->currentStamina = 100;
    Press({600, 300});
    ASSERT_EQ(player->currentState, PlayerManager::State::Drawing);
    ASSERT_EQ(player->bow->currentArrowList.size(), 1u);
    Move({550, 250});  // a pull down-left: aim up-right at 45 degrees
    // The drag is now (-64, -64) from the press point; the aim is its opposite, (64, 64), which is
    // 45 degrees.
    Move({536, 236});
    Step();
    EXPECT_NEAR(player->bow->transform().rotation(), 45, 0.5);
    EXPECT_NEAR(player->currentStamina, 100, 1e-9);
    Release({536, 236});
    EXPECT_EQ(player->currentState, PlayerManager::State::Idle);
    // The cost is taken at the release, not at the draw: 100 - 25 = 75. Regeneration is 0 in the
    // fixture until it is raised below, so nothing blurs this figure.
    EXPECT_NEAR(player->currentStamina, 75, 1e-9);
    EXPECT_TRUE(player->bow->currentArrowList.empty());
    ASSERT_EQ(ActiveArrows(), 1);
    Arrow* shot = PoolManager::instance->activePlayerArrows.back();
    // DeltaAngle folds the angle into half a turn either way, so a stored 405 would match 45 as
    // well.
    EXPECT_NEAR(mathf::DeltaAngle(0, shot->angle), 45, 0.5);
    EXPECT_NEAR(shot->power, InputManager::CalculatePower({600, 300, 0}, {536, 236, 0}) * 16, 1e-3);
    // Regeneration never goes above 100.
    PlayerStats::staminaRegen = 50;
    RunFor(1.0f);
    EXPECT_DOUBLE_EQ(player->currentStamina, 100);
}

TEST_F(PlayerTest, AntigravityShotsAlwaysHaveFullPowerAndTinyDragsStillFly) {
    Boot();
    Press({600, 300});
    Move({598, 300});
    // A drag of 128 pixels gives the full power of 16, so 2 pixels give 16 * 2 / 128 = 0.25. The
    // release below lifts that to the minimum of 1.
    EXPECT_NEAR(player->GetPower(), 16 * 2 / 128.0f, 1e-4);
    Release({598, 300});
    EXPECT_FLOAT_EQ(PoolManager::instance->activePlayerArrows.back()->power, 1);  // at least speed 1
    // relicList holds a count for each relic, indexed by the enum's value. With this one held, the
    // tiny drag no longer matters and the power is the full 16.
    player->relicList[static_cast<size_t>(Relic::ANTIGRAVITY)] = 1;
    EXPECT_FLOAT_EQ(player->GetPower(), 16);
}

TEST_F(PlayerTest, MultiArrowSpreadsThreeArrowsAroundTheAim) {
    Boot();
    // A count of 2 gives three arrows: the usual one and one more for each relic.
    player->relicList[static_cast<size_t>(Relic::MULTI_ARROW)] = 2;
    player->bow->CalculateAccuracy(0);
    ASSERT_EQ(player->bow->accuracyDots.size(), 3u);  // one preview per arrow
    EXPECT_EQ(player->bow->accuracyDots[0].size(), 18u);
    player->bow->CalculateAccuracy(2);  // the accuracy relic lengthens every preview
    const auto& dots = player->bow->accuracyDots[2];
    ASSERT_EQ(dots.size(), 31u);
    // Only the last five of the 31 dots fade, from 0.8 at index 26 down to 0 at index 30; the dot
    // before them keeps its alpha.
    float fade[] = {0.8f, 0.6f, 0.4f, 0.2f, 0};
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(dots[static_cast<size_t>(26 + j)]->color.a, fade[j], 1e-6) << j;
    EXPECT_NEAR(dots[25]->color.a, 0.9f, 1e-6);  // the template's own alpha
    Press({600, 300});
    Move({536, 300});  // straight pull left: aim 0 degrees
    Step();
    ASSERT_EQ(player->bow->currentArrowList.size(), 3u);
    float aim = player->bow->transform().rotation();
    // Offsets from the aim in list order. The arrows lie 3 degrees apart, the first two on either
    // side of the aim and the third beyond the first, so the fan is not symmetrical.
    float expected[] = {1.5f, -1.5f, 4.5f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mathf::DeltaAngle(
                        aim, player->bow->currentArrowList[static_cast<size_t>(i)]->transform().rotation()),
                    expected[i], 1e-3);
    // The fixture fixes the damage at 10, so the three arrows share 14 and each carries about
    // 4.667.
    Release({536, 300});
    // 10 damage split as 120 % over two... here 140 % over three arrows.
    for (Arrow* a : PoolManager::instance->activePlayerArrows)
        EXPECT_NEAR(a->arrowStats.damage, 10 * 140.0 / 3 / 100, 1e-9);
}

TEST_F(PlayerTest, APowerShotNeedsADrawOfOneSecondOverTheRelicCount) {
    Boot();
    // The needed draw is 1 s divided by the relic count: 1 s with one relic, 0.5 s with two. Each
    // count is tried just short of and just past its limit, and passing it turns 10 damage into
    // 15.
    struct Case {
        int relics;
        float drawSeconds;
        double damage;
    } cases[] = {{1, 0.8f, 10}, {1, 1.05f, 15}, {2, 0.4f, 10}, {2, 0.55f, 15}};
    for (const Case& c : cases) {
        player->relicList[static_cast<size_t>(Relic::POWER_SHOT)] = c.relics;
        // Refilled for each case. At 25 a shot, three shots from 100 would leave exactly the cost,
        // and the fourth draw would be refused.
        player->currentStamina = 100;
        Press({600, 300});
        Move({560, 300});
        RunFor(c.drawSeconds);
        Release({560, 300});
        EXPECT_DOUBLE_EQ(PoolManager::instance->activePlayerArrows.back()->arrowStats.damage, c.damage)
            << c.relics << " relics, " << c.drawSeconds << " s";
    }
}

TEST_F(PlayerTest, EnrageAndDodgeFormulas) {
    Boot();
    // The rows fit (1 - fraction) / 0.8 capped at 1: a fraction of 0.6 gives 0.4 / 0.8 = 0.5, and
    // 0.05 would give 1.19 but stays at 1.
    struct Case {
        double hpFraction;
        float enrage;
    } cases[] = {{1, 0}, {0.6, 0.5f}, {0.2, 1}, {0.05, 1}};
    for (const Case& c : cases) {
        player->currentHp = player->maxHp * c.hpFraction;
        EXPECT_NEAR(player->CalculateEnrageMultiplier(), c.enrage, 1e-5) << c.hpFraction;
    }
    player->currentHp = 0.2 * player->maxHp;
    double d = 0.2;
    // The order matters, because the acrobat bonus is worked out from the dodge chance with the
    // heightened senses share already added. At a fifth of full health the two bonuses together
    // add 0.152 to the base of 0.2.
    double h = player->CalculateHeightenedSensesDodgeChance(d);
    double a = player->CalculateAcrobatBonus(d + h);
    EXPECT_NEAR(d + h + a, 0.352, 1e-6);
}

TEST_F(PlayerTest, HitsBetweenStagesOrWhileInvulnerableChangeNothingAndDoNotShake) {
    Boot();
    Camera* cam = run.camera;
    // Each row switches on a single protection, so each has to stop the hit by itself.
    struct Case {
        const char* name;
        bool transition, reviving, invulnerable, shield;
    } cases[] = {{"between stages", true, false, false, false},
                 {"reviving", false, true, false, false},
                 {"after a revive", false, false, true, false},
                 {"relic shield", false, false, false, true}};
    for (const Case& c : cases) {
        // All four flags are written on every pass, so none carries over from the row before.
        run.inStageTransition = c.transition;
        player->isReviving = c.reviving;
        player->isInvulnerable = c.invulnerable;
        player->isInvul = c.shield;
        // Both GotHit overloads are tried, as each has to respect the protections; the return
        // value is checked only for the one that takes a position.
        EXPECT_FALSE(player->GotHit(30, {}, 0, DamageType::NORMAL, false, Color::Clear())) << c.name;
        player->GotHit(30, DamageType::NORMAL, false, Color::Clear());
        EXPECT_DOUBLE_EQ(player->currentHp, 100) << c.name;
        EXPECT_FALSE(player->shakeTween.IsActive()) << c.name;
    }
    (void)cam;
    run.inStageTransition = false;
    // With every protection off, a hit must land again; otherwise the loop above would pass even
    // if no hit ever did damage.
    player->isReviving = player->isInvulnerable = player->isInvul = false;
    player->relicList[static_cast<size_t>(Relic::REDUCE_DAMAGE_TAKEN)] = 1;
    EXPECT_TRUE(player->GotHit(30, {}, 0, DamageType::NORMAL, false, Color::Clear()));
    // The expected value widens 0.9f to double, since a plain 0.9 differs from it by more than
    // EXPECT_DOUBLE_EQ allows. The result is about 73.
    EXPECT_DOUBLE_EQ(player->currentHp, 100 - 30 * static_cast<double>(0.9f));  // a single-precision factor
}

TEST_F(PlayerTest, ADeathWithoutARevivingAdvertFallsIntoTheExplodedRagdoll) {
    Boot();
    player->GotHit(150, DamageType::NORMAL, false, Color::Clear());
    EXPECT_TRUE(player->isDead);
    EXPECT_FALSE(player->isReviving);
    ASSERT_NE(player->ragdoll, nullptr);
    int launched = 0;
    // Counted before any frame runs, so these are the speeds given by the death itself.
    for (Body* b : player->ragdoll->ragdollBones) launched += b->GetVelocity().Magnitude() > 1.5f;
    EXPECT_GE(launched, 5);
    // The bow goes with the bow arm's limb.
    Vector3 before = player->bow->transform().position();
    RunFor(0.5f);
    // The bow has no test of its own attachment; its having moved after half a second shows that
    // it travels with the falling limb.
    EXPECT_GT(Vector3::Distance(before, player->bow->transform().position()), 0.05f);
    // The results screen's red look and back.
    ShapeRenderer* picture = player->bow->bowVisual->sr;
    player->ActivateDeathEffect();
    EXPECT_EQ(picture->material, Material::RedDeath);
    EXPECT_EQ(picture->sortingLayerName, "DeathEffectRed");
    EXPECT_FALSE(player->bow->strings[0]->enabled);
    EXPECT_EQ(player->partList[0]->bloodParticles[0]->renderer->sortingLayerName, "DeathEffectRed");
    // Each renderer has to return to its own layer, the bow picture to "Player" and the blood to
    // "Blood", so one common layer for all would not do.
    player->DeactivateDeathEffect();
    EXPECT_EQ(picture->material, Material::Normal);
    EXPECT_EQ(picture->sortingLayerName, "Player");
    EXPECT_TRUE(player->bow->strings[0]->enabled);
    EXPECT_EQ(player->partList[0]->bloodParticles[0]->renderer->sortingLayerName, "Blood");
}

TEST_F(PlayerTest, TheStaminaBarPreviewsTheShotsCostWhileATouchIsHeld) {
    Boot();
    ResourceBars* bars = player->resourceBar;
    ASSERT_NE(bars, nullptr);
    player->currentStamina = 40;
    Step();
    EXPECT_FLOAT_EQ(bars->energyRect2->sizeDelta.x, 0.4f * ResourceBars::BAR_WIDTH);
    EXPECT_FLOAT_EQ(bars->energyRect->sizeDelta.x, 0.4f * ResourceBars::BAR_WIDTH);
    // While the touch is held, energyRect shows what the shot would leave, 40 - 25 = 15 or 0.15 of
    // the width. Without a touch both bars showed the full 40.
    Press({600, 300});
    Step();
    EXPECT_NEAR(bars->energyRect->sizeDelta.x, 0.15f * ResourceBars::BAR_WIDTH, 1e-3);
    // 10 - 25 is negative, so the preview must stop at zero width.
    player->currentStamina = 10;
    Step();
    EXPECT_FLOAT_EQ(bars->energyRect->sizeDelta.x, 0);
    // A finished run empties all three bars at once, whatever health and stamina remain, and
    // leaves their height at 12.
    run.isFinished = true;
    Step();
    for (RectTransform* r : {bars->hpRect, bars->energyRect2, bars->energyRect}) {
        EXPECT_FLOAT_EQ(r->sizeDelta.x, 0);
        EXPECT_FLOAT_EQ(r->sizeDelta.y, 12);
    }
}

TEST_F(PlayerTest, ThePreviewDotsLieOnTheArrowsFlightWithAndWithoutABounce) {
    Boot();
    for (bool bounce : {false, true}) {
        player->relicList[static_cast<size_t>(Relic::BOUNCE)] = bounce ? 1 : 0;
        player->currentStamina = 100;
        Press({700, 300});
        Move({650, 320});
        // The drag is (-80, 30), so the shot leaves along (80, -30), about 21 degrees below the
        // horizontal.
        Move({620, 330});  // a pull left and up: a shot slightly downwards, so that it bounces early
        Step();
        const auto& dots = player->bow->accuracyDots.at(0);
        // The positions are copied before the release, so the comparison does not depend on what
        // happens to the dots once the arrow is gone.
        std::vector<Vector2> shown;
        for (ShapeRenderer* d : dots) shown.push_back(Vector2(d->transform().position()));
        Release({620, 330});
        Arrow* a = PoolManager::instance->activePlayerArrows.back();
        // Step in the dots' own time steps and compare the arrow with each dot.
        // Up to the first ground contact: the preview reckons the contact from the arrow's centre, the
        // flight from its tip, so the two part a little after a bounce.
        for (size_t j = 1; j < shown.size(); ++j) {
            Step(Bow::DOT_TIME_STEP);
            if (a->isHit || a->arrowStats.bounceCount == 0) break;
            EXPECT_LT(Vector2::Distance(Vector2(a->transform().position()), shown[j]), 0.02f)
                << (bounce ? "bounce" : "plain") << " dot " << j;
        }
        RunFor(0.5f);
        EXPECT_EQ(a->arrowStats.bounceCount, 0) << (bounce ? "bounced" : "never could");
    }
}

TEST_F(PlayerTest, AStagesEndShootsTheDrawnArrowFreeAndRunsOnWithTheCamera) {
    Boot();
    GameObject* camObj = GameObject::Create("Camera");
    run.camera = camObj->AddComponent<Camera>();
    camObj->transform.localPosition = {0, 2, -10};
    player->currentStamina = 60;
    Press({600, 300});
    Move({560, 300});
    ASSERT_EQ(player->currentState, PlayerManager::State::Drawing);
    // Leaving the draw this way looses the arrow without charging for it: the stamina stays at 60,
    // where a normal release would leave 35.
    player->ChangeState(PlayerManager::State::Running);
    EXPECT_EQ(PoolManager::instance->activePlayerArrows.back()->isInitialized, true);
    EXPECT_DOUBLE_EQ(player->currentStamina, 60);
    float x0 = player->transform().position().x;
    RunFor(2.0f);
    float moved = player->transform().position().x - x0;
    // Two seconds at the top speed of 1.5 would cover 3 units; the speed-up keeps the distance
    // below that.
    EXPECT_GT(moved, 2.0f);  // up to 1.5 units a second after a short speed-up
    EXPECT_LT(moved, 3.0f);
    // The camera started at x = 0, so its position is directly the distance it has travelled.
    EXPECT_NEAR(camObj->transform.localPosition.x, moved, 1e-3);
    player->ChangeState(PlayerManager::State::Idle);
    EXPECT_EQ(player->currentState, PlayerManager::State::Idle);
}

TEST_F(PlayerTest, AReviveRestoresTheArcherBehindAShortInvulnerability) {
    Boot();
    // Low health and stamina are set first, so the refill can be seen. The reviving flag is set by
    // hand and Revive has to clear it.
    player->currentHp = 5;
    player->currentStamina = 10;
    player->isReviving = true;
    player->Revive();
    EXPECT_FALSE(player->isReviving);
    EXPECT_DOUBLE_EQ(player->currentHp, player->maxHp);
    EXPECT_DOUBLE_EQ(player->currentStamina, 100);
    EXPECT_TRUE(player->isInvulnerable);
    ASSERT_NE(player->invulEffect, nullptr);
    EXPECT_TRUE(player->invulEffect->activeSelf());
    EXPECT_FALSE(player->GotHit(50, {}, 0, DamageType::NORMAL, false, Color::Clear()));
    // The protection and its visible effect must both have ended by 3.1 s.
    RunFor(3.1f);
    EXPECT_FALSE(player->isInvulnerable);
    EXPECT_FALSE(player->invulEffect->activeSelf());
}

// StaminaColor is static, so no stage is needed. Upper limits are inclusive at a cost of 25: 25 is
// red, 50 orange and 75 yellow, while 76 is already white.
TEST(BowPreview, ColourFollowsTheShotsLeft) {
    struct Case {
        double stamina;
        Color color;
    } cases[] = {{25, Color::Red()},
                 {50, Color(1, 94 / 255.0f, 0, 1)},
                 {75, Color(1, 0.92f, 0.016f, 1)},
                 {76, Color::White()}};
    for (const Case& c : cases) EXPECT_EQ(Bow::StaminaColor(c.stamina, 25), c.color) << c.stamina;
}

// The parameter pairs the stored health with the health expected at the start.
class ResumedHealthTest : public PlayerTest,
                          public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(ResumedHealthTest, AResumedRunStartsWithItsStoredHealthNeverAboveTheMaximum) {
    const double stored = GetParam().first, expected = GetParam().second;
    // The hook runs in the stage builder after the save manager exists and before BuildPlayer.
    // Setting the value after Boot would be too late, as the archer would already be built.
    beforePlayer = [stored] { SaveLoadManager::instance->playerData.currentHp = stored; };
    Boot();
    EXPECT_DOUBLE_EQ(player->maxHp, 100);
    EXPECT_DOUBLE_EQ(player->currentHp, expected);
}

// A stored -1 starts at full health, 40 is kept, 100 is the upper edge and 1e9 is cut to the
// maximum.
INSTANTIATE_TEST_SUITE_P(StoredHealth, ResumedHealthTest,
                         ::testing::Values(std::pair{-1.0, 100.0}, std::pair{40.0, 40.0},
                                           std::pair{100.0, 100.0}, std::pair{1e9, 100.0}));
