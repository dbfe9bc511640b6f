/*
 * Turns a rig and its animations into a posed triangle mesh. ApplyAnimation and the setters write
 * local bone values and slot looks, UpdateWorldTransform builds world matrices from the local
 * values and then bends the IK limbs, and BuildMesh and the world getters read those matrices. A
 * frame therefore runs setup pose, animations, code, UpdateWorldTransform, then reading; a local
 * value written later shows only after the next update. Parents must precede their children in the
 * bone list, because matrices are built in index order.
 */
#include "platform/skeleton.h"

#include <bit>
#include <cmath>

#include "platform/log.h"
#include "platform/shapes.h"

namespace platform {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> rig) : data(std::move(rig)) {
    bones.resize(data->bones.size());
    slots.resize(data->slots.size());
    // The slots need their own setup copy first: SetSlotsToSetupPose restores from it and not from
    // the rig, which is how later equipment and tint changes survive a reset.
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].setupColor = data->slots[i].color;
        slots[i].setupAttachment = data->slots[i].attachment;
    }
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& bd = data->bones[i];
        Bone& b = bones[i];
        if (!b.driven) {
            b.x = bd.x;
            b.y = bd.y;
            b.rotation = bd.rotation;
        }
        // Scale is reset on driven bones too, since code owns only their position and rotation.
        b.scaleX = bd.scaleX;
        b.scaleY = bd.scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].color = slots[i].setupColor;
        slots[i].attachment = slots[i].setupAttachment;
    }
}

void Skeleton::UpdateBone(size_t i) {
    Bone& b = bones[i];
    int parent = data->bones[i].parent;
    // Turns the wanted world angle into a local one by taking off the parent's: a target of 90
    // under a parent at 30 gives 60. The parent's matrix must already be current.
    if (b.hasWorldRotation && parent >= 0) {
        b.rotation = b.worldRotationTarget - GetBoneWorldRotation(parent);
    } else if (b.hasWorldRotation) {
        b.rotation = b.worldRotationTarget;
    }
    const uint32_t rotationBits = std::bit_cast<uint32_t>(b.rotation);
    Bone::Turn& turn = b.localTurn;
    // Comparing bits instead of floats means even a NaN angle matches itself, and a hit returns
    // exactly what a fresh calculation would.
    if (!turn.valid || turn.rotation != rotationBits)
        turn = {rotationBits, std::cos(b.rotation * DEG2RAD), std::sin(b.rotation * DEG2RAD), true};
    const float cs = turn.cos, sn = turn.sin;
    // Rotation times scale: the bone's x axis becomes (la, lc) and its y axis (lb, ld). At 90
    // degrees with scaleX 2 the x axis is about (0, 2).
    float la = cs * b.scaleX, lb = -sn * b.scaleY, lc = sn * b.scaleX, ld = cs * b.scaleY;
    if (parent < 0) {
        b.a = la, b.b = lb, b.c = lc, b.d = ld;
        b.worldX = b.x;
        b.worldY = b.y;
        return;
    }
    const Bone& p = bones[static_cast<size_t>(parent)];
    b.a = p.a * la + p.b * lc;
    b.b = p.a * lb + p.b * ld;
    b.c = p.c * la + p.d * lc;
    b.d = p.c * lb + p.d * ld;
    b.worldX = p.a * b.x + p.b * b.y + p.worldX;
    b.worldY = p.c * b.x + p.d * b.y + p.worldY;
}

void Skeleton::UpdateWorldTransform() {
    // All matrices must be ready before the first chain, as SolveIk reads joint and target
    // positions from them. Chains run in the rig's order, and each sees what the earlier ones
    // changed.
    for (size_t i = 0; i < bones.size(); ++i) UpdateBone(i);
    for (const IkData& ik : data->iks) SolveIk(ik);
}

