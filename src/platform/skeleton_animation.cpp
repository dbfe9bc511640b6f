/*
 * Plays a rig's animation and exposes the posed skeleton as a mesh and as world-space bones.
 * Update advances and applies the animation, then LateUpdate refreshes the world transforms. Bones
 * that game code moves between the two are therefore picked up in the same frame.
 */
#include "platform/skeleton_animation.h"

#include <map>

#include "platform/time.h"

namespace platform {

std::shared_ptr<const SkeletonData> SkeletonAnimation::LoadRig(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto rig = SkeletonData::Load(path);
    // A failed load is not stored, so the next call for that path tries again.
    if (rig) cache[path] = rig;
    return rig;
}

// `skeleton` and `state` are built from `data`, so it must stay declared before them.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> rig)
    : data(std::move(rig)), skeleton(data), state(data) {}

void SkeletonAnimation::OnAttached() {
    renderer = gameObject->AddComponent<SourceRenderer>();
    renderer->source = this;
    renderer->localSpace = true;
    skeleton.SetToSetupPose();
    skeleton.UpdateWorldTransform();
    Behaviour::OnAttached();
}

void SkeletonAnimation::Update() {
    state.Update(Time::deltaTime);
    state.Apply(skeleton);
}

void SkeletonAnimation::LateUpdate() {
    skeleton.UpdateWorldTransform();
}

void SkeletonAnimation::UpdatePose() {
    // Time is not advanced here, so extra calls do not speed up playback.
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
}

Vector3 SkeletonAnimation::BoneWorldPosition(int bone) const {
    if (bone < 0) return transform().position();
    return transform().TransformPoint(Vector3(skeleton.GetBoneWorldPosition(bone)));
}

float SkeletonAnimation::BoneWorldRotation(int bone) const {
    const Transform::Pose pose = transform().WorldPose();
    float local = bone < 0 ? 0.0f : skeleton.GetBoneWorldRotation(bone);
    Vector3 s = pose.lossyScale;
    // With scale (-1, 1), a bone at 30 degrees becomes 150.
    if (s.x * s.y < 0) local = 180.0f - local;  // mirrored bodies turn the other way
    return pose.rotation + local;
}

void SkeletonAnimation::BuildMesh(Mesh& out) const {
    skeleton.BuildMesh(out, tint);
}

}  // namespace platform
