#pragma once
// One posed instance of a rig: local bone values that animations and code write, world transforms computed
// from the root, slot colours and attachments, and the triangle mesh of everything visible. All positions
// are in the skeleton's local space (the root bone's parent space); the renderer places the mesh.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/mesh.h"
#include "platform/skeleton_data.h"

namespace platform {

class Skeleton {
  public:
    struct Bone {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local, written by animations or code
        bool driven = false;  // code owns x, y and rotation; animations and the setup pose leave them alone
        // World transform (2x2 matrix columns a c / b d, and origin), valid after UpdateWorldTransform.
        float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
        bool hasWorldRotation = false;  // a driven world rotation replaces the local one
        float worldRotationTarget = 0;
        // Sines and arc tangents, each kept with the bits it was worked out from: most bones keep their
        // local rotation from one pose to the next, about half keep their world rotation, and these are
        // most of the cost of posing a bone and of reading it.
        struct Turn {
            uint32_t rotation = 0;
            float cos = 1, sin = 0;
            bool valid = false;
        };
        Turn localTurn;
        struct RotationRead {
            uint32_t a = 0, c = 0;
            float degrees = 0;
            bool valid = false;
        };
        mutable RotationRead lastRead;
    };
    struct Slot {
        Color color;
        int attachment = -1;
        // What the setup pose restores: the rig's values until code changes them (equipment, tints).
        Color setupColor;
        int setupAttachment = -1;
    };

    /// `data` must not be null.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }
    /// Bones and slots to their setup values (driven bones keep what code gave them).
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    /// World transforms from the root down, then the IK chains. Call after animations and code have
    /// written local values, before reading world values or building the mesh.
    void UpdateWorldTransform();

    /// Lets code own bone `index` (true) or hands it back to the animation (false).
    void SetDriven(int index, bool driven);
    bool IsDriven(int index) const;
    /// Sets a bone's local position and rotation (degrees). Meaningful for driven bones.
    void SetBoneLocal(int index, Vector2 position, float degrees);
    /// Makes the bone's world rotation `degrees` whatever its parents do (e.g. the bow pivot aims); cleared
    /// by SetDriven(index, false).
    void SetBoneWorldRotation(int index, float degrees);

    int FindBone(std::string_view name) const { return data->FindBone(name); }
    int FindSlot(std::string_view name) const { return data->FindSlot(name); }
    /// World lookups; an index out of range gives zero values.
    Vector2 GetBoneWorldPosition(int index) const;
    float GetBoneWorldRotation(int index) const;
    Vector2 GetBoneWorldScale(int index) const;
    /// A point in bone space to skeleton space.
    Vector2 BoneToWorld(int index, Vector2 local) const;
    /// By name: a missing bone logs a warning and gives zero values.
    Vector2 GetBoneWorldPosition(std::string_view name) const;
    float GetBoneWorldRotation(std::string_view name) const;

    /// Shows attachment `name` on slot `slot` (empty name hides it) from now on, also after animations
    /// that key the slot have moved on; false when either is unknown.
    bool SetAttachment(std::string_view slot, std::string_view name);
    /// The slot's colour from now on (animations that key colour still override it while they play).
    void SetSlotColor(int slot, Color color);

    /// Clears `out` (keeping its capacity) and fills it with the visible attachments in draw order, each
    /// vertex colour multiplied by its slot colour and by `tint`.
    void BuildMesh(Mesh& out, Color tint = Color::White()) const;

    std::vector<Bone> bones;
    std::vector<Slot> slots;

  private:
    void UpdateBone(size_t index);
    void SolveIk(const IkData& ik);

    std::shared_ptr<const SkeletonData> data;
};

/// Poses `skeleton` with `animation` at `time` seconds (wrapped when looping, clamped otherwise), blending
/// from the current local values by `alpha` (1 replaces them). Driven bones are skipped.
void ApplyAnimation(const AnimationData& animation, Skeleton& skeleton, float time, bool loop,
                    float alpha = 1);

}  // namespace platform
