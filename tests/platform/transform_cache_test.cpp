// World poses are cached per transform; every read after an edit anywhere up the chain must give exactly
// the pose that a hierarchy built afresh in the edited shape gives.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "platform/engine.h"

using namespace platform;

namespace {

// One three-level hierarchy as Build makes it: the leaf hangs under the middle, and the middle
// under the root or the spare.
struct Chain {
    GameObject* root;
    GameObject* middle;
    GameObject* leaf;
    GameObject* spare;  // another root that an edit may move the middle under
};

// The local values one hierarchy is built from. A default Shape is the state before an edit; each
// case changes one field and has Build make the edited result directly. The spare is not described
// here because it is the same in every hierarchy.
struct Shape {
    Vector3 rootPosition{3.5f, -1.25f, 0.5f};
    float rootRotation = 33.3f;
    Vector3 rootScale{1.5f, 1, 1};
    Vector3 middlePosition{0.7f, 2.1f, 0};
    float middleRotation = -71.9f;
    Vector3 middleScale{1, 0.75f, 1};
    Vector3 leafPosition{-0.4f, 0.9f, 0.25f};
    float leafRotation = 12.5f;
    Vector3 leafScale{1, 1, 1};
    // Picks the middle's parent when it is created, so the fresh hierarchy gets there without
    // SetParent. The middle's local values stay the same either way, so the matching case also
    // expects SetParent to keep them.
    bool middleUnderSpare = false;
};

// Creates the objects parent first, then writes local values only. It asks for no world pose
// itself, so the first world queries on a new hierarchy are those of ExpectSamePose.
Chain Build(Scene& scene, const Shape& s) {
    Chain c{scene.CreateObject("root"), nullptr, nullptr, scene.CreateObject("spare")};
    // Fixed, turned and mirrored in x, so moving the middle here changes its position, rotation
    // and handedness together.
    c.spare->transform.localPosition = {-8, 4, 0};
    c.spare->transform.localRotation = 200;
    c.spare->transform.localScale = {-1, 1, 1};
    c.middle = scene.CreateObject("middle", s.middleUnderSpare ? &c.spare->transform : &c.root->transform);
    c.leaf = scene.CreateObject("leaf", &c.middle->transform);
    c.root->transform.localPosition = s.rootPosition;
    c.root->transform.localRotation = s.rootRotation;
    c.root->transform.localScale = s.rootScale;
    c.middle->transform.localPosition = s.middlePosition;
    c.middle->transform.localRotation = s.middleRotation;
    c.middle->transform.localScale = s.middleScale;
    c.leaf->transform.localPosition = s.leafPosition;
    c.leaf->transform.localRotation = s.leafRotation;
    c.leaf->transform.localScale = s.leafScale;
    return c;
}

// Compares bit patterns because float equality is looser in one way and stricter in another: 0
// equals -0, and a NaN differs from itself. Here the first pair fails and two identical NaNs pass.
void ExpectSameBits(float a, float b, const char* what) {
    EXPECT_EQ(std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b)) << what << ": " << a << " vs " << b;
}
void ExpectSameBits(Vector3 a, Vector3 b, const char* what) {
    ExpectSameBits(a.x, b.x, what);
    ExpectSameBits(a.y, b.y, what);
    ExpectSameBits(a.z, b.z, what);
}

/// Every world query of `t`, against the same query of `fresh`.
void ExpectSamePose(const Transform& t, const Transform& fresh) {
    // No component is zero, so scale and rotation both show in the transformed point.
    const Vector3 probe{0.3f, -1.7f, 0.2f};
    ExpectSameBits(t.position(), fresh.position(), "position");
    ExpectSameBits(t.rotation(), fresh.rotation(), "rotation");
    ExpectSameBits(t.lossyScale(), fresh.lossyScale(), "lossyScale");
    // The combined query is held to the separate queries of `fresh`, so both ways of reading a
    // pose must agree to the bit.
    const Transform::Pose pose = t.WorldPose();
    ExpectSameBits(pose.position, fresh.position(), "WorldPose position");
    ExpectSameBits(pose.rotation, fresh.rotation(), "WorldPose rotation");
    ExpectSameBits(pose.lossyScale, fresh.lossyScale(), "WorldPose lossyScale");
    ExpectSameBits(t.right().x, fresh.right().x, "right");
    ExpectSameBits(t.right().y, fresh.right().y, "right");
    ExpectSameBits(t.TransformPoint(probe), fresh.TransformPoint(probe), "TransformPoint");
    ExpectSameBits(t.InverseTransformPoint(probe), fresh.InverseTransformPoint(probe),
                   "InverseTransformPoint");
}

}  // namespace