// Two-bone IK by the law of cosines. Rotations are changed by deltas so that any parent rotation works.
void Skeleton::SolveIk(const IkData& ik) {
    auto ui = static_cast<size_t>(ik.upper), li = static_cast<size_t>(ik.lower);
    Bone& upper = bones[ui];
    Bone& lower = bones[li];
    if (upper.driven || lower.driven) return;  // code has the final word over a driven arm
    Vector2 pu{upper.worldX, upper.worldY}, pl{lower.worldX, lower.worldY};
    Vector2 target = GetBoneWorldPosition(ik.target);
    float l1 = Vector2::Distance(pu, pl);
    // Scaled by the bone's world x axis to match l1, which is already measured between world
    // positions.
    float l2 = data->bones[li].length * std::sqrt(lower.a * lower.a + lower.c * lower.c);
    Vector2 toTarget = target - pu;
    float dist = toTarget.Magnitude();
    // A zero length leaves no direction to turn towards and would divide by zero in the cosine, so
    // the pose stays as animated.
    if (l1 < 1e-5f || l2 < 1e-5f || dist < 1e-5f) return;
    // Keeps the distance where the two lengths can form a triangle: lengths 3 and 2 allow about 1
    // to 5, so a target 10 away leaves the limb almost straight, pointing at it. The inner min
    // keeps the bounds in order when a bone is tiny.
    float minReach = std::fabs(l1 - l2) + 1e-4f, maxReach = l1 + l2 - 1e-4f;
    dist = mathf::Clamp(dist, std::min(minReach, maxReach), maxReach);
    // Cosine of the angle at the upper joint between the upper bone and the line to the target:
    // lengths 3 and 4 at distance 5 give 0.6, about 53 degrees. The sign of `bend` picks the side
    // the middle joint goes to.
    float cosA = mathf::Clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1, 1);
    float upperDir = std::atan2(toTarget.y, toTarget.x) * RAD2DEG + ik.bend * std::acos(cosA) * RAD2DEG;
    float currentDir = std::atan2(pl.y - pu.y, pl.x - pu.x) * RAD2DEG;
    upper.rotation += mathf::DeltaAngle(currentDir, upperDir);
    // Descendants have higher indices, so rebuilding from here carries the turn down to them. The
    // aim below needs the lower bone's new origin and axis.
    for (size_t i = ui; i < bones.size(); ++i) UpdateBone(i);

    Vector2 plNew{lower.worldX, lower.worldY};
    float lowerDir = std::atan2(target.y - plNew.y, target.x - plNew.x) * RAD2DEG;
    lower.rotation += mathf::DeltaAngle(std::atan2(lower.c, lower.a) * RAD2DEG, lowerDir);
    for (size_t i = li; i < bones.size(); ++i) UpdateBone(i);
}

void Skeleton::SetDriven(int index, bool driven) {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return;
    bones[static_cast<size_t>(index)].driven = driven;
    // A leftover world target would make UpdateBone overwrite the rotation that animations write
    // from now on.
    if (!driven) bones[static_cast<size_t>(index)].hasWorldRotation = false;
}

bool Skeleton::IsDriven(int index) const {
    return index >= 0 && static_cast<size_t>(index) < bones.size() &&
           bones[static_cast<size_t>(index)].driven;
}

void Skeleton::SetBoneLocal(int index, Vector2 position, float degrees) {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return;
    Bone& b = bones[static_cast<size_t>(index)];
    b.x = position.x;
    b.y = position.y;
    b.rotation = degrees;
    // Otherwise the next UpdateBone would replace the angle just given with the old world target.
    b.hasWorldRotation = false;
}

void Skeleton::SetBoneWorldRotation(int index, float degrees) {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return;
    Bone& b = bones[static_cast<size_t>(index)];
    // Only recorded here; UpdateBone works out the local rotation at each update, so the angle
    // holds while the parents move.
    b.hasWorldRotation = true;
    b.worldRotationTarget = degrees;
}

Vector2 Skeleton::GetBoneWorldPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return {};
    const Bone& b = bones[static_cast<size_t>(index)];
    return {b.worldX, b.worldY};
}

float Skeleton::GetBoneWorldRotation(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return 0;
    const Bone& b = bones[static_cast<size_t>(index)];
    // The angle of the bone's x axis, from -180 to 180. The cache is written although the method
    // is const, so two threads must not read the same skeleton at once.
    const uint32_t a = std::bit_cast<uint32_t>(b.a), c = std::bit_cast<uint32_t>(b.c);
    Bone::RotationRead& last = b.lastRead;
    if (!last.valid || last.a != a || last.c != c) last = {a, c, std::atan2(b.c, b.a) * RAD2DEG, true};
    return last.degrees;
}

Vector2 Skeleton::GetBoneWorldScale(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return {};
    const Bone& b = bones[static_cast<size_t>(index)];
    // Lengths of the two world axes, so the sign of a mirrored scale is lost.
    return {std::sqrt(b.a * b.a + b.c * b.c), std::sqrt(b.b * b.b + b.d * b.d)};
}

