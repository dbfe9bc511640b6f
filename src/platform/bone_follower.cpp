/*
 * Copies a bone's world position, and optionally its rotation, onto an object. AddBoneFollower
 * looks the bone up by name once and stores its index, which Follow then uses on each call.
 */
#include "platform/bone_follower.h"

#include "platform/log.h"
#include "platform/skeleton_animation.h"

namespace platform {

void BoneFollower::Follow() {
    if (!skeletonAnimation || bone < 0) return;
    transform().SetPosition(skeletonAnimation->BoneWorldPosition(bone));
    // With an offset of 15, a bone at 30 degrees turns the object to 45.
    transform().SetRotation(followRotation ? skeletonAnimation->BoneWorldRotation(bone) + rotationOffset : 0);
}

BoneFollower* AddBoneFollower(GameObject* obj, SkeletonAnimation* skeletonAnimation, std::string_view bone,
                              float rotationOffset, bool followRotation) {
    if (!obj || !skeletonAnimation) {
        log::Error("A bone follower for '{}' needs an object and a skeleton", bone);
        return nullptr;
    }
    const int index = skeletonAnimation->skeleton.FindBone(bone);
    if (index < 0) log::Warning("{} cannot follow bone '{}': its rig has no such bone", obj->name, bone);
    // An unknown bone still yields a follower; its negative index makes Follow return early.
    return obj->AddComponentWith<BoneFollower>([&](BoneFollower& f) {
        f.skeletonAnimation = skeletonAnimation;
        f.bone = index;
        f.rotationOffset = rotationOffset;
        f.followRotation = followRotation;
    });
}

}  // namespace platform
