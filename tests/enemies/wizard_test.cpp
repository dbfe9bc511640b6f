// The wizard's teleports, throws and silence; its fireball's flight, hit, dodge and burst.
#include "enemies/wizard.h"

#include "enemies/fireball.h"
#include "enemy_fixture.h"

using namespace platform;

// Base set-up and Boot come first because the player and the pools are used right after them. Both
// health fields change together, so currentHp starts equal to maxHp.
struct WizardTest : EnemyFixture {
    Wizard* wizard = nullptr;
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        player->currentHp = player->maxHp = 1000;
        wizard = Spawn(&PoolManager::GetWizard, 8);
        ASSERT_NE(wizard, nullptr);
        Step();
    }
    // Scans the whole active scene and skips balls that are inactive in the hierarchy, so a ball
    // resting in the pool is not counted. The pointers do not own the balls.
    std::vector<Fireball*> LiveFireballs() {
        std::vector<Fireball*> out;
        for (auto& o : engine().scenes.GetActiveScene()->Objects())
            if (auto* f = o->GetComponent<Fireball>(); f && o->activeInHierarchy()) out.push_back(f);
        return out;
    }
    Vector3 Centre() { return player->centerPoint->position(); }
    Vector2 WizardAt() {
        Vector3 p = wizard->transform().position();
        return {p.x, p.y};
    }
};

TEST_F(WizardTest, TeleportsOnlyIntoTheSkyInFrontOfTheArcherAndThrowsBetweenTeleports) {
    Vector3 p = player->transform().position();
    float top = Enemy::GetScreenLeftTopPoint().y;
    std::vector<Vector2> targets;
    int throws = 0;
    size_t seen = 0;
    Vector2 last = WizardAt();
    // The condition never returns true, so the run lasts its full 30 and the lambda serves as a
    // sampler. Any change of position between two samples counts as one teleport.
    RunUntil(
        [&] {
            Vector2 now = WizardAt();
            if (now.x != last.x || now.y != last.y) targets.push_back(now);
            last = now;
            size_t live = LiveFireballs().size();
            // Only a rise in the number of live balls is a throw: 0 to 1 counts, while 1 back to 0
            // merely resets the mark for the next one.
            if (live > seen) throws++;
            seen = live;
            return false;
        },
        30);
    ASSERT_GE(targets.size(), 4u);
    // The area holds the wizard's middle, half its height above its feet.
    const float middle = wizard->BodyHeight() * 0.5f;
    for (Vector2 t : targets) {
        EXPECT_GE(t.x, p.x + 3 - 1e-4f);
        EXPECT_LE(t.x, p.x + 10 + 1e-4f);
        // The sampled y is at the feet, so half the body is added before comparing. With a body
        // height of 2, the feet may be as low as 0.5 above the archer's position.
        EXPECT_GE(t.y + middle, p.y + 1.5f - 1e-4f);
        EXPECT_LE(t.y + middle, p.y + top - 1.5f + 1e-4f);
    }
    // One throw per stay, after each teleport but the latest.
    EXPECT_GE(throws, static_cast<int>(targets.size()) - 1);
    // Five teleports allow four or five throws, since the run may stop before the last stay's
    // throw.
    EXPECT_LE(throws, static_cast<int>(targets.size()));
}

TEST_F(WizardTest, ItsFireballFliesAtTheArcherAndHurtsOnContact) {
    double full = player->currentHp;
    ASSERT_TRUE(RunUntilTrue([&] { return !LiveFireballs().empty(); }, 12));
    // The pointer is kept because the ball is read again after it has gone inactive, when
    // LiveFireballs no longer lists it.
    Fireball* fb = LiveFireballs().front();
    EXPECT_EQ(fb->damage, wizard->finalDamage);
    EXPECT_NEAR(fb->velocity.Magnitude(), wizard->fbSpeed, 1e-4f);
    EXPECT_LT(fb->velocity.x, 0);  // towards the archer
    ASSERT_TRUE(RunUntilTrue([&] { return !fb->gameObject->activeSelf(); }, 5));
    EXPECT_NEAR(player->currentHp, full - wizard->finalDamage, 1e-9);
    EXPECT_TRUE(fb->hitExplosion->isPlaying());
    EXPECT_FALSE(fb->destroyedExplosion->isPlaying());
}

struct ThrownFireball {
    const char* name;
    float dodgeChance;
    Vector2 from;  // relative to the archer's centre point
    Vector2 velocity;
    bool hurts;
    bool bursts;  // on the archer or the ground within the run
};

TEST_F(WizardTest, AFireballHurtsUnlessDodgedAndBurstsOnlyOnTheArcherOrTheGround) {
    wizard->gameObject->SetActive(false);  // only the thrown balls fly
    // At a constant 5 to the left, each ball covers the 3 to the archer's centre in 0.6 s. The
    // second drops 0.3 in that time, from 0.3 to 0, so it meets the centre and only the dodge
    // saves the archer.
    const ThrownFireball cases[] = {
        {"straight at the archer", 0, {3, 0}, {-5, 0}, true, true},
        {"dodged, it flies on and bursts on the ground", 1, {3, 0.3f}, {-5, -0.5f}, false, true},
        {"aimed upwards it never comes down", 1, {3, 0}, {-5, 1}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStats::dodgeChance = c.dodgeChance;
        double full = player->currentHp;
        Vector3 at = Centre() + Vector3{c.from.x, c.from.y, 0};
        Fireball* fb = PoolManager::instance->GetFireball(at, 0);
        fb->velocity = c.velocity;
        fb->damage = 7;
        // The result is ignored because the upward ball is expected to use up all 4 s; the check
        // on bursts below judges the outcome.
        RunUntilTrue([&] { return !fb->gameObject->activeSelf(); }, 4);
        EXPECT_EQ(player->currentHp, c.hurts ? full - 7 : full);
        EXPECT_EQ(!fb->gameObject->activeSelf(), c.bursts);
        if (c.bursts && !c.hurts) {
            EXPECT_LT(fb->pos.y, Fireball::GROUND_HEIGHT);
        }
        // A ball still flying is burst by hand, and the wait outlasts the pool delay, so it is
        // back before the next case asks for one. Otherwise the final count of one would not hold.
        if (!c.bursts) fb->Explode(false);
        RunFor(Fireball::POOL_DELAY + 0.1f);
    }
    // Every ball went home; the pool hands the same ones out again.
    EXPECT_EQ(PoolManager::instance->fbPool.Count(), 1u);
}

TEST_F(WizardTest, ASilencedWizardStopsAndTeleportsAtOnceWhenTheSilenceEnds) {
    // Wait for the first appearance to settle.
    Vector2 start = WizardAt();
    ASSERT_TRUE(RunUntilTrue([&] { return WizardAt().x != start.x; }, 4));
    RunFor(1);
    Vector2 silencedAt = WizardAt();
    size_t balls = LiveFireballs().size();
    wizard->Silence();
    EXPECT_FALSE(wizard->IsRunning(wizard->tpCoroutine));
    EXPECT_TRUE(wizard->silenceEffect->activeSelf());
    RunFor(1.8f);
    EXPECT_EQ(WizardAt().x, silencedAt.x);
    EXPECT_EQ(LiveFireballs().size(), balls);
    // Together with the 1.8 s already run, this requires the silence to end before about 2.8 s.
    ASSERT_TRUE(RunUntilTrue([&] { return !wizard->isSilenced; }, 1));
    // The vanishing starts at once and lands it elsewhere within its 0.4 s.
    EXPECT_TRUE(RunUntilTrue([&] { return WizardAt().x != silencedAt.x; }, 0.6f));
}
