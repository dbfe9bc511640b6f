#pragma once
// 2D physics over Box2D: bodies, shapes on named layers, hinge joints that can be switched off and on,
// ray casts against layer masks and trigger areas with enter/leave notices.
// Units are world units (metres), seconds and degrees; Box2D stays behind this header.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace platform {

class PhysicsWorld;
class Body;
class LayerFilter;

constexpr int PHYSICS_LAYER_COUNT = 32;
constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

enum class BodyType { Static, Kinematic, Dynamic };
enum class ShapeType { Box, Circle, Capsule, Polygon };
enum class ForceMode { Force, Impulse };

/// Named layers (0..31) and which layer pairs collide. Every pair collides until told otherwise.
class PhysicsLayers {
  public:
    PhysicsLayers();
    /// Names layer `index`; an index outside 0..31 logs an error and does nothing.
    void SetName(int index, std::string_view name);
    /// The layer called `name`, or -1 (with a warning) when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int index) const;
    /// Mask with the bits of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    /// Whether shapes on layers `a` and `b` collide (and overlap triggers). Symmetric.
    void SetCollision(int a, int b, bool collide);
    bool GetCollision(int a, int b) const;
    /// The layers that `layer` collides with.
    uint32_t CollisionMask(int layer) const;

  private:
    std::array<std::string, PHYSICS_LAYER_COUNT> names;
    std::array<uint32_t, PHYSICS_LAYER_COUNT> matrix;
};

struct ShapeDef {
    ShapeType type = ShapeType::Box;
    Vector2 offset;               // centre in body space (box, circle); ignored by capsule and polygon
    float angle = 0;              // box rotation in body space, degrees
    Vector2 size{1, 1};           // box full width and height
    float radius = 0.5f;          // circle and capsule radius
    Vector2 pointA, pointB;       // capsule segment ends in body space
    std::vector<Vector2> points;  // convex polygon in body space, 3..8 points
    float density = 1;
    float friction = 0.4f;
    float restitution = 0;
    bool isSensor = false;
    int layer = 0;
    /// Shapes sharing a negative group never touch each other (the limbs of one ragdoll); a positive
    /// shared group always collides; 0 leaves it to the layers.
    int group = 0;
    void* userData = nullptr;

    static ShapeDef Box(Vector2 size, Vector2 offset = {}, float angle = 0);
    static ShapeDef Circle(float radius, Vector2 offset = {});
    static ShapeDef Capsule(Vector2 a, Vector2 b, float radius);
    static ShapeDef Polygon(std::vector<Vector2> points);
};

/// One collider on a body (one or more Box2D fixtures).
class Shape {
  public:
    Body* GetBody() const { return body; }
    ShapeType GetType() const { return type; }
    int GetLayer() const { return layer; }
    /// Moves the shape to another layer (filters are refreshed at once).
    void SetLayer(int layer);
    bool IsSensor() const { return sensor; }
    int GetGroup() const { return group; }
    uint32_t GetId() const { return id; }
    void* userData = nullptr;

  private:
    friend class PhysicsWorld;
    friend class Body;
    Body* body = nullptr;
    ShapeType type = ShapeType::Box;
    int layer = 0;
    int group = 0;
    bool sensor = false;
    uint32_t id = 0;
    std::vector<b2Fixture*> fixtures;
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vector2 position;
    float rotation = 0;  // degrees
    Vector2 velocity;
    float angularVelocity = 0;  // degrees per second
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;
    bool bullet = false;
    bool simulated = true;
    void* userData = nullptr;
};

class Body {
  public:
    /// Adds a shape; an invalid definition (bad layer, polygon not 3..8 points, non-positive size) logs an
    /// error and returns null.
    Shape* AddShape(const ShapeDef& def);
    /// Removes and frees `shape` (it must belong to this body). Not during a step.
    void RemoveShape(Shape* shape);
    const std::vector<std::unique_ptr<Shape>>& GetShapes() const { return shapes; }

