#pragma once
// The physics ragdoll a character falls into at death: limb bodies joined by hinges, starting from the
// pose the animation last showed; they flash red, settle into the owner's tint and fade, and the fade's
// end takes the limbs out of the simulation and sends the owner back to its pool. It draws the owner's rig
// with each limb where its body is.
#include <vector>

#include "core/palette.h"
#include "platform/behaviour.h"
#include "platform/physics.h"
#include "platform/ragdoll_builder.h"
#include "platform/renderer.h"
#include "platform/skeleton.h"
#include "platform/skeleton_animation.h"
#include "platform/tween.h"

class Character;

class SFRagdoll : public platform::Behaviour, public platform::MeshSource {
  public:
    /// Parent of every ragdoll, so ragdolls stay in the world when their character is hidden or pooled
    /// (the spawn director sets it to its own object).
    static inline platform::Transform* holder = nullptr;
    static constexpr float FLASH_SECONDS = 0.75f, HOLD_SECONDS = 2.25f, FADE_SECONDS = 1.0f;

    Character* owner = nullptr;
    platform::SkeletonAnimation* skeletonAnimation = nullptr;
    /// One animated bone per limb, parallel to `ragdollBones`.
    std::vector<int> animatedBones;
    std::vector<platform::Body*> ragdollBones;
    /// The limb pictures (one renderer draws every limb).
    std::vector<platform::Renderer*> srs;
    std::vector<platform::HingeJoint*> hingeJointArray;
    std::vector<platform::Renderer*> itemSrs;
    /// Physics layer of the limbs.
    int layer = 0;

    /// Switches the owner from animation to physics limbs drawn at `sortingOrder`, and starts the colour
    /// and fade sequence (4 s to the return to the pool).
    void Activate(int sortingOrder);
    /// Puts the ragdoll away: limbs back at the bone pose, out of the simulation, every joint joined.
    void Restart();
    /// Gravity off for every limb (they hang where they are).
    void FreezeLimbs();
    void ActivateDeathEffect();
    void DeactivateDeathEffect();
    /// The current paint of the limbs.
    platform::Color LimbColor() const { return working; }

    void BuildMesh(platform::Mesh& out) const override;
    /// Poses the limbs from their bodies now (the frame does it after all updates).
    void LateUpdateForTest() { PoseFromBodies(); }

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void Paint(platform::Color c);
    void PoseFromBodies();

    std::unique_ptr<platform::Skeleton> pose;
    platform::RagdollBodies bodies;
    std::vector<int> pieceOfBone;  // for every bone: the limb it moves with, or -1
    std::vector<platform::Skeleton::Bone> activationWorld;
    std::vector<platform::Vector2> bodyStartPos;
    std::vector<float> bodyStartRot;
    platform::Vector2 origin;
    platform::Color working = palette::HIT_FLASH;
    platform::TweenHandle colorTween;
    platform::SourceRenderer* limbRenderer = nullptr;
};
