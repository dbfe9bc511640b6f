// Faults once seen in play, each kept from coming back: the phantom sword's place beside the archer, the
// view after a giant falls mid-shake, dropped things (blood, the weapons the dead let go) resting on the
// ground and the look of the dead.
#include <algorithm>
#include <limits>

#include "combat/arrow.h"
#include "combat/part.h"
#include "combat/ragdoll.h"
#include "core/palette.h"
#include "enemies/giant.h"
#include "enemies/phantom_sword.h"
#include "enemies/warrior.h"
#include "enemy_fixture.h"
#include "waves/spawn_pools.h"

using namespace platform;

struct MendedFaultsTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
        player->currentHp = player->maxHp = 1e6;
    }
};

TEST_F(MendedFaultsTest, ThePhantomSwordKeepsItsPlaceBesideTheArcherWhenFirstShownAfterARun) {
    PhantomSword* sword = CreatePhantomSword(player->gameObject);
    Vector3 beside = sword->transform().position() - player->transform().position();
    // The archer runs on to the next stage before the crown relic is first taken.
    player->transform().localPosition += Vector3{3, 0, 0};
    Step();
    sword->gameObject->SetActive(true);
    RunFor(8);
    Vector3 now = sword->transform().position() - player->transform().position();
    EXPECT_NEAR(now.x, beside.x, 0.05f);
    EXPECT_NEAR(now.y, beside.y, 0.05f);
}