    Vector2 GetPosition() const;
    /// Degrees.
    float GetRotation() const;
    /// Teleports the body; ray casts see the new place at once.
    void SetPosition(Vector2 position);
    void SetRotation(float degrees);
    void SetTransform(Vector2 position, float degrees);
    /// Teleports the body like SetTransform unless it is static or kinematic and stands exactly there
    /// already; false when it did not move.
    /// Moving a body recomputes its bounds and its broadphase place, so a pose that did not change costs
    /// nothing.
    bool MoveTo(Vector2 position, float degrees);
    Vector2 GetVelocity() const;
    void SetVelocity(Vector2 velocity);
    /// Degrees per second, counter-clockwise positive.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float GetGravityScale() const;
    void SetGravityScale(float scale);
    void SetLinearDamping(float damping);
    void SetAngularDamping(float damping);
    /// A force (applied over the next step) or an impulse (instant change of momentum) at the centre of mass.
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    /// The same at a world point (adds spin).
    void AddForceAtPosition(Vector2 force, Vector2 point, ForceMode mode = ForceMode::Force);
    float GetMass() const;
    BodyType GetType() const;
    void SetType(BodyType type);
    /// The simulation switch: an unsimulated body does not move, collide, trigger or show in ray casts.
    void SetSimulated(bool simulated);
    bool IsSimulated() const;
    /// A world point expressed in body space, and back.
    Vector2 GetLocalPoint(Vector2 worldPoint) const;
    Vector2 GetWorldPoint(Vector2 localPoint) const;
    PhysicsWorld* GetWorld() const { return world; }

    void* userData = nullptr;

  private:
    friend class PhysicsWorld;
    friend class Shape;
    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    std::vector<std::unique_ptr<Shape>> shapes;
    uint64_t serial = 0;   // creation order, which is the world's list order
    bool benched = false;  // switched off, and out of Box2D's list of bodies
};

struct HingeDef {
    Body* bodyA = nullptr;  // usually the parent limb
    Body* bodyB = nullptr;  // the child limb
    Vector2 anchor;         // world point where the two bodies are pinned
    bool useLimits = false;
    float lowerAngle = 0;  // degrees, angle of B relative to A from the creation pose
    float upperAngle = 0;
    bool collideConnected = false;
};

/// A hinge between two bodies. Disabling removes it from the simulation but keeps its definition;
/// enabling re-creates it at the original body-space anchors.
class HingeJoint {
  public:
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return joint != nullptr; }
    Body* GetBodyA() const { return bodyA; }
    Body* GetBodyB() const { return bodyB; }
    /// Current angle of B relative to A in degrees (0 at creation); 0 while disabled.
    float GetAngle() const;
    void* userData = nullptr;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    b2Joint* joint = nullptr;
    Body* bodyA = nullptr;
    Body* bodyB = nullptr;
    Vector2 localAnchorA, localAnchorB;
    float referenceAngle = 0;  // radians, as Box2D keeps it
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0;  // degrees
    bool collideConnected = false;
};

struct RaycastHit {
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    Shape* shape = nullptr;
    Body* body = nullptr;
    void* shapeUserData = nullptr;
    void* bodyUserData = nullptr;
};

enum class TriggerEventType { Enter, Leave };

/// One notice of a trigger shape. `other` is null on a leave when the other shape was destroyed (its
/// userData copies are still given so that the game can tell whom it was).
struct TriggerEvent {
    TriggerEventType type = TriggerEventType::Enter;
    Shape* trigger = nullptr;
    Shape* other = nullptr;
    void* triggerUserData = nullptr;
    void* otherUserData = nullptr;
    void* otherBodyUserData = nullptr;
};

class PhysicsWorld {
  public:
    static constexpr float FIXED_STEP = 0.02f;

