/*
 * Turns a rig's list of pieces into physics bodies joined by hinges, and later moves those bodies
 * to a new skeleton pose. Building runs in two passes, bodies first and hinges second, because a
 * hinge needs both of its bodies to exist. Both functions match piece i with body i, so the output
 * vectors must keep the rig's order.
 */
#include "platform/ragdoll_builder.h"

#include "platform/log.h"

namespace platform {

bool BuildRagdoll(PhysicsWorld& world, const Skeleton& skeleton, Vector2 origin, int layer, bool simulated,
                  RagdollBodies& out, void* userData) {
    const auto& parts = skeleton.Data().ragdoll;
    out.bodies.clear();
    out.hinges.clear();
    if (parts.empty()) {
        log::Error("Rig '{}' has no ragdoll pieces", skeleton.Data().name);
        return false;
    }
    int group = world.NewGroup();  // a ragdoll's limbs overlap at the joints; they must not push each other
    for (const RagdollPartData& part : parts) {
        BodyDef bd;
        bd.position = origin + skeleton.GetBoneWorldPosition(part.bone);
        bd.rotation = skeleton.GetBoneWorldRotation(part.bone);
        bd.simulated = simulated;
        bd.angularDamping = 0.5f;
        bd.userData = userData;
        Body* body = world.CreateBody(bd);
        // A body has a position and rotation but no scale, so the bone's x scale is baked into the
        // shape: at 2, a radius of 0.25 becomes 0.5.
        float s = skeleton.GetBoneWorldScale(part.bone).x;
        ShapeDef sd;
        switch (part.shape) {
            case RagdollShapeType::Box:
                sd = ShapeDef::Box(part.size * s, part.center * s);
                break;
            case RagdollShapeType::Circle:
                sd = ShapeDef::Circle(part.radius * s, part.center * s);
                break;
            case RagdollShapeType::Capsule:
                sd = ShapeDef::Capsule(part.a * s, part.b * s, part.radius * s);
                break;
        }
        sd.density = part.density;
        sd.friction = 0.6f;
        sd.layer = layer;
        sd.group = group;
        sd.userData = userData;
        body->AddShape(sd);
        out.bodies.push_back(body);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const RagdollPartData& part = parts[i];
        if (part.parent < 0) {
            // The null keeps hinges parallel to the pieces, so hinges[i] stays the joint of piece
            // i.
            out.hinges.push_back(nullptr);
            continue;
        }
        HingeDef hd;
        hd.bodyA = out.bodies[static_cast<size_t>(part.parent)];
        hd.bodyB = out.bodies[i];
        hd.anchor = origin + skeleton.BoneToWorld(part.bone, part.anchor);
        hd.useLimits = part.useLimits;
        hd.lowerAngle = part.lowerAngle;
        hd.upperAngle = part.upperAngle;
        out.hinges.push_back(world.CreateHinge(hd));
    }
    return true;
}

void PoseRagdoll(const Skeleton& skeleton, Vector2 origin, const RagdollBodies& ragdoll) {
    const auto& parts = skeleton.Data().ragdoll;
    // The second bound covers a ragdoll that was never built, whose body list is empty.
    for (size_t i = 0; i < parts.size() && i < ragdoll.bodies.size(); ++i) {
        Body* b = ragdoll.bodies[i];
        b->SetTransform(origin + skeleton.GetBoneWorldPosition(parts[i].bone),
                        skeleton.GetBoneWorldRotation(parts[i].bone));
        // Speed left from before would carry the limbs out of the pose on the next step.
        b->SetVelocity({});
        b->SetAngularVelocity(0);
    }
}

}  // namespace platform
