// The game's rigs load, carry what the game asks of them, and look right (PNG sheets for a human eye).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/animation_state.h"
#include "platform/mesh_snapshot.h"
#include "platform/ragdoll_builder.h"
#include "support/picture_dir.h"

using namespace platform;

namespace {

std::string SnapshotDir() {
    return PictureDir("rig-snapshots");
}

// Plays `anim` and draws `frames` poses side by side, `spacing` apart, into one mesh.
Mesh Sheet(const std::string& rig, const std::string& anim, bool loop, int frames, float frameStep,
           float spacing, Color tint = Color::White()) {
    auto data = SkeletonData::Load(rig);
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation(anim, loop);
    Mesh sheet, pose;
    for (int i = 0; i < frames; ++i) {
        state.Apply(sk);
        sk.UpdateWorldTransform();
        sk.BuildMesh(pose, tint);
        sheet.Append(pose, {spacing * static_cast<float>(i), 0});
        state.Update(frameStep);
    }
    return sheet;
}

}  // namespace

TEST(Rigs, ArcherHasTheBonesAndAnimationsThePlayerUses) {
    auto data = SkeletonData::Load("Rigs/Archer");
    ASSERT_NE(data, nullptr);
    for (const char* bone : {"bowPivot", "bow", "drawHand", "head", "torso"})
        EXPECT_GE(data->FindBone(bone), 0) << bone;
    for (const char* slot : {"cloak", "hat", "armband", "bow", "string"})
        EXPECT_GE(data->FindSlot(slot), 0) << slot;
    for (const char* anim : {"BowIdle", "BowDrawing", "BowRun"})
        EXPECT_NE(data->FindAnimation(anim), nullptr) << anim;

    // The drawing hand rests where the player code expects it, on the bow that the pivot swings.
    const BoneData& hand = data->bones[static_cast<size_t>(data->FindBone("drawHand"))];
    EXPECT_FLOAT_EQ(hand.x, -0.17504f);
    EXPECT_EQ(data->bones[static_cast<size_t>(hand.parent)].name, "bow");

    // Aiming: a driven pivot given a world rotation points the bow there whatever the torso does, and
    // pulling the hand back bends the string (its middle point follows the hand).
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation("BowDrawing", true);
    state.Update(0.3f);
    int pivot = sk.FindBone("bowPivot"), bow = sk.FindBone("bow"), draw = sk.FindBone("drawHand");
    sk.SetDriven(pivot, true);
    sk.SetDriven(draw, true);
    sk.SetBoneWorldRotation(pivot, 30);
    sk.SetBoneLocal(draw, {-0.17504f - 0.18f, -0.00132f}, 0);
    state.Apply(sk);
    sk.UpdateWorldTransform();
    EXPECT_NEAR(sk.GetBoneWorldRotation(bow), 30, 1e-3f);
    Vector2 back = sk.GetBoneWorldPosition(draw) - sk.GetBoneWorldPosition(bow);
    EXPECT_NEAR(back.Magnitude(), 0.355f, 1e-3f);
    EXPECT_NEAR(std::atan2(back.y, back.x) * RAD2DEG, 30 - 180, 0.5f);
    // The bow arm's hand holds the grip (IK), so the arm follows the aim.
    Vector2 bowHand = sk.BoneToWorld(sk.FindBone("foreArmF"), {0.24f, 0});
    EXPECT_LT(Vector2::Distance(bowHand, sk.GetBoneWorldPosition(bow)), 0.02f);
}

// Every rig's ragdoll builds into connected limbs with exactly one head, and stays connected as it falls.
TEST(Rigs, RagdollDescriptionsBuildConnectedLimbs) {
    for (const char* rig : {"Rigs/Archer", "Rigs/Humanoid"}) {
        auto data = SkeletonData::Load(rig);
        ASSERT_NE(data, nullptr) << rig;
        ASSERT_GE(data->ragdoll.size(), 7u) << rig;
        int heads = 0, roots = 0;
        for (const auto& p : data->ragdoll) heads += p.isHead, roots += p.parent < 0;
        EXPECT_EQ(heads, 1) << rig;
        EXPECT_EQ(roots, 1) << rig;

        PhysicsWorld world({0, -20});
        BodyDef ground;
        ground.type = BodyType::Static;
        world.CreateBody(ground)->AddShape(ShapeDef::Box({40, 1}, {0, -0.5f}));
        Skeleton sk(data);
        RagdollBodies rd;
        // Built switched off (as a character's ragdoll waits), it stays put until switched on.
        ASSERT_TRUE(BuildRagdoll(world, sk, {0, 0.5f}, 3, false, rd)) << rig;
        Vector2 start = rd.bodies[0]->GetPosition();
        for (int i = 0; i < 10; ++i) world.Step();
        EXPECT_EQ(rd.bodies[0]->GetPosition(), start) << rig;
        for (Body* b : rd.bodies) b->SetSimulated(true);
        // Where each hinge pins the child, in the parent's space, at the start.
        std::vector<Vector2> onParent(data->ragdoll.size());
        for (size_t i = 0; i < data->ragdoll.size(); ++i) {
            const RagdollPartData& p = data->ragdoll[i];
            if (p.parent >= 0)
                onParent[i] = rd.bodies[static_cast<size_t>(p.parent)]->GetLocalPoint(
                    rd.bodies[i]->GetWorldPoint(p.anchor));
        }
        for (int i = 0; i < 150; ++i) world.Step();
        for (size_t i = 0; i < data->ragdoll.size(); ++i) {
            const RagdollPartData& p = data->ragdoll[i];
            EXPECT_GT(rd.bodies[i]->GetPosition().y, -0.2f) << rig << " piece " << i << " fell through";
            if (p.parent < 0) continue;
            Vector2 a = rd.bodies[i]->GetWorldPoint(p.anchor);
            Vector2 b = rd.bodies[static_cast<size_t>(p.parent)]->GetWorldPoint(onParent[i]);
            EXPECT_LT(Vector2::Distance(a, b), 0.05f) << rig << " piece " << i;
        }
    }
}

