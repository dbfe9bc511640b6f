/*
 * Puts one character with 100 hit points through damage, death, ragdoll and restart inside a real
 * engine that advances frame by frame. SetUp registers a scene builder and loads it, and after one
 * step the builder must have filled `dummy`; a second step follows once the walk animation is set.
 * The tests then call GotHit, Die or the ragdoll methods directly and let time pass with Step and
 * RunFor wherever a result needs it. Damage numbers are found by searching the scene, while hit
 * points, tint, ragdoll bodies and parts are read from the character itself.
 */
#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "combat/character_body.h"
#include "combat/custom_physics_manager.h"
#include "combat/part.h"
#include "combat/ragdoll.h"
#include "core/language_manager.h"
#include "enemies/pool_manager.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "presentation/floating_damage_text.h"
#include "save/save_load_manager.h"
#include "support/frame_stepper.h"

using namespace platform;

namespace {

// Counts returns to the pool instead of carrying them out, so a dead character can still be
// inspected and a repeated return would show as 2.
struct Dummy : Character {
    int sentToPool = 0;
    void SendToPool() override { sentToPool++; }
};

struct CharacterTest : ::testing::Test, FrameStepper {
    Engine engine;
    Dummy* dummy = nullptr;
    // The stepper base is constructed before `engine`, so the lambda must only be stored here; it
    // reaches the engine when a step is taken later.
    CharacterTest() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    void SetUp() override {
        SceneManager::Register("Bodies", [this](Scene& s) {
            s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            s.CreateObject("PoolManager")->AddComponent<PoolManager>();
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            GameObject* obj = s.CreateObject("Dummy");
            obj->transform.localPosition = {2, 0, 0};
            dummy = CreateCharacter<Dummy>(obj, {"Rigs/Humanoid", "Enemy"},
                                           [](Dummy& d) { d.maxHp = d.currentHp = 100; });
        });
        engine.scenes.LoadSceneAsync("Bodies", LoadSceneMode::Single);
        Step();
        // ASSERT leaves SetUp on failure, which keeps the next line from dereferencing a null
        // character.
        ASSERT_NE(dummy, nullptr);
        dummy->skeletonAnimation->state.SetAnimation("Walk", true);
        Step();
    }
    // Only texts active in the hierarchy count, so an inactive text object left in the scene is
    // not taken for a visible number.
    std::vector<FloatingDamageText*> ActiveTexts() {
        std::vector<FloatingDamageText*> out;
        for (auto& o : engine.scenes.GetActiveScene()->Objects())
            if (auto* t = o->GetComponent<FloatingDamageText>(); t && o->activeInHierarchy())
                out.push_back(t);
        return out;
    }
    int LaunchedLimbs() {
        int n = 0;
        // Each comparison adds 0 or 1, so `n` is the number of bodies moving faster than 0.5.
        for (auto* b : dummy->ragdoll->ragdollBones) n += b->GetVelocity().Magnitude() > 0.5f;
        return n;
    }
};

}  // namespace

TEST_F(CharacterTest, QuickHitsShowOneSummedNumberStyledByTheirFirstHeadshot) {
    dummy->GotHit(10, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    Step();
    dummy->GotHit(12, DamageType::HEADSHOT, false, Color(0, 0, 0, 0));
    Step();
    dummy->GotHit(15, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    EXPECT_TRUE(ActiveTexts().empty());  // held while hits keep coming within 0.1 s
    // 0.15 s without a hit outlasts the 0.1 s hold, so the three hits appear as one number: 10 +
    // 12 + 15 = 37, leaving 100 - 37 = 63 hit points.
    RunFor(0.15f);
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text->text, "37");
    // The headshot came second and a normal hit last, so a later ordinary hit must not take the
    // style back.
    EXPECT_FLOAT_EQ(texts[0]->text->fontSize, FloatingDamageText::FontSize(2));
    EXPECT_EQ(dummy->currentHp, 63);
    // The flash is red and settles back into the tint.
    EXPECT_GT(dummy->skeletonAnimation->tint.r, 0.2f);
    RunFor(0.8f);
    EXPECT_LT(dummy->skeletonAnimation->tint.r, 0.01f);
}

TEST_F(CharacterTest, AnInstantKillAfterAHeadshotInOneNumberShowsAsAnInstantKill) {
    dummy->GotHit(12, DamageType::HEADSHOT, false, Color(0, 0, 0, 0));
    Step();
    // The amount is huge but still a finite double. The text is looked up without another step, so
    // this hit must end the hold by itself, and both the wording and the size replace those of the
    // headshot.
    dummy->GotHit(1.8e305, DamageType::INSTAKILL, false, Color(0, 0, 0, 0));
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text->text, LanguageManager::instance->GetString("over9000"));
    EXPECT_FLOAT_EQ(texts[0]->text->fontSize, FloatingDamageText::FontSize(4));
}

