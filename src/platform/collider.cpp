/*
 * Ties a physics body to a game object's transform. The body is built from the object's pose in
 * Awake and joins or leaves the simulation with the component. After that LateUpdate copies the
 * pose from transform to body for static and kinematic bodies, and FixedUpdate copies it from body
 * to transform for dynamic ones.
 */
#include "platform/collider.h"

#include "platform/engine.h"

namespace platform {

void Collider2D::Awake() {
    BodyDef def = bodyDef;
    def.position = transform().position();
    def.rotation = transform().rotation();
    def.userData = gameObject;
    body = Engine::Current().physics->CreateBody(def);
    if (!body) return;
    for (ShapeDef s : shapes) {
        s.userData = gameObject;
        // Layer 0 counts as unset and takes the object's layer; `s` is a copy, so `shapes` stays
        // as configured.
        if (s.layer == 0) s.layer = gameObject->layer;
        body->AddShape(s);
    }
}

void Collider2D::OnEnable() {
    if (body) {
        // The object may have moved while the collider was off, so the body catches up before it
        // is simulated again.
        SyncToTransform();
        body->SetSimulated(true);
    }
}

void Collider2D::OnDisable() {
    if (body) body->SetSimulated(false);
}

void Collider2D::OnDestroy() {
    if (body && Engine::Exists()) Engine::Current().physics->DestroyBody(body);
    body = nullptr;
}

void Collider2D::SyncToTransform() {
    if (!body) return;
    const Transform::Pose pose = transform().WorldPose();
    body->MoveTo(pose.position, pose.rotation);
}

// A body keeps its type, so a collider that has nothing to do in a hook never will.
void Collider2D::LateUpdate() {
    if (!body || movedByOwner || body->GetType() == BodyType::Dynamic) {
        StopCalling(BASE_LATE_UPDATE);
        return;
    }
    SyncToTransform();
}

void Collider2D::FixedUpdate() {
    if (!body || body->GetType() != BodyType::Dynamic) {
        StopCalling(BASE_FIXED_UPDATE);
        return;
    }
    Vector2 p = body->GetPosition();
    // The body knows only x and y, so the object's own z is kept.
    transform().SetPosition({p.x, p.y, transform().position().z});
    transform().SetRotation(body->GetRotation());
}

}  // namespace platform