Vector2 Skeleton::BoneToWorld(int index, Vector2 p) const {
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return {};
    const Bone& b = bones[static_cast<size_t>(index)];
    return {b.a * p.x + b.b * p.y + b.worldX, b.c * p.x + b.d * p.y + b.worldY};
}

Vector2 Skeleton::GetBoneWorldPosition(std::string_view name) const {
    int i = FindBone(name);
    if (i < 0) log::Warning("Rig '{}' has no bone '{}'", data->name, name);
    return GetBoneWorldPosition(i);
}

float Skeleton::GetBoneWorldRotation(std::string_view name) const {
    int i = FindBone(name);
    if (i < 0) log::Warning("Rig '{}' has no bone '{}'", data->name, name);
    return GetBoneWorldRotation(i);
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view name) {
    int s = FindSlot(slot);
    if (s < 0) return false;
    // Here -1 means both hidden and not found; the next line tells them apart by the name and
    // refuses an unknown one before anything changes.
    int a = name.empty() ? -1 : data->slots[static_cast<size_t>(s)].FindAttachment(name);
    if (a < 0 && !name.empty()) return false;
    slots[static_cast<size_t>(s)].attachment = a;
    slots[static_cast<size_t>(s)].setupAttachment = a;
    return true;
}

void Skeleton::SetSlotColor(int slot, Color color) {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return;
    slots[static_cast<size_t>(slot)].color = color;
    slots[static_cast<size_t>(slot)].setupColor = color;
}

void Skeleton::BuildMesh(Mesh& out, Color tint) const {
    out.Clear();
    for (size_t s = 0; s < slots.size(); ++s) {
        const Slot& slot = slots[s];
        if (slot.attachment < 0) continue;
        Color color = slot.color * tint;
        if (color.a <= 0) continue;
        const SlotData& sd = data->slots[s];
        const AttachmentData& att = sd.attachments[static_cast<size_t>(slot.attachment)];
        // A linked attachment is drawn as strokes between the positions of consecutive bones,
        // without its mesh or the slot's own bone. A single linked bone draws nothing.
        if (!att.linkBones.empty()) {
            for (size_t i = 0; i + 1 < att.linkBones.size(); ++i)
                shapes::Line(out, GetBoneWorldPosition(att.linkBones[i]),
                             GetBoneWorldPosition(att.linkBones[i + 1]), att.linkWidth,
                             att.linkColor * color);
            continue;
        }
        // Sized once per attachment, then written in place: this loop is most of a frame's pose cost.
        const Bone& b = bones[static_cast<size_t>(sd.bone)];
        // The old sizes mark where this attachment starts, and the pointers are taken after
        // resizing because growth may move the storage. With 12 vertices already present, the
        // attachment's index 0 becomes 12.
        size_t vBase = out.vertices.size(), iBase = out.indices.size();
        out.vertices.resize(vBase + att.mesh.vertices.size());
        out.indices.resize(iBase + att.mesh.indices.size());
        Vertex* dst = out.vertices.data() + vBase;
        for (const Vertex& v : att.mesh.vertices) {
            dst->position = {b.a * v.position.x + b.b * v.position.y + b.worldX,
                             b.c * v.position.x + b.d * v.position.y + b.worldY};
            dst->color = v.color * color;
            dst->uv = v.uv;
            ++dst;
        }
        auto offset = static_cast<int32_t>(vBase);
        int32_t* idx = out.indices.data() + iBase;
        for (int32_t i : att.mesh.indices) *idx++ = offset + i;
    }
}

// ---------------------------------------------------------------- animation sampling

namespace {

// Where `time` falls among the keys: the key at or before it (0 when it precedes every key) and, between two
// keys, the eased fraction to the next. The easing curve is the costly part of a pose, so it is worked out
// only when asked for, and once for all the channels of a timeline.
class KeySpan {
  public:
    // Needs at least one key, sorted by time. Before the first key and after the last, that key's
    // value is held.
    KeySpan(const std::vector<Keyframe>& keys, float time) : keys(keys) {
        if (time <= keys.front().time) return;
        if (time >= keys.back().time) {
            key = keys.size() - 1;
            return;
        }
        // With keys at 0, 1 and 3, time 2 ends on key 1 with fraction 0.5. Where inner keys share
        // a time the last of them is chosen, so the value jumps there.
        size_t lo = 0, hi = keys.size() - 1;  // binary search: keys[lo].time <= time < keys[hi].time
        while (hi - lo > 1) {
            size_t mid = (lo + hi) / 2;
            if (keys[mid].time <= time)
                lo = mid;
            else
                hi = mid;
        }
        key = lo;
        float span = keys[hi].time - keys[lo].time;
        if (span > 0) {
            eased = false;
            fraction = (time - keys[lo].time) / span;
        }
    }