    explicit PhysicsWorld(Vector2 gravity = {0, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(Vector2 gravity);
    Vector2 GetGravity() const;
    PhysicsLayers& Layers() { return layers; }
    const PhysicsLayers& Layers() const { return layers; }
    /// Re-applies the collision matrix to every existing shape (call after changing it).
    void RefreshFilters();
    /// Whether two shapes may touch: their groups first, then the layer matrix.
    bool ShouldCollide(const Shape& a, const Shape& b) const;
    /// A fresh negative group for shapes that must ignore each other.
    int NewGroup() { return --lastGroup; }

    /// Creates a body owned by the world. Not during a step (returns null then).
    Body* CreateBody(const BodyDef& def);
    /// Destroys a body, its shapes and every hinge attached to it. Safe from trigger callbacks.
    void DestroyBody(Body* body);
    /// Creates a hinge; null (with an error) when a body is missing or both are the same.
    HingeJoint* CreateHinge(const HingeDef& def);
    void DestroyHinge(HingeJoint* hinge);

    /// Advances the simulation by FIXED_STEP, then delivers the trigger notices of the step.
    void Step();

    /// Closest hit along `direction` (any length) up to `distance` against shapes whose layer is in
    /// `mask`. False when nothing is hit or the ray is degenerate (zero length or direction).
    bool Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t mask, RaycastHit& hit,
                 bool hitTriggers = true) const;
    /// Every shape hit, nearest first, one hit per shape, into `hits` (cleared first; its capacity is kept).
    /// Returns the number of hits.
    int RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t mask,
                   std::vector<RaycastHit>& hits, bool hitTriggers = true) const;
    /// Every shape on a layer in `mask` that holds `point`, oldest first, into `hits` (cleared first; its
    /// capacity is kept), each with the point and distance 0. A ray cast from inside a shape never sees
    /// that shape; this does. Returns the number of shapes.
    int ShapesAt(Vector2 point, uint32_t mask, std::vector<RaycastHit>& hits, bool hitTriggers = true) const;

    /// Called after each step once per trigger notice, outside Box2D's callbacks; the callback may create
    /// and destroy bodies.
    void SetTriggerCallback(std::function<void(const TriggerEvent&)> callback);

    int BodyCount() const { return static_cast<int>(bodies.size()); }
    bool IsLocked() const;

  private:
    friend class Body;
    friend class Shape;
    friend class HingeJoint;
    struct Overlap {
        uint32_t trigger, other;
        void *triggerData, *otherData, *otherBodyData;
        bool operator<(const Overlap& o) const {
            return trigger != o.trigger ? trigger < o.trigger : other < o.other;
        }
        bool operator==(const Overlap& o) const { return trigger == o.trigger && other == o.other; }
    };
    struct PendingEvent {
        TriggerEventType type;
        Overlap pair;
    };

    void Bench(Body& body);
    void Unbench(Body& body);
    void ApplyFilter(Shape& shape) const;
    void ForgetShape(Shape& shape);
    Shape* FindShape(uint32_t id) const;
    void CreateJoint(HingeJoint& hinge);
    void DestroyJoint(HingeJoint& hinge);
    void UpdateTriggers();
    void DeliverTriggerEvents();

    PhysicsLayers layers;
    std::unique_ptr<b2World> world;
    // Box2D would clear every body's force after each step; only a continuous force needs it.
    bool forcesApplied = false;
    std::unique_ptr<LayerFilter> filter;
    std::vector<std::unique_ptr<Body>> bodies;  // in creation order
    uint64_t nextSerial = 1;
    std::vector<std::unique_ptr<HingeJoint>> hinges;
    std::vector<Shape*> sensors;
    std::vector<Shape*> shapeById;  // index = id; null once destroyed
    uint32_t nextShapeId = 1;
    int lastGroup = 0;
    std::vector<Overlap> overlaps, nextOverlaps;
    std::vector<PendingEvent> pending, delivering;
    std::function<void(const TriggerEvent&)> triggerCallback;
};

}  // namespace platform
