// The ground melee kinds: walking in, stopping, striking on the animation's cue, and the shields.
#include "combat/arrow.h"
#include "enemies/defender.h"
#include "enemies/giant.h"
#include "enemies/monk.h"
#include "enemies/shield.h"
#include "enemies/spartan.h"
#include "enemies/warrior.h"
#include "enemies/zombie.h"
#include "enemy_fixture.h"

using namespace platform;

struct MeleeTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        player->currentHp = player->maxHp = 1000;
    }
    std::string Playing(Enemy* e) {
        auto* entry = e->skeletonAnimation->state.GetCurrent();
        return entry ? std::string(entry->Name()) : std::string();
    }
    float TrackTime(Enemy* e) { return e->skeletonAnimation->state.GetCurrent()->trackTime; }
    Arrow* Launch(Vector2 from, float degrees, float speed) {
        Arrow* a = PoolManager::instance->GetArrow(player, Vector3(from), degrees, nullptr);
        uint32_t mask = engine().physics->Layers().GetMask({"Enemy", "Obstacle"});
        a->Initialize(speed, degrees + 180, mask, player, ArrowStats(10, 0, 2, 1.5, 0, 0, 0, 0), false);
        return a;
    }
};

TEST_F(MeleeTest, AWarriorWalksInStopsAndStrikesOnItsAnimationCue) {
    Warrior* w = Spawn(&PoolManager::GetWarrior, 6);
    ASSERT_NE(w, nullptr);
    Step();
    float startX = w->transform().position().x;
    ASSERT_TRUE(RunUntilTrue([&] { return w->currentState == Warrior::State::Attacking; }));
    EXPECT_LT(w->transform().position().x, startX);
    float gap =
        Vector2::Distance(Vector2(w->transform().position()), Vector2(player->transform().position()));
    EXPECT_LE(gap, w->stopDistance);
    EXPECT_GT(gap, w->stopDistance - 0.05f);  // one walking step at most past it
    EXPECT_EQ(Playing(w), "HammerAttack");

    // No damage before the strike frame, the enemy's damage on it, then the Idle wait.
    double full = player->currentHp;
    ASSERT_TRUE(RunUntilTrue([&] { return Playing(w) != "HammerAttack" || TrackTime(w) > 0.68f; }));
    EXPECT_EQ(player->currentHp, full);
    EXPECT_EQ(w->currentState, Warrior::State::Attacking);
    ASSERT_TRUE(RunUntilTrue([&] { return w->currentState == Warrior::State::Idle; }, 0.3f));
    EXPECT_NEAR(player->currentHp, full - w->finalDamage, 1e-9);
    float walkedTo = w->transform().position().x;
    // Strikes again after its wait, and never walks again.
    ASSERT_TRUE(RunUntilTrue([&] { return w->currentState == Warrior::State::Attacking; },
                             w->timeBetweenAttacks + 0.1f));
    ASSERT_TRUE(RunUntilTrue([&] { return w->currentState == Warrior::State::Idle; }, 1.2f));
    EXPECT_NEAR(player->currentHp, full - 2 * w->finalDamage, 1e-9);
    EXPECT_EQ(w->transform().position().x, walkedTo);
}

TEST_F(MeleeTest, ADodgedStrikeHarmsNothingAndStillStartsTheWait) {
    PlayerStats::dodgeChance = 1;
    Warrior* w = Spawn(&PoolManager::GetWarrior, 1.0f);  // inside its stop distance: strikes at once
    Step();
    Step();
    EXPECT_EQ(w->currentState, Warrior::State::Attacking);
    double full = player->currentHp;
    ASSERT_TRUE(RunUntilTrue([&] { return w->currentState == Warrior::State::Idle; }, 1.5f));
    EXPECT_EQ(player->currentHp, full);
    EXPECT_TRUE(w->IsInvoking("StartAttackAnimation"));
}

TEST_F(MeleeTest, AGiantWaitsBeforeItsFirstStrikeAndMonksStrikeEveryLoop) {
    Giant* g = Spawn(&PoolManager::GetGiant, 1.0f);
    Monk* m = Spawn(&PoolManager::GetMonk, 0.8f);
    Step();
    Step();
    EXPECT_EQ(g->currentState, Giant::State::Idle);
    EXPECT_EQ(m->currentState, Monk::State::Attacking);
    // Only the monk's flurry lands during the giant's wait: one strike per 0.7 s loop.
    m->finalDamage = 1;
    g->finalDamage = 100;
    double full = player->currentHp;
    RunFor(g->timeBetweenAttacks - 0.1f);
    int monkStrikes = static_cast<int>(std::lround(full - player->currentHp));
    EXPECT_GE(monkStrikes, 3);
    EXPECT_LE(monkStrikes, 5);
    EXPECT_EQ(Playing(m), "MonkAttack");
    ASSERT_TRUE(RunUntilTrue([&] { return player->currentHp < full - 50; }, 2.0f));
}

