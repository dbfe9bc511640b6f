#pragma once
// A skeletal-animated body on a game object: the rig, its pose, track 0 playback and the renderer.
// Animations advance in Update (named events fire there, in the frame they are crossed); world
// transforms are recomputed in LateUpdate, after game code has driven its bones.
#include <memory>
#include <string>

#include "platform/animation_state.h"
#include "platform/behaviour.h"
#include "platform/renderer.h"
#include "platform/skeleton.h"

namespace platform {

class SkeletonAnimation : public Behaviour, public MeshSource {
  public:
    /// A rig loaded once per resource path ("Rigs/Archer") and shared; null when it cannot be loaded.
    static std::shared_ptr<const SkeletonData> LoadRig(const std::string& path);

    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> rig);
    SkeletonAnimation(const SkeletonAnimation&) = delete;
    SkeletonAnimation& operator=(const SkeletonAnimation&) = delete;

    std::shared_ptr<const SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
    /// The body's tint (the material colour), multiplied into every vertex.
    Color tint = Color::White();
    SourceRenderer* renderer = nullptr;

    /// Track 0 playback speed.
    float timeScale() const { return state.timeScale; }
    void SetTimeScale(float s) { state.timeScale = s; }

    /// Bone positions and rotations in world space (through the object's transform); a missing bone
    /// gives the object's position.
    Vector3 BoneWorldPosition(int bone) const;
    float BoneWorldRotation(int bone) const;
    Vector3 BoneWorldPosition(std::string_view name) const {
        return BoneWorldPosition(skeleton.FindBone(name));
    }
    /// Poses the skeleton now (animation applied, world transforms) without waiting for the frame.
    void UpdatePose();

    void BuildMesh(Mesh& out) const override;

  protected:
    /// The renderer comes with the component, also on an inactive object.
    void OnAttached() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace platform
