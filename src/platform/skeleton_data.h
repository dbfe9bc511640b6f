#pragma once
// The shared, read-only description of a rig: bones, slots with their vector attachments, two-bone IK
// chains, animations with events, and the ragdoll pieces per limb. Loaded once per rig from assets/Rigs/
// (the file format is described at the top of skeleton_data.cpp) and shared by every Skeleton of that rig.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mesh.h"

namespace platform {

struct BoneData {
    std::string name;
    int parent = -1;  // bones are stored parents first
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float length = 0;
};

struct AttachmentData {
    std::string name;
    Mesh mesh;                   // static shapes in bone space, with their colours
    std::vector<int> linkBones;  // non-empty: a stroke through these bones' origins (a bow string)
    float linkWidth = 0;
    Color linkColor;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    int attachment = -1;  // index into `attachments` shown in the setup pose; -1 shows nothing
    std::vector<AttachmentData> attachments;
    /// Index of the attachment called `name`, or -1.
    int FindAttachment(std::string_view name) const;
};

/// Two bones bent so that the end of `lower` reaches `target` (an arm holding the bow or the string).
struct IkData {
    int upper = 0, lower = 0, target = 0;
    float bend = 1;  // +1 bends counter-clockwise, -1 clockwise
};

enum class CurveType { Linear, Stepped, Bezier };
struct CurveTable;
struct Curve {
    CurveType type = CurveType::Linear;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // bezier handles, as in CSS cubic-bezier
    /// Eased fraction for linear progress `t` in [0, 1].
    float Apply(float t) const;
    /// The bisection's probes for these x handles, looked up on first use (a cache, not part of the curve).
    mutable const CurveTable* table = nullptr;
};

enum class TimelineType { Rotate, Translate, Scale, Color, Attachment };
struct Keyframe {
    float time = 0;
    float value[4] = {0, 0, 0,
                      0};  // rotate: degrees added to setup; translate: offset; scale: factor; colour
    int attachment = -1;   // attachment timelines: index in the slot, -1 hides
    Curve curve;           // how to move towards the next key
};
struct Timeline {
    TimelineType type = TimelineType::Rotate;
    int target = 0;              // bone index, or slot index for colour and attachment timelines
    std::vector<Keyframe> keys;  // sorted by time
};

struct EventKey {
    float time = 0;
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
    std::vector<EventKey> events;  // sorted by time
};

enum class RagdollShapeType { Box, Circle, Capsule };
/// One physics limb of the ragdoll, in the space of its bone (so it starts at the bone's pose).
struct RagdollPartData {
    int bone = 0;
    RagdollShapeType shape = RagdollShapeType::Capsule;
    Vector2 a, b;    // capsule ends
    Vector2 center;  // box and circle centre
    Vector2 size;    // box full size
    float radius = 0.05f;
    float density = 1;
    int parent = -1;  // index of the part this one hangs from; -1 for the root piece
    Vector2 anchor;   // hinge point in this bone's space
    bool useLimits = true;
    float lowerAngle = -45, upperAngle = 45;  // degrees, relative to the parent piece
    bool isHead = false;
};

class SkeletonData {
  public:
    /// Loads "Rigs/..." by resource path (following an "extends" base). Missing or damaged data logs an
    /// error naming the asset and returns null.
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    /// The same from an already parsed document; `assetName` names the asset in errors.
    static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& doc,
                                                        const std::string& assetName);

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const AnimationData* FindAnimation(std::string_view name) const;

    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // in draw order, back to front
    std::vector<IkData> iks;
    std::vector<AnimationData> animations;
    std::vector<RagdollPartData> ragdoll;
};

}  // namespace platform
