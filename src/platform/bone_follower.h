#pragma once
// Keeps an object on a bone of a skeleton: things held in a hand, pictures worn on the body, the points a
// bow is drawn from. The object takes the bone's world position and rotation once the skeleton has posed
// itself for the frame, so it never lags the body by a frame.
#include <string_view>

#include "platform/behaviour.h"

namespace platform {

class SkeletonAnimation;

class BoneFollower : public Behaviour {
  public:
    /// The skeleton and the index of the bone followed; while either is missing the object stays put.
    SkeletonAnimation* skeletonAnimation = nullptr;
    int bone = -1;
    /// Degrees added to the bone's world rotation.
    float rotationOffset = 0;
    /// False keeps the object upright (world rotation 0) while it follows the bone's position.
    bool followRotation = true;

    /// Moves the object onto the bone now (it also does so by itself each frame while enabled).
    void Follow();

  protected:
    // Followers are made after the skeleton they follow, so their LateUpdate runs after it has posed.
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

/// Adds to `obj` a follower of the bone named `bone` of `skeletonAnimation` and returns it; a bone the rig
/// does not have is warned about and leaves the object where it is.
BoneFollower* AddBoneFollower(GameObject* obj, SkeletonAnimation* skeletonAnimation, std::string_view bone,
                              float rotationOffset = 0, bool followRotation = true);

}  // namespace platform