    size_t Key() const { return key; }

    /// The channel's value: this key's, moved towards the next key's by the eased fraction.
    float Value(int channel) {
        const float v = keys[key].value[channel];
        if (key + 1 >= keys.size()) return v;
        const float next = keys[key + 1].value[channel];
        // Between equal keys the step is ±0, which leaves any finite value but −0 as it is: no curve needed.
        if (next == v && std::isfinite(v) && !(v == 0 && std::signbit(v))) return v;
        return mathf::LerpUnclamped(v, next, Eased());
    }

  private:
    float Eased() {
        if (!eased) {
            t = keys[key].curve.Apply(fraction);
            eased = true;
        }
        return t;
    }

    const std::vector<Keyframe>& keys;
    size_t key = 0;
    float fraction = 0;
    float t = 0;
    bool eased = true;  // outside the keys, or on a zero-length span, the fraction stays 0
};

}  // namespace

void ApplyAnimation(const AnimationData& anim, Skeleton& skeleton, float time, bool loop, float alpha) {
    // Looping takes negative times as 0 and wraps the rest: with a duration of 2, time 5 plays as
    // 1 and time 2 as 0 again. Without looping, 5 is held at 2. A zero duration leaves the time
    // unchanged.
    if (anim.duration > 0)
        time = loop ? std::fmod(std::max(time, 0.0f), anim.duration) : std::min(time, anim.duration);
    const SkeletonData& rig = skeleton.Data();
    for (const Timeline& tl : anim.timelines) {
        auto target = static_cast<size_t>(tl.target);
        switch (tl.type) {
            case TimelineType::Rotate: {
                Skeleton::Bone& b = skeleton.bones[target];
                if (b.driven) break;
                // Keys hold offsets from the rig's setup angle: setup 30 and key 15 aim at 45, and
                // alpha 0.5 takes a bone at 5 to 25. Translation keys are offsets too, while scale
                // keys multiply the setup scale.
                float value = rig.bones[target].rotation + KeySpan(tl.keys, time).Value(0);
                b.rotation += mathf::DeltaAngle(b.rotation, value) * alpha;
                break;
            }
            case TimelineType::Translate: {
                Skeleton::Bone& b = skeleton.bones[target];
                if (b.driven) break;
                KeySpan at(tl.keys, time);
                b.x = mathf::LerpUnclamped(b.x, rig.bones[target].x + at.Value(0), alpha);
                b.y = mathf::LerpUnclamped(b.y, rig.bones[target].y + at.Value(1), alpha);
                break;
            }
            case TimelineType::Scale: {
                // No driven check here: animations still scale a bone whose position and rotation
                // belong to code.
                Skeleton::Bone& b = skeleton.bones[target];
                KeySpan at(tl.keys, time);
                b.scaleX = mathf::LerpUnclamped(b.scaleX, rig.bones[target].scaleX * at.Value(0), alpha);
                b.scaleY = mathf::LerpUnclamped(b.scaleY, rig.bones[target].scaleY * at.Value(1), alpha);
                break;
            }
            case TimelineType::Color: {
                KeySpan at(tl.keys, time);
                Color c{at.Value(0), at.Value(1), at.Value(2), at.Value(3)};
                Skeleton::Slot& s = skeleton.slots[target];
                // Colour keys are absolute, not relative to the rig. Only the current colour
                // changes, so the next setup pose brings back the slot's own.
                s.color = Color::Lerp(s.color, c, alpha);
                break;
            }
            case TimelineType::Attachment: {
                if (alpha < 0.5f) break;  // attachments cannot blend; switch at the middle of a mix
                skeleton.slots[target].attachment = tl.keys[KeySpan(tl.keys, time).Key()].attachment;
                break;
            }
        }
    }
}

}  // namespace platform
