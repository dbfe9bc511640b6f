#pragma once
// A physics collider on a game object: a body in the engine's world whose shapes carry the object, so
// ray casts and triggers find the object (and its tag). Static and kinematic colliders follow the
// object's transform; dynamic ones move the transform after each physics step.
#include "platform/behaviour.h"
#include "platform/physics.h"

namespace platform {

class Collider2D : public Behaviour {
  public:
    BodyDef bodyDef;  // set before the component is attached (AddComponentWith); the body keeps its type
    std::vector<ShapeDef> shapes;
    Body* body = nullptr;
    /// Set by a behaviour on the same object that moves the object and then calls SyncToTransform itself
    /// (a hit box following its bone): the collider's own late sync would only move the body twice.
    bool movedByOwner = false;

    /// The object a ray-cast hit belongs to (every shape of a collider carries its object).
    static GameObject* ObjectOf(const RaycastHit& hit) { return static_cast<GameObject*>(hit.shapeUserData); }
    /// Moves the body to the object's transform now (ray casts see it at once).
    void SyncToTransform();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void FixedUpdate() override;
};

}  // namespace platform