// Each case builds a hierarchy, reads it, edits it, then compares it with a second one built
// already edited. Both live in the same scene under the same names, which does no harm because the
// test reaches them by pointer.
TEST(TransformCache, EveryReadAfterAnEditUpTheChainMatchesAFreshHierarchy) {
    Engine engine;
    SceneManager::Register("Test", [](Scene&) {});
    engine.scenes.LoadSceneAsync("Test", LoadSceneMode::Single);
    // The load is asynchronous; a frame has to run before the scene can be looked up by name.
    engine.Frame(1 / 60.0f);
    Scene* scene = engine.scenes.GetSceneByName("Test");
    ASSERT_NE(scene, nullptr);

    // `edit` and `apply` must describe the same change with the same numbers, or the two
    // hierarchies differ for reasons unrelated to caching.
    struct Case {
        const char* what;
        std::function<void(Shape&)> edit;
        std::function<void(Chain&)> apply;  // the same edit made on a hierarchy already read
    };
    const Case cases[] = {
        {"root moved",
         [](Shape& s) {
             s.rootPosition = {-2, 7.5f, 1};
         },
         [](Chain& c) {
             c.root->transform.localPosition = {-2, 7.5f, 1};
         }},
        {"root turned", [](Shape& s) { s.rootRotation = 181.7f; },
         [](Chain& c) { c.root->transform.localRotation = 181.7f; }},
        {"root mirrored",
         [](Shape& s) {
             s.rootScale = {-1.5f, 1, 1};
         },
         [](Chain& c) {
             c.root->transform.localScale = {-1.5f, 1, 1};
         }},
        {"middle scaled",
         [](Shape& s) {
             s.middleScale = {2, 3, 0.5f};
         },
         [](Chain& c) {
             c.middle->transform.localScale = {2, 3, 0.5f};
         }},
        {"middle turned", [](Shape& s) { s.middleRotation = 5; },
         [](Chain& c) { c.middle->transform.localRotation = 5; }},
        {"leaf moved",
         [](Shape& s) {
             s.leafPosition = {9, -9, 0};
         },
         [](Chain& c) {
             c.leaf->transform.localPosition = {9, -9, 0};
         }},
        {"middle moved under a mirrored root", [](Shape& s) { s.middleUnderSpare = true; },
         [](Chain& c) { c.middle->transform.SetParent(&c.spare->transform); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chain read = Build(*scene, Shape{});
        // Comparing a transform with itself is done for the reads: every world query runs once
        // before the edit. Without this the edit would land on poses never asked for, and a stale
        // one could not show up.
        for (GameObject* o : {read.root, read.middle, read.leaf}) ExpectSamePose(o->transform, o->transform);
        c.apply(read);
        Shape edited;
        c.edit(edited);
        Chain fresh = Build(*scene, edited);
        // The leaf is compared first, before the test reads its ancestors again. Reading the root
        // or middle earlier could refresh them and hide a leaf that missed the edit.
        ExpectSamePose(read.leaf->transform, fresh.leaf->transform);
        ExpectSamePose(read.middle->transform, fresh.middle->transform);
        ExpectSamePose(read.root->transform, fresh.root->transform);
        // Placing the leaf in one go leaves it where the two separate calls do.
        const Vector3 target{1.25f, -0.5f, 0.125f};
        read.leaf->transform.SetPositionAndRotation(target, 47.5f);
        fresh.leaf->transform.SetPosition(target);
        fresh.leaf->transform.SetRotation(47.5f);
        // World targets are turned into local values through the parent, so these show whether the
        // one call and the two calls reach the same result, under mirrored parents too.
        ExpectSameBits(read.leaf->transform.localPosition, fresh.leaf->transform.localPosition, "placed");
        ExpectSameBits(read.leaf->transform.localRotation, fresh.leaf->transform.localRotation, "placed");
    }
}
