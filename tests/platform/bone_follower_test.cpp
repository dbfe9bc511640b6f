#include "platform/bone_follower.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/skeleton_animation.h"

using namespace platform;
using nlohmann::json;

namespace {

// One arm of length 1 with a hand at its end: a driven arm angle puts the hand at (cos, sin) from the root.
std::shared_ptr<const SkeletonData> ArmRig() {
    static auto rig = SkeletonData::FromJson(json::parse(R"({
      "name": "Arm",
      "bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "length": 1},
                 {"name": "hand", "parent": "arm", "x": 1} ],
      "slots": [ {"name": "arm", "bone": "arm", "attachment": "stick"} ],
      "attachments": {"arm": {"stick": {"type": "line", "a": [0, 0], "b": [1, 0], "width": 0.1}}} })"),
                                             "Arm");
    return rig;
}

constexpr Vector3 BODY_AT{2, 1, 0};

struct BoneFollowerTest : ::testing::Test {
    Engine engine;
    SkeletonAnimation* body = nullptr;
    int arm = -1;

    void SetUp() override {
        ASSERT_NE(ArmRig(), nullptr);
        SceneManager::Register("Bones", [this](Scene& s) {
            GameObject* obj = s.CreateObject("Body");
            obj->transform.localPosition = BODY_AT;
            body = obj->AddComponent<SkeletonAnimation>(ArmRig());
        });
        engine.scenes.LoadSceneAsync("Bones", LoadSceneMode::Single);
        engine.Frame(1 / 60.0f);
        ASSERT_NE(body, nullptr);
        arm = body->skeleton.FindBone("arm");
        body->skeleton.SetDriven(arm, true);
    }
    // A held thing made the way the game makes them: a child of the body, after the body's skeleton.
    BoneFollower* Hold(const char* bone, float rotationOffset = 0, bool followRotation = true) {
        GameObject* held = GameObject::Create("Held", &body->gameObject->transform);
        return AddBoneFollower(held, body, bone, rotationOffset, followRotation);
    }
    // Points the arm and plays one frame.
    void AimArm(float degrees) {
        body->skeleton.SetBoneLocal(arm, {0, 0}, degrees);
        engine.Frame(1 / 60.0f);
    }
    static Vector3 HandAt(float armDegrees) {
        const float r = armDegrees * DEG2RAD;
        return {BODY_AT.x + std::cos(r), BODY_AT.y + std::sin(r), 0};
    }
};

void ExpectAt(const Transform& t, Vector3 at, float degrees, const char* what) {
    EXPECT_NEAR(t.position().x, at.x, 1e-4f) << what;
    EXPECT_NEAR(t.position().y, at.y, 1e-4f) << what;
    EXPECT_NEAR(t.rotation(), degrees, 1e-3f) << what;
}

}  // namespace

// The follower is on the bone's new pose in the frame the bone moves, never a frame behind.
TEST_F(BoneFollowerTest, SitsOnTheBoneInTheFrameItMovesWithItsRotationRule) {
    struct Case {
        const char* what;
        float rotationOffset;
        bool followRotation;
        float rotationAt30, rotationAt75;  // the object's world rotation with the arm at 30 and 75 degrees
    };
    const Case cases[] = {
        {"turns with the bone", 0, true, 30, 75},
        {"turns with the bone, offset", -90, true, -60, -15},
        {"stays upright", 0, false, 0, 0},
        {"stays upright whatever the offset", 45, false, 0, 0},
    };
    for (const Case& c : cases) {
        BoneFollower* f = Hold("hand", c.rotationOffset, c.followRotation);
        ASSERT_NE(f, nullptr) << c.what;
        AimArm(30);
        ExpectAt(f->transform(), HandAt(30), c.rotationAt30, c.what);
        AimArm(75);
        ExpectAt(f->transform(), HandAt(75), c.rotationAt75, c.what);
        GameObject::Destroy(f->gameObject);
        AimArm(0);
    }
}

// A disabled follower lets the object go (the archer's equipment rides the ragdoll after death); a bone the
// rig lacks is reported and leaves the object where it was put.
TEST_F(BoneFollowerTest, ADisabledFollowerOrAMissingBoneLeavesTheObjectAlone) {
    BoneFollower* f = Hold("hand");
    AimArm(30);
    f->SetEnabled(false);
    AimArm(75);
    ExpectAt(f->transform(), HandAt(30), 30, "disabled");
    f->SetEnabled(true);
    AimArm(75);
    ExpectAt(f->transform(), HandAt(75), 75, "enabled again");

    log::ResetCounts();
    BoneFollower* lost = Hold("tail");
    EXPECT_EQ(log::GetCounts().warnings, 1);
    ASSERT_NE(lost, nullptr);
    lost->transform().localPosition = {0.5f, 0.25f, 0};
    AimArm(30);
    ExpectAt(lost->transform(), {BODY_AT.x + 0.5f, BODY_AT.y + 0.25f, 0}, 0, "missing bone");
}