TEST_F(MeleeTest, ShieldBearersRaiseTheirShieldsOnCrossingTheRangeLine) {
    Defender* d = Spawn(&PoolManager::GetDefender, 12.5f);
    Spartan* s = Spawn(&PoolManager::GetSpartan, 12.5f);
    Step();
    d->shield->Deactivate();  // a reused bearer arrives with its shield down
    s->shield->Deactivate();
    auto beyond = [&](Enemy* e) {
        return e->transform().position().x >= PlayerX() + GameManager::ARROW_HIT_MIN_DISTANCE;
    };
    ASSERT_TRUE(beyond(d));
    ASSERT_TRUE(RunUntilTrue([&] { return !beyond(d); }));
    Step();
    EXPECT_TRUE(d->isInScreen);
    EXPECT_TRUE(d->shield->isActive);
    EXPECT_TRUE(d->shield->collider->enabled());
    ASSERT_TRUE(RunUntilTrue([&] { return !beyond(s); }));
    Step();
    EXPECT_TRUE(s->shield->isActive);
    EXPECT_TRUE(s->shieldSide->activeSelf());

    // A level shot at the defender's shield sticks in it; the body behind takes nothing.
    d->transform().SetPosition({PlayerX() + 6, 0, 0});
    d->pos = {PlayerX() + 6, 0};
    RunFor(0.1f);
    double hp = d->currentHp;
    Vector3 mid = (d->shield->topTransform->position() + d->shield->bottomTransform->position()) * 0.5f;
    Arrow* a = Launch({PlayerX() + 3, mid.y}, 0, 30);
    ASSERT_TRUE(RunUntilTrue([&] { return a->isHit; }, 1));
    EXPECT_EQ(a->transform().parent(), &d->shield->transform());
    EXPECT_EQ(d->currentHp, hp);

    // Spartans lower the shield to attack and keep it down; defenders keep theirs up.
    ASSERT_TRUE(RunUntilTrue([&] {
        return s->currentState != Spartan::State::Running && d->currentState != Defender::State::Running;
    }));
    EXPECT_FALSE(s->shield->isActive);
    EXPECT_TRUE(s->shieldFront->activeSelf());
    EXPECT_FALSE(s->shieldSide->activeSelf());
    EXPECT_TRUE(d->shield->isActive);
    RunFor(3);
    EXPECT_FALSE(s->shield->isActive);
}

TEST_F(MeleeTest, TheSweepCatchesArrowsThatCrossTheEdgeBetweenFramesUnlessTheShieldBreakerIsHeld) {
    Defender* d = Spawn(&PoolManager::GetDefender, 6);
    Step();
    d->currentState = Defender::State::Idle;  // stands still
    Shield* shield = d->shield;
    shield->Activate();
    Vector3 top = shield->topTransform->position(), bottom = shield->bottomTransform->position();
    Vector2 mid{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
    struct Case {
        const char* name;
        bool breaker;
        bool deflected;
    };
    for (Case c : {Case{"plain", false, true}, Case{"shield breaker", true, false}}) {
        player->relicList[static_cast<size_t>(Relic::SHIELD_BREAKER)] = c.breaker ? 1 : 0;
        // The edge moves left over the tip of an arrow standing just in front of it.
        Arrow* a = Launch({mid.x - 2, mid.y}, 0, 1);
        Vector3 tipOffset = a->tip->position() - a->transform().position();
        a->transform().SetPosition(Vector3{mid.x + 0.12f, mid.y, 0} - tipOffset);
        ASSERT_FALSE(a->isHit);
        shield->previousTopPos = {top.x + 0.3f, top.y};
        shield->previousBottomPos = {bottom.x + 0.3f, bottom.y};
        shield->Sweep();
        EXPECT_EQ(a->isHit, c.deflected) << c.name;
        PoolManager::instance->DestroyArrow(a);
    }
}

TEST_F(MeleeTest, ZombiesShambleByStepsSlowerWhenFrozen) {
    Zombie* z = Spawn(&PoolManager::GetZombie, 9);
    Step();
    float speed = z->skeletonAnimation->timeScale();
    EXPECT_GE(speed, 1.4f);
    EXPECT_LE(speed, 1.6f);
    RunFor(1.2f);  // risen and walking
    EXPECT_EQ(z->transform().position().y, 0);
    float x0 = z->transform().position().x;
    RunFor(3);
    float walked = x0 - z->transform().position().x;
    // Whole strides only: 0.4087748 each, two per 1.4 s pass of the walk at the drawn speed.
    float strides = walked / Zombie::STEP_LENGTH;
    EXPECT_NEAR(strides, std::round(strides), 1e-3);
    EXPECT_NEAR(walked, 3 * speed * 2 / 1.4f * Zombie::STEP_LENGTH, Zombie::STEP_LENGTH + 1e-3);
    z->Slow();
    EXPECT_FLOAT_EQ(z->skeletonAnimation->timeScale(), 0.7f);
    x0 = z->transform().position().x;
    RunFor(4);
    EXPECT_NEAR(x0 - z->transform().position().x, 4 * 0.7f * 2 / 1.4f * Zombie::STEP_LENGTH,
                Zombie::STEP_LENGTH + 1e-3);
}

TEST_F(MeleeTest, ASpartanStoppingBeforeTheLineLowersItsShieldThenRaisesItInTheSameStep) {
    Spartan* s = Spawn(&PoolManager::GetSpartan, 10.5f);
    Step();                // its set-up draws the stop distance
    s->stopDistance = 11;  // already within it
    s->isInScreen = false;
    s->shield->Deactivate();
    RunFor(0.04f);  // covers a physics step
    EXPECT_EQ(s->currentState, Spartan::State::Attacking);
    EXPECT_TRUE(s->isInScreen);
    EXPECT_TRUE(s->shield->isActive);  // the raise comes second
    EXPECT_TRUE(s->shieldFront->activeSelf());
}
