#pragma once
// Physics limbs from a rig's ragdoll description: one body per piece at its bone's pose, joined to its
// parent piece by a hinge with the rig's limits. The game's ragdoll component owns the result.
#include <vector>

#include "platform/physics.h"
#include "platform/skeleton.h"

namespace platform {

struct RagdollBodies {
    std::vector<Body*> bodies;        // parallel to SkeletonData::ragdoll
    std::vector<HingeJoint*> hinges;  // parallel too; null for the root piece
};

/// Creates the bodies and hinges of `skeleton`'s rig at its current pose (hinge limits count from that
/// pose, so build from a skeleton in its setup pose and move it with PoseRagdoll), placed at `origin` (the
/// skeleton's position in the world), unsimulated when `simulated` is false. Every shape goes on `layer`
/// with `userData`, in a group of its own so that the limbs of one ragdoll never collide with each other.
/// Returns false (and creates nothing) when the rig has no ragdoll.
bool BuildRagdoll(PhysicsWorld& world, const Skeleton& skeleton, Vector2 origin, int layer, bool simulated,
                  RagdollBodies& out, void* userData = nullptr);

/// Puts every body at its bone's current pose with no velocity (the pose the animation last showed).
void PoseRagdoll(const Skeleton& skeleton, Vector2 origin, const RagdollBodies& ragdoll);

}  // namespace platform