TEST_F(CharacterTest, AKillingHitShowsAtOnceAndHitsAfterTheRunShowNone) {
    dummy->GotHit(10, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    // No frame runs between the hits or before the lookup. The number is the full 10 + 95 = 105,
    // not cut down to the 100 hit points there were to lose.
    dummy->GotHit(95, DamageType::CRIT, false, Color(0, 0, 0, 0));
    EXPECT_TRUE(dummy->isDead);
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text->text, "105");

    dummy->Restart();
    GameManager::instance->isFinished = true;
    dummy->GotHit(30, Vector3{2, 1, 0}, 0, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    // Three times the hold period, so a queued number would have appeared by now if the finished
    // run did not hold it back. The restart had refilled the hit points, hence 100 - 30 = 70.
    RunFor(0.3f);
    EXPECT_EQ(dummy->currentHp, 70);          // still subtracted
    EXPECT_EQ(ActiveTexts().size(), 1u);      // only the earlier number, which is still rising
    EXPECT_GT(dummy->floatingTextDamage, 0);  // kept queued
}

TEST_F(CharacterTest, RagdollStartsInTheLastShownPoseFlashesFadesAndReturnsToThePoolOutOfThePhysics) {
    // Moves the walk on, so the pose compared below is taken from the running animation and not
    // from its first frame.
    RunFor(0.37f);
    int head = dummy->skeletonAnimation->skeleton.FindBone("head");
    Vector3 headAt = dummy->skeletonAnimation->BoneWorldPosition(head);
    Mesh shown;
    // The head position and the mesh are recorded before Die, as the reference for the ragdoll's
    // first pose.
    dummy->skeletonAnimation->BuildMesh(shown);
    dummy->Die();
    dummy->DefaultRagdollDeath();
    SFRagdoll* r = dummy->ragdoll;
    ASSERT_NE(r, nullptr);
    size_t headPiece = 2;  // hip, torso, head
    ASSERT_EQ(r->animatedBones[headPiece], head);
    EXPECT_NEAR(r->ragdollBones[headPiece]->GetPosition().x, headAt.x, 1e-4);
    EXPECT_NEAR(r->ragdollBones[headPiece]->GetPosition().y, headAt.y, 1e-4);
    // The limbs are drawn exactly where the body was.
    r->LateUpdateForTest();
    Mesh limbs;
    // No frame has run since the death, so the bodies have not yet moved and the two meshes can be
    // compared point by point.
    r->BuildMesh(limbs);
    ASSERT_EQ(limbs.vertices.size(), shown.vertices.size());
    // Every 17th vertex is sampled; the size check above keeps the index valid in both meshes.
    for (size_t i = 0; i < shown.vertices.size(); i += 17) {
        EXPECT_NEAR(limbs.vertices[i].position.x, shown.vertices[i].position.x, 1e-3);
        EXPECT_NEAR(limbs.vertices[i].position.y, shown.vertices[i].position.y, 1e-3);
    }
    EXPECT_EQ(r->LimbColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(LaunchedLimbs(), 6);  // eleven pieces: six are launched
    RunFor(1.0f);
    // Settled back into the tint it had in life: black.
    EXPECT_NEAR(r->LimbColor().r, 0, 1e-3);
    EXPECT_NEAR(r->LimbColor().a, 1, 1e-3);
    EXPECT_EQ(dummy->sentToPool, 0);
    for (auto* b : r->ragdollBones) EXPECT_TRUE(b->IsSimulated());
    // Together with the second already run this makes 4.1 s since the death, by which time the
    // return to the pool must have happened exactly once.
    RunFor(3.1f);
    EXPECT_EQ(dummy->sentToPool, 1);
    EXPECT_FALSE(r->gameObject->activeSelf());
    // The faded heap costs the physics nothing more, and lies at rest for its next fall.
    for (auto* b : r->ragdollBones) {
        EXPECT_FALSE(b->IsSimulated());
        EXPECT_EQ(b->GetVelocity().SqrMagnitude(), 0);
        EXPECT_EQ(b->GetAngularVelocity(), 0);
    }
}

TEST_F(CharacterTest, ExplosionCutsLimbsLooseAndRestartJoinsThemAgain) {
    dummy->Die();
    dummy->ExplodeRagdoll(nullptr, {}, 0, {});
    int loose = 0;
    for (auto* h : dummy->ragdoll->hingeJointArray) loose += !h->IsEnabled();
    EXPECT_GE(loose, 5);  // six limbs cut loose share a few joints
    // Both restarts run before the checks. Between them they must enable every hinge again, clear
    // the death and refill the hit points.
    dummy->ragdoll->Restart();
    dummy->Restart();
    for (auto* h : dummy->ragdoll->hingeJointArray) EXPECT_TRUE(h->IsEnabled());
    EXPECT_FALSE(dummy->isDead);
    EXPECT_EQ(dummy->currentHp, 100);
}

TEST_F(CharacterTest, PartsFollowTheirBonesAndForwardHits) {
    RunFor(0.2f);
    // The character has one part for each ragdoll entry of its rig.
    ASSERT_EQ(dummy->partList.size(), dummy->skeletonAnimation->data->ragdoll.size());
    Part* headPart = nullptr;
    for (auto* p : dummy->partList)
        if (p->isHead) headPart = p;
    ASSERT_NE(headPart, nullptr);
    EXPECT_EQ(headPart->gameObject->tag, "Part");
    Vector3 bone = dummy->skeletonAnimation->BoneWorldPosition(headPart->bone);
    Vector2 body = headPart->collider->body->GetPosition();
    EXPECT_NEAR(body.x, bone.x, 1e-4);
    EXPECT_NEAR(body.y, bone.y, 1e-4);
    // A ray through the head finds the head part's object.
    RaycastHit hit;
    uint32_t mask = engine.physics->Layers().GetMask({"Enemy"});
    // The ray starts 3 units left of the head bone and runs 6 to the right, so the bone lies
    // halfway along it. The mask limits it to the "Enemy" layer.
    ASSERT_TRUE(engine.physics->Raycast({bone.x - 3, bone.y + 0.15f}, {1, 0}, 6, mask, hit));
    EXPECT_EQ(Collider2D::ObjectOf(hit), headPart->gameObject);
    // The damage is taken as given: 100 - 5 = 95, with no headshot factor added on the way from
    // the part to the character.
    headPart->GotHit(5, Vector3(hit.point), 0, DamageType::HEADSHOT, false);
    EXPECT_EQ(dummy->currentHp, 95);
}