// Writes the sheets looked at while authoring; failing to draw or write one is a fault.
TEST(Rigs, SnapshotSheetsRender) {
    std::string dir = SnapshotDir();
    Color sky = Color::Hex(0xdfe8ef);
    struct Shot {
        const char* file;
        const char* rig;
        const char* anim;
        bool loop;
        int frames;
        float step;
        Color tint = Color::White();
        float spacing = 1.6f;
    };
    const Color enemy = Color::Hex(0x2a2a30);  // enemies are drawn in their tint, black-ish normally
    const Shot shots[] = {
        {"archer_idle.png", "Rigs/Archer", "BowIdle", true, 4, 0.5f},
        {"archer_drawing.png", "Rigs/Archer", "BowDrawing", true, 2, 0.5f},
        {"archer_run.png", "Rigs/Archer", "BowRun", true, 5, 0.12f},
        {"humanoid_walk.png", "Rigs/Humanoid", "Walk", true, 5, 0.16f, enemy},
        {"humanoid_attack.png", "Rigs/Humanoid", "Attack", false, 6, 0.18f, enemy},
        {"humanoid_hit.png", "Rigs/Humanoid", "Hit", false, 4, 0.08f, enemy},
        {"humanoid_death.png", "Rigs/Humanoid", "Death", false, 4, 0.2f, enemy, 2.0f},
        {"defender_idle.png", "Rigs/Defender", "Idle", true, 2, 0.8f, enemy},
        {"giant_attack.png", "Rigs/Giant", "Attack", false, 4, 0.18f, enemy, 2.4f},
    };
    for (const Shot& s : shots) {
        Mesh m = Sheet(s.rig, s.anim, s.loop, s.frames, s.step, s.spacing, s.tint);
        ASSERT_FALSE(m.indices.empty()) << s.file;
        float w = s.spacing * static_cast<float>(s.frames);
        EXPECT_TRUE(SaveMeshPng(m, {-0.8f, -0.1f}, {w - 0.8f, 3.0f}, static_cast<int>(w * 120), 372, sky,
                                dir + "/" + s.file))
            << s.file;
    }
}

// The aim as the player code drives it: pivot at the aim angle, hand pulled back by up to 0.18.
TEST(Rigs, ArcherAimSheetRenders) {
    auto data = SkeletonData::Load("Rigs/Archer");
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation("BowDrawing", true);
    int pivot = sk.FindBone("bowPivot"), hand = sk.FindBone("drawHand");
    sk.SetDriven(pivot, true);
    sk.SetDriven(hand, true);
    const float angles[] = {-20, 10, 35, 60, 80};
    const float pulls[] = {0.18f, 0.12f, 0.18f, 0.05f, 0.18f};
    Mesh sheet, pose;
    for (int i = 0; i < 5; ++i) {
        sk.SetBoneWorldRotation(pivot, angles[i]);
        sk.SetBoneLocal(hand, {-0.17504f - pulls[i], -0.00132f}, 0);
        state.Apply(sk);
        sk.UpdateWorldTransform();
        sk.BuildMesh(pose, i == 4 ? Color(1, 0.35f, 0.35f) : Color::White());  // the last in a hit flash
        sheet.Append(pose, {1.6f * static_cast<float>(i), 0});
    }
    EXPECT_TRUE(SaveMeshPng(sheet, {-0.8f, -0.1f}, {7.2f, 2.1f}, 960, 264, Color::Hex(0xdfe8ef),
                            SnapshotDir() + "/archer_aim.png"));
}
