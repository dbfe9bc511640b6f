#include "platform/skeleton.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/log.h"

using namespace platform;
using nlohmann::json;

namespace {

json TwoSlotRig() {
    return json::parse(R"({
      "name": "Slots",
      "palette": {"red": "#ff0000"},
      "bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "rotation": 90} ],
      "slots": [ {"name": "back", "bone": "root", "attachment": "dot", "color": "#ffffff80"},
                 {"name": "front", "bone": "arm", "attachment": "a"} ],
      "attachments": {
        "back": {"dot": {"type": "circle", "radius": 0.1, "color": "red"}},
        "front": {"a": {"type": "rect", "min": [0, 0], "max": [1, 0.5], "color": [0, 1, 0, 1]},
                  "b": {"type": "polygon", "points": [[0, 0], [1, 0], [0, 1]]}}
      },
      "animations": {
        "Swap": { "duration": 1,
          "slots": {"front": {"attachment": [{"time": 0, "name": "a"}, {"time": 0.5, "name": "b"}, {"time": 0.8, "name": null}]}},
          "bones": {"arm": {"rotate": [{"time": 0, "value": 0, "curve": "stepped"}, {"time": 1, "value": 90}],
                            "translate": [{"time": 0, "x": 0, "curve": "ease"}, {"time": 1, "x": 2}]}} }
      } })");
}

}  // namespace

// Draw order, slot colours times the tint, bone transforms of attachments, and attachment timelines.
TEST(Skeleton, MeshFollowsSlotsBonesAndTint) {
    auto rig = SkeletonData::FromJson(TwoSlotRig(), "Slots");
    ASSERT_NE(rig, nullptr);
    Skeleton sk(rig);
    Mesh mesh;
    sk.BuildMesh(mesh, Color(1, 1, 1, 0.5f));
    ASSERT_FALSE(mesh.vertices.empty());
    const Vertex& first = mesh.vertices.front();  // back slot first: red circle, slot alpha 0.5, tint 0.5
    EXPECT_FLOAT_EQ(first.color.r, 1);
    EXPECT_FLOAT_EQ(first.color.g, 0);
    EXPECT_NEAR(first.color.a, 0.25f, 0.01f);
    const Vertex& last = mesh.vertices.back();  // rect on the arm, rotated 90 degrees at x = 1
    EXPECT_FLOAT_EQ(last.color.g, 1);
    for (size_t i = mesh.vertices.size() - 4; i < mesh.vertices.size(); ++i) {
        EXPECT_NEAR(mesh.vertices[i].position.x, 1, 0.5f + 1e-4f);
        EXPECT_GE(mesh.vertices[i].position.y, -1e-4f);
        EXPECT_LE(mesh.vertices[i].position.y, 1 + 1e-4f);
    }

    const AnimationData* swap = rig->FindAnimation("Swap");
    ASSERT_NE(swap, nullptr);
    struct Case {
        float time;
        int attachment;
        float rotation;
        float x;
    };
    const Case cases[] = {
        {0.25f, 0, 90, 1 + 2 * 0.25f},  // stepped rotation holds; the ease is below linear early on
        {0.6f, 1, 90, 1 + 2 * 0.6f},
        {0.9f, -1, 90, 1 + 2 * 0.9f},
        {1.0f, -1, 180, 3},
    };
    for (const Case& c : cases) {
        sk.SetToSetupPose();
        ApplyAnimation(*swap, sk, c.time, false);
        EXPECT_EQ(sk.slots[1].attachment, c.attachment) << c.time;
        EXPECT_NEAR(sk.bones[1].rotation, c.rotation, 1e-3f) << c.time;
        if (c.time < 0.5f) {
            EXPECT_LT(sk.bones[1].x, c.x) << c.time;
        }
        if (c.time == 1.0f) {
            EXPECT_NEAR(sk.bones[1].x, c.x, 1e-4f);
        }
    }

    // Code-chosen attachments survive the setup pose; an unknown one is refused.
    EXPECT_TRUE(sk.SetAttachment("front", "b"));
    sk.SetToSetupPose();
    EXPECT_EQ(sk.slots[1].attachment, 1);
    EXPECT_FALSE(sk.SetAttachment("front", "zzz"));
    EXPECT_TRUE(sk.SetAttachment("front", ""));
    sk.UpdateWorldTransform();
    sk.BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), rig->slots[0].attachments[0].mesh.vertices.size());  // just the circle
}