TEST_F(MendedFaultsTest, AGiantFelledMidShakeLeavesTheViewWhereTheStagePutsIt) {
    Camera* cam = GameManager::instance->camera;
    Vector3 rest = cam->transform().localPosition;
    Vector2 archerOnScreen = cam->WorldToScreenPoint(player->transform().position());
    Giant* giant = Spawn(&PoolManager::GetGiant, 2.0f);
    ASSERT_NE(giant, nullptr);
    ASSERT_TRUE(RunUntilTrue([&] { return giant->currentState == MeleeEnemy::State::Attacking; }, 15));
    // The blow lands and the view shakes hard; the giant falls in the middle of the shake.
    double hp = player->currentHp;
    ASSERT_TRUE(RunUntilTrue([&] { return player->currentHp < hp; }, 3));
    RunFor(0.1f);
    ASSERT_TRUE(giant->shakeTween.IsActive());
    giant->GotHit(1e12, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(giant->isDead);
    RunFor(1);
    Vector3 after = cam->transform().localPosition;
    // Back where it rests: the x the stage gave it, at the resting height a blow settles the view to.
    EXPECT_NEAR(after.x, rest.x, 1e-4f);
    EXPECT_NEAR(after.y, 2, 1e-4f);
    EXPECT_NEAR(cam->WorldToScreenPoint(player->transform().position()).x, archerOnScreen.x,
                0.5f);  // not shoved aside
}

TEST_F(MendedFaultsTest, TheDeadFlashRedSettleIntoTheTintTheyDiedInThenFadeAndTheirBloodRestsOnTheGround) {
    const struct {
        const char* name;
        bool slowed;
        Color tint;
    } cases[] = {{"plain", false, palette::SILHOUETTE}, {"slowed", true, palette::FROST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Warrior* w = Spawn(&PoolManager::GetWarrior, 3);
        ASSERT_NE(w, nullptr);
        Step();
        w->velocity = {0, 0};
        if (c.slowed) w->Slow();
        // Felled by a real arrow in the body.
        Vector2 at = Vector2(w->partList[1]->transform().position());
        Arrow* a = PoolManager::instance->GetArrow(player, Vector3(at + Vector2{-0.8f, 0}), 0, nullptr);
        a->Initialize(20, 180, engine().physics->Layers().GetMask({"Enemy", "Obstacle"}), player,
                      ArrowStats(1e9, 0, 2, 1.5, 0, 0, 0, 0), false);
        ASSERT_TRUE(RunUntilTrue([&] { return w->isDead; }, 1));
        SFRagdoll* body = w->ragdoll;
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->LimbColor().r, 0.9f);  // the flash
        RunFor(SFRagdoll::FLASH_SECONDS + 0.1f);
        Color dead = body->LimbColor();
        EXPECT_NEAR(dead.r, c.tint.r, 1e-3);
        EXPECT_NEAR(dead.g, c.tint.g, 1e-3);
        EXPECT_NEAR(dead.b, c.tint.b, 1e-3);
        EXPECT_EQ(dead.a, 1);
        // Every drop that fell has landed on the ground line, none below it.
        for (ParticleEffect* blood : {w->bloodParticle})
            for (const auto& p : blood->system.Particles()) EXPECT_GE(p.position.y, 0);
        for (Part* part : w->partList)
            for (ParticleEffect* blood : part->bloodParticles)
                for (const auto& p : blood->system.Particles()) EXPECT_GE(p.position.y, 0);
        RunFor(SFRagdoll::HOLD_SECONDS + 0.5f);
        EXPECT_LT(body->LimbColor().a, 0.7f);  // fading out
        RunFor(SFRagdoll::FADE_SECONDS);
    }
}

namespace {
// The lowest point a fallen heap is drawn at (limbs, weapons, shields), in world units.
float LowestDrawnPoint(SFRagdoll& body) {
    Mesh mesh;
    body.BuildMesh(mesh);
    float low = std::numeric_limits<float>::infinity();
    for (const auto& v : mesh.vertices) low = std::min(low, v.position.y);
    return low + body.transform().position().y;
}
}  // namespace

TEST_F(MendedFaultsTest, TheWeaponsOfTheDeadComeToRestOnTheGroundFace) {
    // Every kind that carries something in its hands, on foot and from the sky.
    const EnemyType armed[] = {EnemyType::WARRIOR,     EnemyType::BERSERKER, EnemyType::GIANT,
                               EnemyType::MONK,        EnemyType::SPARTAN,   EnemyType::DEFENDER,
                               EnemyType::NECROMANCER, EnemyType::LEAPER,    EnemyType::WITCH,
                               EnemyType::CLERIC,      EnemyType::WIZARD};
    uint32_t mask = engine().physics->Layers().GetMask({"Enemy", "Obstacle"});
    for (EnemyType type : armed) {
        SCOPED_TRACE(static_cast<int>(type));
        Enemy* e = TakeEnemyFromPool(type, {PlayerX() + 3, 0, 0}, false);
        ASSERT_NE(e, nullptr);
        SpawnManager::instance->enemyList.push_back(e);
        RunFor(0.3f);
        // Felled by a real arrow in the torso, wherever the kind stands or hovers; from behind, past the
        // defender's shield.
        Vector2 at = Vector2(e->partList[1]->transform().position());
        Arrow* a = PoolManager::instance->GetArrow(player, Vector3(at + Vector2{0.8f, 0}), 180, nullptr);
        a->Initialize(20, 0, mask, player, ArrowStats(1e9, 0, 2, 1.5, 0, 0, 0, 0), false);
        ASSERT_TRUE(RunUntilTrue([&] { return e->isDead; }, 1));
        ASSERT_NE(e->ragdoll, nullptr);
        RunFor(SFRagdoll::FLASH_SECONDS + SFRagdoll::HOLD_SECONDS - 0.2f);  // settled, not yet faded
        float low = LowestDrawnPoint(*e->ragdoll);
        EXPECT_GE(low, -0.04f) << "something the heap carries sank into the ground";
        EXPECT_LE(low, 0.08f) << "the heap does not lie on the ground";
        RunFor(2);  // gone back to its pool
    }
}

TEST_F(MendedFaultsTest, AnArrowWhoseTipStartsInsideAnEnemyStrikesIt) {
    // An enemy standing over the bow holds the arrow's tip when it is loosed; a ray cast from inside a shape
    // never sees that shape, so the shot flew out of the body untouched.
    uint32_t mask = engine().physics->Layers().GetMask({"Enemy", "Obstacle"});
    Warrior* w = Spawn(&PoolManager::GetWarrior, 3);
    ASSERT_NE(w, nullptr);
    RunFor(0.2f);
    w->currentHp = w->maxHp = 1e6;
    // Just inside the first of its hit boxes that a level ray from the left meets at the torso's height.
    Vector2 torso = Vector2(w->partList[1]->transform().position());
    RaycastHit probe;
    ASSERT_TRUE(engine().physics->Raycast(torso - Vector2{2, 0}, {1, 0}, 3, mask, probe));
    GameObject* holder = Collider2D::ObjectOf(probe);
    ASSERT_NE(holder, nullptr);
    const Vector2 inside = probe.point + Vector2{0.02f, 0};
    std::vector<RaycastHit> at;
    ASSERT_GE(engine().physics->ShapesAt(inside, mask, at), 1);
    EXPECT_EQ(Collider2D::ObjectOf(at[0]), holder);

    Arrow* a = PoolManager::instance->GetArrow(player, Vector3(inside), 0, nullptr);
    const Vector2 tipOffset = a->TipPosition() - Vector2(a->transform().position());
    a->transform().SetPosition(Vector3(inside - tipOffset));
    a->Initialize(20, 180, mask, player, ArrowStats(10, 0, 2, 1.5, 0, 0, 0, 0), false);  // level, rightwards
    Step();
    EXPECT_TRUE(a->isHit);
    ASSERT_FALSE(a->ignoreObjectList.empty());
    EXPECT_EQ(a->ignoreObjectList.front(), &holder->transform) << "the shot struck another part first";
    EXPECT_LT(w->currentHp, 1e6);
}