TEST(Skeleton, CurvesEaseBetweenKeys) {
    Curve linear, stepped{CurveType::Stepped}, ease{CurveType::Bezier, 0.42f, 0, 0.58f, 1};
    EXPECT_FLOAT_EQ(linear.Apply(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(stepped.Apply(0.99f), 0);
    EXPECT_NEAR(ease.Apply(0.5f), 0.5f, 1e-3f);
    EXPECT_LT(ease.Apply(0.2f), 0.2f);
    EXPECT_GT(ease.Apply(0.8f), 0.8f);
    EXPECT_NEAR(ease.Apply(1), 1, 1e-4f);
}

// Bones remember the sines and arc tangents of their last pose and read: a pose that comes back, a rotation
// that changes only in the sign of zero, must still give what working it out afresh gives, bit for bit.
TEST(Skeleton, RememberedTurnsGiveWhatFreshOnesGive) {
    auto rig = SkeletonData::FromJson(TwoSlotRig(), "Slots");
    ASSERT_NE(rig, nullptr);
    Skeleton sk(rig);
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // Root rotation and x scale, arm rotation, one pose after the other. A mirrored root turned by a signed
    // zero faces +180 or -180 degrees, and so does its arm.
    const struct {
        float root, scaleX, arm;
    } poses[] = {{0, 1, 90},    {0, 1, 90},      {-0.0f, 1, 90}, {0, -1, 90},  {-0.0f, -1, 90},
                 {0, -1, 0},    {0, -1, -0.0f},  {0, -1, 0},     {180, 1, 30}, {180, 1, 30},
                 {-180, 1, 30}, {0, -1, 1e-30f}, {0, 1, 90}};
    for (const auto& pose : poses) {
        Skeleton fresh(rig);
        for (Skeleton* s : {&sk, &fresh}) {
            s->bones[0].rotation = pose.root;
            s->bones[0].scaleX = pose.scaleX;
            s->bones[1].rotation = pose.arm;
            s->UpdateWorldTransform();
        }
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "root " << pose.root << " x" << pose.scaleX << ", arm "
                                            << pose.arm << ", bone " << i);
            const auto& b = sk.bones[static_cast<size_t>(i)];
            const auto& f = fresh.bones[static_cast<size_t>(i)];
            EXPECT_EQ(bits(b.a), bits(f.a));
            EXPECT_EQ(bits(b.b), bits(f.b));
            EXPECT_EQ(bits(b.c), bits(f.c));
            EXPECT_EQ(bits(b.d), bits(f.d));
            EXPECT_EQ(bits(sk.GetBoneWorldRotation(i)), bits(fresh.GetBoneWorldRotation(i)));
            EXPECT_EQ(bits(sk.GetBoneWorldRotation(i)), bits(std::atan2(b.c, b.a) * RAD2DEG));
        }
    }
}

// The looked-up probes must land on the very value that twelve plain bisection steps give, bit for bit: a
// recorded run replays only if every pose does.
TEST(Skeleton, CurveProbesMatchPlainBisectionExactly) {
    auto bisect = [](const Curve& c, float t) {
        auto bez = [](float p1, float p2, float u) {
            float v = 1 - u;
            return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
        };
        float lo = 0, hi = 1, u = t;
        for (int i = 0; i < 12; ++i) {
            u = (lo + hi) * 0.5f;
            if (bez(c.x1, c.x2, u) < t)
                lo = u;
            else
                hi = u;
        }
        return bez(c.y1, c.y2, u);
    };
    std::vector<Curve> curves = {{CurveType::Bezier, 0.42f, 0, 0.58f, 1},
                                 {CurveType::Bezier, 0.42f, 0, 1, 1},
                                 {CurveType::Bezier, 0, 0, 0.58f, 1},
                                 {CurveType::Bezier, 0.1f, 0.9f, 0.9f, 0.1f},
                                 {CurveType::Bezier, 1, -0.5f, 0, 1.5f}};
    // More handle pairs than get a table: the last of them bisect on their own.
    for (int k = 0; k < 80; ++k) curves.push_back({CurveType::Bezier, k / 80.0f, 0.3f, 1 - k / 160.0f, 0.8f});
    for (const Curve& c : curves)
        for (int k = 0; k <= 20000; k += (&c - curves.data() < 5 ? 1 : 37)) {
            float t = static_cast<float>(k) / 20000.0f;
            ASSERT_EQ(std::bit_cast<uint32_t>(c.Apply(t)), std::bit_cast<uint32_t>(bisect(c, t)))
                << "handles " << c.x1 << "," << c.x2 << " at t = " << t;
        }
}
// Damaged rig data is refused with an error naming the asset; nothing half-built comes back.
TEST(Skeleton, DamagedRigsAreRefusedWithAnError) {
    const char* damaged[] = {
        R"({"bones": []})",
        R"({"bones": [{"name": "a", "parent": "nobody"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "mauve"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "missing"}]})",
        R"({"bones": [{"name": "a"}], "slots": [], "animations": {"X": {"bones": {"a": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [], "animations": {"X": {"bones": {"a": {"rotate": "fast"}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "attachments": {"s": {"x": {"type": "blob"}}}})",
        R"({"bones": [{"name": "a"}, {"name": "b", "parent": "a"}], "slots": [], "ik": [{"upper": "a", "lower": "b", "target": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [], "ragdoll": [{"bone": "a", "parent": "a2"}]})",
    };
    for (const char* text : damaged) {
        log::ResetCounts();
        EXPECT_EQ(SkeletonData::FromJson(json::parse(text), "Rigs/Broken"), nullptr) << text;
        EXPECT_EQ(log::GetCounts().errors, 1) << text;
        EXPECT_NE(log::LastMessage().find("Rigs/Broken"), std::string::npos) << log::LastMessage();
    }
    log::ResetCounts();
    EXPECT_EQ(SkeletonData::Load("Rigs/DoesNotExist"), nullptr);
    EXPECT_GE(log::GetCounts().errors, 1);
}

// A variant rig starts from its base and changes size and dress by data.
TEST(Skeleton, VariantRigsExtendTheirBase) {
    auto base = SkeletonData::Load("Rigs/Humanoid");
    auto defender = SkeletonData::Load("Rigs/Defender");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(defender, nullptr);
    EXPECT_EQ(defender->name, "Defender");
    int hip = base->FindBone("hip");
    EXPECT_NEAR(defender->bones[hip].y, base->bones[hip].y * 1.08f, 1e-4f);
    const SlotData& shield = defender->slots[defender->FindSlot("shield")];
    EXPECT_EQ(shield.attachment, shield.FindAttachment("tower"));
    EXPECT_EQ(base->slots[base->FindSlot("shield")].attachment, -1);
    ASSERT_NE(defender->FindAnimation("Attack"), nullptr);
    const auto& events = defender->FindAnimation("Attack")->events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Attack");
}
