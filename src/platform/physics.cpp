/*
 * Wraps a Box2D world in engine types: degrees instead of radians, 32 named layers instead of
 * filter bits, and shapes with stable ids. Bodies own shapes, the world owns bodies and hinges,
 * and each fixture's user data points back to its Shape, which is how filters, queries and trigger
 * checks get from Box2D to engine objects. A step runs the solver, clears forces, compares the
 * sensor overlaps with the previous set, then sends the differences to the callback. Structural
 * changes are refused while Box2D is stepping. Switched-off bodies are unlinked from Box2D's
 * private body list and relinked in creation order.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/log.h"

namespace platform {
namespace {

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        default:
            return b2_dynamicBody;
    }
}

// The pointer was stored by Body::AddShape before it made the fixture. It borrows the Shape, which
// its Body owns, so it is good only until the shape is removed.
Shape* ShapeOf(b2Fixture* fixture) {
    return reinterpret_cast<Shape*>(fixture->GetUserData().pointer);
}

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Box2D asserts (or silently substitutes a box) on degenerate polygons, so reject them up front.
bool ValidConvexPolygon(const std::vector<Vector2>& pts) {
    // The upper bound also protects AddShape, which copies the points into an array of
    // b2_maxPolygonVertices.
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    float area = 0;
    // Shoelace sum: j starts at the last point so the closing edge is counted. For (0,0), (1,0),
    // (0,1) the terms are 0, 0 and 1, giving an area of 0.5.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        if (!Finite(pts[i])) return false;
        area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    }
    // The sign of the sum depends on the winding, so taking the absolute value accepts clockwise
    // and counter-clockwise input alike.
    return std::fabs(area) * 0.5f > 1e-4f;
}

// Box2D's list of bodies, which it walks several times a step, switched-off bodies and all. Pools keep
// hundreds of bodies switched off, so those leave the list while off (see PhysicsWorld::Bench). Box2D
// gives no access to it; an explicit instantiation may name private members, and hands them out here.
template <typename Tag, typename Tag::type Member>
struct Reach {
    // The tag argument is what lets argument-dependent lookup find this function, through the
    // friend declaration inside each tag struct below.
    friend typename Tag::type Get(Tag) { return Member; }
};
struct BodyList {
    using type = b2Body* b2World::*;
    friend type Get(BodyList);
};
struct PrevBody {
    using type = b2Body* b2Body::*;
    friend type Get(PrevBody);
};
struct NextBody {
    using type = b2Body* b2Body::*;
    friend type Get(NextBody);
};
struct BodyForce {
    using type = b2Vec2 b2Body::*;
    friend type Get(BodyForce);
};
struct BodyTorque {
    using type = float b2Body::*;
    friend type Get(BodyTorque);
};
// Each instantiation defines the Get overload for one tag. The member type in the tag must match
// Box2D's own declaration exactly, so a change to these private fields stops the build here
// instead of failing at run time.
template struct Reach<BodyList, &b2World::m_bodyList>;
template struct Reach<PrevBody, &b2Body::m_prev>;
template struct Reach<NextBody, &b2Body::m_next>;
template struct Reach<BodyForce, &b2Body::m_force>;
template struct Reach<BodyTorque, &b2Body::m_torque>;

}  // namespace

// Box2D 2.4 filter bits are 16 wide, so the 32-layer matrix is applied through a contact filter.
class LayerFilter : public b2ContactFilter {
  public:
    // Keeps a reference, so the filter must not be used after the world object that owns it is
    // gone.
    explicit LayerFilter(const PhysicsWorld& world) : world(world) {}
    // Replaces Box2D's default category, mask and group test entirely, so filter bits set on a
    // fixture would have no effect.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return world.ShouldCollide(*ShapeOf(a), *ShapeOf(b));
    }

  private:
    const PhysicsWorld& world;
};

// ---------------------------------------------------------------- layers

PhysicsLayers::PhysicsLayers() {
    matrix.fill(ALL_LAYERS);
    names[0] = "Default";
}

// Names are not checked for uniqueness; with duplicates, NameToLayer finds the lowest index.
void PhysicsLayers::SetName(int index, std::string_view name) {
    if (index < 0 || index >= PHYSICS_LAYER_COUNT) {
        log::Error("Physics layer index {} is outside 0..31", index);
        return;
    }
    names[static_cast<size_t>(index)] = std::string(name);
}

// Unnamed layers hold empty strings, so an empty query is kept from matching the first of them.
// Failure is -1, which must not be used as a shift count; GetMask tests for it.
int PhysicsLayers::NameToLayer(std::string_view name) const {
    for (int i = 0; i < PHYSICS_LAYER_COUNT; ++i)
        if (!name.empty() && names[static_cast<size_t>(i)] == name) return i;
    log::Warning("Unknown physics layer '{}'", name);
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int index) const {
    // The result is a reference, so an index out of range needs a string that outlives the call.
    static const std::string none;
    return index >= 0 && index < PHYSICS_LAYER_COUNT ? names[static_cast<size_t>(index)] : none;
}

// Unknown names are logged by NameToLayer and add no bit. Names on layers 0 and 3 give 1 | 8 = 9.
uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> layerNames) const {
    uint32_t mask = 0;
    for (auto n : layerNames) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

// Writes both halves of the matrix so that it stays symmetric: for layers 2 and 5, row 2 changes
// bit 5 (32) and row 5 changes bit 2 (4). Only the matrix changes; contacts that already exist are
// re-checked by PhysicsWorld::RefreshFilters.
void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= PHYSICS_LAYER_COUNT || b >= PHYSICS_LAYER_COUNT) {
        log::Error("Physics layer pair ({}, {}) is outside 0..31", a, b);
        return;
    }
    auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (collide) {
        matrix[ua] |= 1u << b;
        matrix[ub] |= 1u << a;
    } else {
        matrix[ua] &= ~(1u << b);
        matrix[ub] &= ~(1u << a);
    }
}

// Layer b must be in 0..31, since it is used as a shift count. An a out of range reads as a row of
// zeros and so collides with nothing. Shape layers are range-checked when they are set, in
// AddShape and SetLayer.
bool PhysicsLayers::GetCollision(int a, int b) const {
    return (CollisionMask(a) >> b) & 1u;
}

uint32_t PhysicsLayers::CollisionMask(int layer) const {
    return layer >= 0 && layer < PHYSICS_LAYER_COUNT ? matrix[static_cast<size_t>(layer)] : 0;
}

// ---------------------------------------------------------------- definitions

ShapeDef ShapeDef::Box(Vector2 size, Vector2 offset, float angle) {
    ShapeDef d;
    d.type = ShapeType::Box;
    // Full width and height, not half extents; the angle is in degrees. The factories check
    // nothing, leaving validation to Body::AddShape.
    d.size = size;
    d.offset = offset;
    d.angle = angle;
    return d;
}

ShapeDef ShapeDef::Circle(float radius, Vector2 offset) {
    ShapeDef d;
    d.type = ShapeType::Circle;
    d.radius = radius;
    d.offset = offset;
    return d;
}

// The two points are the centres of the rounded ends, so the shape reaches about a radius beyond
// each.
ShapeDef ShapeDef::Capsule(Vector2 a, Vector2 b, float radius) {
    ShapeDef d;
    d.type = ShapeType::Capsule;
    d.pointA = a;
    d.pointB = b;
    d.radius = radius;
    return d;
}

ShapeDef ShapeDef::Polygon(std::vector<Vector2> points) {
    ShapeDef d;
    d.type = ShapeType::Polygon;
    d.points = std::move(points);
    return d;
}

// A bad index leaves the old layer in place. After a change the fixtures are refiltered, because
// Box2D would otherwise keep contacts it decided on under the old layer.
void Shape::SetLayer(int newLayer) {
    if (newLayer < 0 || newLayer >= PHYSICS_LAYER_COUNT) {
        log::Error("Physics layer index {} is outside 0..31", newLayer);
        return;
    }
    layer = newLayer;
    body->world->ApplyFilter(*this);
}

// ---------------------------------------------------------------- body

Shape* Body::AddShape(const ShapeDef& def) {
    // Box2D cannot take new fixtures while it is stepping. Every failure in this method returns
    // null before a fixture exists, so the body is left unchanged.
    if (world->IsLocked()) {
        log::Error("Body::AddShape called during a physics step");
        return nullptr;
    }
    if (def.layer < 0 || def.layer >= PHYSICS_LAYER_COUNT) {
        log::Error("Shape layer {} is outside 0..31", def.layer);
        return nullptr;
    }
    b2FixtureDef fd;
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.isSensor = def.isSensor;

    auto shape = std::make_unique<Shape>();
    shape->body = this;
    shape->type = def.type;
    shape->layer = def.layer;
    shape->sensor = def.isSensor;
    shape->group = def.group;
    shape->userData = def.userData;
    // The address stays good when the unique_ptr is later moved into shapes, because only the
    // pointer moves. It must be set before the fixtures are created, since each copies its user
    // data from fd.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(shape.get());

    // CreateFixture clones the geometry, so the polygon and circle passed in may be locals.
    auto addPolygon = [&](const b2PolygonShape& poly) {
        fd.shape = &poly;
        shape->fixtures.push_back(body->CreateFixture(&fd));
    };
    auto addCircle = [&](Vector2 center, float radius) {
        b2CircleShape circle;
        circle.m_p = ToB2(center);
        circle.m_radius = radius;
        fd.shape = &circle;
        shape->fixtures.push_back(body->CreateFixture(&fd));
    };

    switch (def.type) {
        case ShapeType::Box: {
            // Written as a negated comparison so that a NaN size is rejected too.
            if (!(def.size.x > 0 && def.size.y > 0) || !Finite(def.offset)) {
                log::Error("Box shape needs a positive size");
                return nullptr;
            }
            b2PolygonShape poly;
            // SetAsBox takes half extents and radians: a size of 2 by 1 is passed as 1 and 0.5.
            poly.SetAsBox(def.size.x * 0.5f, def.size.y * 0.5f, ToB2(def.offset), def.angle * DEG2RAD);
            addPolygon(poly);
            break;
        }
        case ShapeType::Circle:
            if (!(def.radius > 0) || !Finite(def.offset)) {
                log::Error("Circle shape needs a positive radius");
                return nullptr;
            }
            addCircle(def.offset, def.radius);
            break;
        case ShapeType::Capsule: {
            if (!(def.radius > 0) || !Finite(def.pointA) || !Finite(def.pointB)) {
                log::Error("Capsule shape needs a positive radius");
                return nullptr;
            }
            // Box2D 2.4 has no capsule. One eight-sided polygon keeps the full width along the sides and
            // 0.87 of the radius at the ends; it costs a third of a box-and-two-circles compound in the
            // broad phase, which matters with a dozen ragdoll limbs each.
            Vector2 axis = def.pointB - def.pointA;
            float length = axis.Magnitude();
            // With the two points this close the axis has no usable direction, and dividing by its
            // length could divide by zero, so one circle stands in for the capsule.
            if (length <= 2 * b2_linearSlop) {
                addCircle(def.pointA, def.radius);
                break;
            }
            Vector2 dir = axis / length;
            // Angles from the axis, giving four corners at each end. For A (-1,0), B (1,0) and
            // radius 0.5, the corners at B are (1,-0.5), (1.433,-0.25), (1.433,0.25) and (1,0.5),
            // and those at A mirror them. The flat end lies at cos 30, or 0.87, of the radius.
            const float ends[4] = {-90, -30, 30, 90};
            b2Vec2 pts[8];
            for (int i = 0; i < 4; ++i) {
                pts[i] = ToB2(def.pointB + dir.Rotated(ends[i]) * def.radius);
                pts[4 + i] = ToB2(def.pointA + dir.Rotated(ends[i] + 180) * def.radius);
            }
            b2PolygonShape poly;
            poly.Set(pts, 8);
            addPolygon(poly);
            break;
        }
        case ShapeType::Polygon: {
            if (!ValidConvexPolygon(def.points)) {
                log::Error("Polygon shape needs 3 to 8 points enclosing an area");
                return nullptr;
            }
            b2Vec2 pts[b2_maxPolygonVertices];
            for (size_t i = 0; i < def.points.size(); ++i) pts[i] = ToB2(def.points[i]);
            b2PolygonShape poly;
            poly.Set(pts, static_cast<int32>(def.points.size()));
            addPolygon(poly);
            break;
        }
    }

    // Registration waits until the geometry has been accepted, so a rejected definition uses up no
    // id and leaves no entry in the world's tables.
    Shape* raw = shape.get();
    raw->id = world->nextShapeId++;
    // The id is the index into shapeById. Ids only count up, so a removed shape's slot stays null
    // and an old id cannot come to mean a newer shape.
    if (world->shapeById.size() <= raw->id) world->shapeById.resize(raw->id + 1, nullptr);
    world->shapeById[raw->id] = raw;
    world->ApplyFilter(*raw);
    if (raw->sensor) world->sensors.push_back(raw);
    shapes.push_back(std::move(shape));
    return raw;
}

// On success the Shape is freed and the caller's pointer dangles. A null pointer matches no entry
// and ends in the error branch.
void Body::RemoveShape(Shape* shape) {
    auto it = std::find_if(shapes.begin(), shapes.end(), [&](auto& s) { return s.get() == shape; });
    if (it == shapes.end() || world->IsLocked()) {
        log::Error("Body::RemoveShape: not a shape of this body, or called during a step");
        return;
    }
    // Must come first: it reads the shape's id and sensor flag, and the erase below destroys the
    // object.
    world->ForgetShape(*shape);
    for (b2Fixture* f : shape->fixtures) body->DestroyFixture(f);
    shapes.erase(it);
}

Vector2 Body::GetPosition() const {
    return FromB2(body->GetPosition());
}
float Body::GetRotation() const {
    return body->GetAngle() * RAD2DEG;
}
// A teleport, not a motion: the body jumps to the position, keeping its angle and velocity.
void Body::SetPosition(Vector2 position) {
    body->SetTransform(ToB2(position), body->GetAngle());
}
void Body::SetRotation(float degrees) {
    body->SetTransform(body->GetPosition(), degrees * DEG2RAD);
}
void Body::SetTransform(Vector2 position, float degrees) {
    body->SetTransform(ToB2(position), degrees * DEG2RAD);
}
// Returns true if the body was teleported and false if it already had exactly this pose.
bool Body::MoveTo(Vector2 position, float degrees) {
    const b2Vec2 p = ToB2(position);
    const float angle = degrees * DEG2RAD;
    // Bit for bit: the same pose teleported again leaves a static or kinematic body exactly as it is (its
    // centre is its origin). A dynamic body's centre is recomputed by a teleport, so it always moves.
    const b2Vec2 at = body->GetPosition();
    // Comparing bits instead of values makes 0.0 and -0.0 different, so a pose that differs only
    // in the sign of zero is still written.
    if (body->GetType() != b2_dynamicBody && std::bit_cast<uint32_t>(at.x) == std::bit_cast<uint32_t>(p.x) &&
        std::bit_cast<uint32_t>(at.y) == std::bit_cast<uint32_t>(p.y) &&
        std::bit_cast<uint32_t>(body->GetAngle()) == std::bit_cast<uint32_t>(angle))
        return false;
    body->SetTransform(p, angle);
    return true;
}
Vector2 Body::GetVelocity() const {
    return FromB2(body->GetLinearVelocity());
}
void Body::SetVelocity(Vector2 velocity) {
    body->SetLinearVelocity(ToB2(velocity));
}
float Body::GetAngularVelocity() const {
    return body->GetAngularVelocity() * RAD2DEG;
}
void Body::SetAngularVelocity(float degreesPerSecond) {
    body->SetAngularVelocity(degreesPerSecond * DEG2RAD);
}
float Body::GetGravityScale() const {
    return body->GetGravityScale();
}
void Body::SetGravityScale(float scale) {
    body->SetGravityScale(scale);
    // A sleeping body is not integrated, so without this one that had come to rest with a scale of
    // 0 would stay hanging after the scale became 1.
    body->SetAwake(true);
}
void Body::SetLinearDamping(float damping) {
    body->SetLinearDamping(damping);
}
void Body::SetAngularDamping(float damping) {
    body->SetAngularDamping(damping);
}

void Body::AddForce(Vector2 force, ForceMode mode) {
    if (mode == ForceMode::Impulse) {
        // An impulse changes the velocity at once and leaves nothing in the force accumulator, so
        // there is nothing for Step to clear.
        body->ApplyLinearImpulseToCenter(ToB2(force), true);
        return;
    }
    body->ApplyForceToCenter(ToB2(force), true);
    // Automatic clearing is switched off, so this flag is what makes Step drop the force. Code
    // that applies a force to the Box2D body without setting it would have that force act again on
    // every later step.
    world->forcesApplied = true;
}

// The point is in world coordinates. Away from the centre of mass, the push also turns the body.
void Body::AddForceAtPosition(Vector2 force, Vector2 point, ForceMode mode) {
    if (mode == ForceMode::Impulse) {
        body->ApplyLinearImpulse(ToB2(force), ToB2(point), true);
        return;
    }
    body->ApplyForce(ToB2(force), ToB2(point), true);
    world->forcesApplied = true;
}

float Body::GetMass() const {
    return body->GetMass();
}

BodyType Body::GetType() const {
    switch (body->GetType()) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        default:
            return BodyType::Dynamic;
    }
}

void Body::SetType(BodyType type) {
    if (world->IsLocked()) {
        log::Error("Body::SetType called during a physics step");
        return;
    }
    body->SetType(ToB2(type));
}

void Body::SetSimulated(bool simulated) {
    if (world->IsLocked()) {
        log::Error("Body::SetSimulated called during a physics step");
        return;
    }
    // Needed for more than speed: unbenching a body that is still in Box2D's list would link it a
    // second time and corrupt the list.
    if (simulated == body->IsEnabled()) return;
    // The body joins the list before it is enabled and leaves after it is disabled, so an enabled
    // body is always a listed one.
    if (simulated) world->Unbench(*this);
    body->SetEnabled(simulated);
    if (!simulated) world->Bench(*this);
}

bool Body::IsSimulated() const {
    return body->IsEnabled();
}
Vector2 Body::GetLocalPoint(Vector2 worldPoint) const {
    return FromB2(body->GetLocalPoint(ToB2(worldPoint)));
}
Vector2 Body::GetWorldPoint(Vector2 localPoint) const {
    return FromB2(body->GetWorldPoint(ToB2(localPoint)));
}

// ---------------------------------------------------------------- hinge

void HingeJoint::SetEnabled(bool enabled) {
    // Disabling destroys the Box2D joint but keeps this object. Enabling builds a new joint from
    // the stored anchors and reference angle, so the zero angle and the limits do not shift if the
    // bodies moved apart meanwhile.
    if (enabled == IsEnabled()) return;
    if (world->IsLocked()) {
        log::Error("HingeJoint::SetEnabled called during a physics step");
        return;
    }
    if (enabled)
        world->CreateJoint(*this);
    else
        world->DestroyJoint(*this);
}

// Measured from the pose the bodies had when the hinge was created. A disabled hinge has no joint
// to ask and reports 0.
float HingeJoint::GetAngle() const {
    return joint ? static_cast<b2RevoluteJoint*>(joint)->GetJointAngle() * RAD2DEG : 0.0f;
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Vector2 gravity)
    : world(std::make_unique<b2World>(ToB2(gravity))), filter(std::make_unique<LayerFilter>(*this)) {
    // Box2D keeps only the raw pointer; this object retains ownership of the filter.
    world->SetContactFilter(filter.get());
    // Clearing walks every body, awake or not, after every step; forces are rare (see Step).
    world->SetAutoClearForces(false);
    // Initial capacity only; the vectors grow past 64 if needed. They are reused from step to step
    // to avoid fresh allocations.
    overlaps.reserve(64);
    nextOverlaps.reserve(64);
    pending.reserve(64);
    delivering.reserve(64);
}

// Relinking works here because the members, the Box2D world among them, are destroyed only after
// this body has run. A body left out of the list would have its fixture memory skipped.
PhysicsWorld::~PhysicsWorld() {
    // Box2D frees the shapes of the bodies in its list.
    for (auto& b : bodies)
        if (b->benched) Unbench(*b);
}

// A switched-off body takes no part in a step, but Box2D still walks it, several times a step. Out of the
// list it costs nothing, and put back where it was when switched on, it leaves the others' order as it
// would have been: Box2D grows its islands, and so orders its solver, in that list.
void PhysicsWorld::Bench(Body& body) {
    // The body must be in Box2D's list. Box2D's own body count is left alone, and stays right
    // because destroying a benched body lowers it as usual.
    b2Body* b = body.body;
    b2Body* prev = b->*Get(PrevBody{});
    b2Body* next = b->*Get(NextBody{});
    if (prev) prev->*Get(NextBody{}) = next;
    if (next) next->*Get(PrevBody{}) = prev;
    b2Body*& head = world.get()->*Get(BodyList{});
    // With the list C, B, A, removing B links C to A and leaves the head alone; removing C has no
    // previous body to patch, so the head must move to B.
    if (head == b) head = next;
    // Box2D patches the neighbours of a body it destroys. Stale links here would make it rewrite
    // bodies that have since been joined to others.
    b->*Get(PrevBody{}) = nullptr;
    b->*Get(NextBody{}) = nullptr;
    body.benched = true;
}

void PhysicsWorld::Unbench(Body& body) {
    // Box2D puts a new body first, so its list runs newest to oldest: this body goes after the oldest
    // listed body newer than itself, or first.
    auto it = std::lower_bound(bodies.begin(), bodies.end(), body.serial,
                               [](const auto& b, uint64_t serial) { return b->serial < serial; });
    // The search above relies on bodies being sorted by serial: CreateBody appends rising serials
    // and erasing keeps the order. Suppose bodies 1 to 5 exist with 3 and 4 benched, so the list
    // is 5, 2, 1. Unbenching 3 skips 4, stops at 5 and inserts after it, giving 5, 3, 2, 1.
    b2Body* newer = nullptr;
    for (++it; it != bodies.end() && !newer; ++it)
        if (!(*it)->benched) newer = (*it)->body;
    b2Body* b = body.body;
    b2Body*& head = world.get()->*Get(BodyList{});
    // Must be read before the links are changed. If no newer body is listed, this body becomes the
    // head and the old head follows it.
    b2Body* next = newer ? newer->*Get(NextBody{}) : head;
    b->*Get(PrevBody{}) = newer;
    b->*Get(NextBody{}) = next;
    if (next) next->*Get(PrevBody{}) = b;
    if (newer)
        newer->*Get(NextBody{}) = b;
    else
        head = b;
    body.benched = false;
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    world->SetGravity(ToB2(gravity));
}
Vector2 PhysicsWorld::GetGravity() const {
    return FromB2(world->GetGravity());
}
bool PhysicsWorld::IsLocked() const {
    return world->IsLocked();
}

void PhysicsWorld::ApplyFilter(Shape& shape) const {
    // Filtering itself happens in LayerFilter; this only makes Box2D re-check existing contacts.
    for (b2Fixture* f : shape.fixtures) f->Refilter();
}

// A shared non-zero group overrides the layers: positive means collide, negative means do not. Two
// shapes in group -3 ignore each other whatever their layers, while groups -3 and 2 fall through
// to the matrix. Trigger detection uses this rule as well as Box2D's contacts.
bool PhysicsWorld::ShouldCollide(const Shape& a, const Shape& b) const {
    if (a.group != 0 && a.group == b.group) return a.group > 0;
    return layers.GetCollision(a.layer, b.layer);
}

// For use after the layer matrix has changed, since changing it does not touch the fixtures. It
// visits every shape of every body, switched off or not.
void PhysicsWorld::RefreshFilters() {
    for (auto& b : bodies)
        for (auto& s : b->shapes) ApplyFilter(*s);
}

Body* PhysicsWorld::CreateBody(const BodyDef& def) {
    if (IsLocked()) {
        log::Error("PhysicsWorld::CreateBody called during a physics step");
        return nullptr;
    }
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = ToB2(def.position);
    bd.angle = def.rotation * DEG2RAD;
    bd.linearVelocity = ToB2(def.velocity);
    bd.angularVelocity = def.angularVelocity * DEG2RAD;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.enabled = def.simulated;
    auto body = std::make_unique<Body>();
    body->world = this;
    body->userData = def.userData;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(body.get());
    body->body = world->CreateBody(&bd);
    // Appending in serial order is what lets Unbench use a binary search on bodies.
    body->serial = nextSerial++;
    bodies.push_back(std::move(body));
    // Box2D links a disabled body into its list like any other, so it has to be taken out here.
    if (!def.simulated) Bench(*bodies.back());
    // Bodies are allocated one by one, so the returned pointer survives growth of the vector and
    // lasts until DestroyBody.
    return bodies.back().get();
}

void PhysicsWorld::DestroyBody(Body* body) {
    if (!body) return;
    if (IsLocked()) {
        log::Error("PhysicsWorld::DestroyBody called during a physics step");
        return;
    }
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& b) { return b.get() == body; });
    if (it == bodies.end()) {
        log::Error("PhysicsWorld::DestroyBody: body not in this world");
        return;
    }
    // Our hinge objects go first so that none is left pointing at a Box2D joint the body takes along.
    for (size_t i = hinges.size(); i-- > 0;)
        if (hinges[i]->bodyA == body || hinges[i]->bodyB == body) DestroyHinge(hinges[i].get());
    // Runs while the shapes are still alive, and queues Leave notices for triggers on other bodies
    // that contained them.
    for (auto& s : body->shapes) ForgetShape(*s);
    // Box2D unlinks a body as it destroys it, and a benched one, linked to nothing, it simply drops.
    world->DestroyBody(body->body);
    bodies.erase(it);
}

HingeJoint* PhysicsWorld::CreateHinge(const HingeDef& def) {
    // A null body, one body given twice, or a call during a step returns null and changes nothing.
    if (!def.bodyA || !def.bodyB || def.bodyA == def.bodyB || IsLocked()) {
        log::Error("PhysicsWorld::CreateHinge needs two different bodies, outside a step");
        return nullptr;
    }
    auto hinge = std::make_unique<HingeJoint>();
    hinge->world = this;
    hinge->bodyA = def.bodyA;
    hinge->bodyB = def.bodyB;
    // The anchor is a world point. Storing it in each body's own space lets it follow the bodies
    // and be used again when the joint is rebuilt.
    hinge->localAnchorA = def.bodyA->GetLocalPoint(def.anchor);
    hinge->localAnchorB = def.bodyB->GetLocalPoint(def.anchor);
    // Kept in radians, unlike the limits. With A at 30 degrees and B at 75 this stores 45 degrees'
    // worth, so the hinge angle starts at 0 and the limits count from the current pose.
    hinge->referenceAngle = def.bodyB->body->GetAngle() - def.bodyA->body->GetAngle();
    hinge->useLimits = def.useLimits;
    // Box2D needs the lower limit not to exceed the upper, so limits given as 40 and -10 are
    // stored as -10 and 40.
    hinge->lowerAngle = std::min(def.lowerAngle, def.upperAngle);
    hinge->upperAngle = std::max(def.lowerAngle, def.upperAngle);
    hinge->collideConnected = def.collideConnected;
    CreateJoint(*hinge);
    hinges.push_back(std::move(hinge));
    return hinges.back().get();
}

// Erasing moves later hinges down one place, so a loop that destroys several must run from the
// back, as DestroyBody does. An unknown pointer, or a call during a step, is ignored.
void PhysicsWorld::DestroyHinge(HingeJoint* hinge) {
    auto it = std::find_if(hinges.begin(), hinges.end(), [&](auto& h) { return h.get() == hinge; });
    if (it == hinges.end() || IsLocked()) return;
    DestroyJoint(*hinge);
    hinges.erase(it);
}

void PhysicsWorld::CreateJoint(HingeJoint& hinge) {
    b2RevoluteJointDef jd;
    jd.bodyA = hinge.bodyA->body;
    jd.bodyB = hinge.bodyB->body;
    jd.localAnchorA = ToB2(hinge.localAnchorA);
    jd.localAnchorB = ToB2(hinge.localAnchorB);
    jd.referenceAngle = hinge.referenceAngle;
    jd.enableLimit = hinge.useLimits;
    jd.lowerAngle = hinge.lowerAngle * DEG2RAD;
    jd.upperAngle = hinge.upperAngle * DEG2RAD;
    jd.collideConnected = hinge.collideConnected;
    hinge.joint = world->CreateJoint(&jd);
}

void PhysicsWorld::DestroyJoint(HingeJoint& hinge) {
    // A disabled hinge has no joint, so it can be destroyed without first being enabled.
    if (!hinge.joint) return;
    world->DestroyJoint(hinge.joint);
    hinge.joint = nullptr;
}

// Null means that the shape has been removed or the id was not handed out, which makes an id a way
// to refer to a shape that may be gone.
Shape* PhysicsWorld::FindShape(uint32_t id) const {
    return id < shapeById.size() ? shapeById[id] : nullptr;
}

void PhysicsWorld::ForgetShape(Shape& shape) {
    // Cleared first, so that from here on FindShape reports the shape as gone to anything holding
    // its id.
    if (shape.id < shapeById.size()) shapeById[shape.id] = nullptr;
    if (shape.sensor) sensors.erase(std::remove(sensors.begin(), sensors.end(), &shape), sensors.end());
    // Triggers that held this shape hear that it left; pairs where it was the trigger just end.
    for (const Overlap& o : overlaps)
        if (o.other == shape.id && o.trigger != shape.id && FindShape(o.trigger))
            pending.push_back({TriggerEventType::Leave, o});
    // Without this the next UpdateTriggers would miss the pair and report a second Leave.
    // remove_if keeps the remaining order, which the merge there depends on.
    overlaps.erase(
        std::remove_if(overlaps.begin(), overlaps.end(),
                       [&](const Overlap& o) { return o.trigger == shape.id || o.other == shape.id; }),
        overlaps.end());
}

void PhysicsWorld::Step() {
    if (IsLocked()) return;
    // A fixed time step with 8 velocity and 3 position iterations.
    world->Step(FIXED_STEP, 8, 3);
    if (forcesApplied) {
        // A force lasts one step, as Box2D's own clearing would have it, on benched bodies too.
        world->ClearForces();
        for (auto& b : bodies)
            if (b->benched) {
                // ClearForces walks Box2D's list and so misses benched bodies. A force left here
                // would act when the body is switched on again.
                b->body->*Get(BodyForce{}) = b2Vec2_zero;
                b->body->*Get(BodyTorque{}) = 0;
            }
        forcesApplied = false;
    }
    // By now the world is unlocked, so the trigger callback may create or destroy bodies. All
    // overlaps are gathered before the first callback runs, so such changes cannot disturb the
    // comparison.
    UpdateTriggers();
    DeliverTriggerEvents();
}

void PhysicsWorld::UpdateTriggers() {
    struct Query : b2QueryCallback {
        const PhysicsWorld* self;
        Shape* trigger;
        b2Fixture* fixture;
        std::vector<Overlap>* out;
        bool ReportFixture(b2Fixture* f) override {
            Shape* other = ShapeOf(f);
            // Returning true only tells Box2D to go on with the query. Shapes on the trigger's own
            // body are left out.
            if (other == trigger || other->body == trigger->body) return true;
            if (!self->ShouldCollide(*trigger, *other)) return true;
            // The broad phase works with enlarged boxes, so a candidate may not really touch; this
            // tests the actual geometry.
            if (!b2TestOverlap(fixture->GetShape(), 0, f->GetShape(), 0, fixture->GetBody()->GetTransform(),
                               f->GetBody()->GetTransform()))
                return true;
            // Ids and user data are stored instead of pointers, so a Leave can still say what left
            // after the shape has been destroyed.
            out->push_back(
                {trigger->id, other->id, trigger->userData, other->userData, other->body->userData});
            return true;
        }
    };
    nextOverlaps.clear();
    for (Shape* s : sensors) {
        // A disabled body has no broad-phase entries, so its fixtures have no box to query.
        // Skipping it drops its pairs, and the merge below turns them into Leave events.
        if (!s->body->IsSimulated()) continue;
        Query q;
        q.self = this;
        q.trigger = s;
        q.out = &nextOverlaps;
        for (b2Fixture* f : s->fixtures) {
            q.fixture = f;
            world->QueryAABB(&q, f->GetAABB(0));
        }
    }
    std::sort(nextOverlaps.begin(), nextOverlaps.end());
    // A pair can be collected once for each two of its fixtures that touch; the set must hold it
    // once. Two sensors that overlap each other give two pairs, one with each as the trigger.
    nextOverlaps.erase(std::unique(nextOverlaps.begin(), nextOverlaps.end()), nextOverlaps.end());

    // Both lists are sorted: one merge pass finds who came in and who went out.
    size_t i = 0, j = 0;
    // With p < q < r, old pairs p, q and new pairs q, r: p is found only in the old list and
    // leaves, q is in both and is skipped, r is found only in the new list and enters.
    while (i < overlaps.size() || j < nextOverlaps.size()) {
        if (j == nextOverlaps.size() || (i < overlaps.size() && overlaps[i] < nextOverlaps[j])) {
            pending.push_back({TriggerEventType::Leave, overlaps[i++]});
        } else if (i == overlaps.size() || nextOverlaps[j] < overlaps[i]) {
            pending.push_back({TriggerEventType::Enter, nextOverlaps[j++]});
        } else {
            ++i;
            ++j;
        }
    }
    // The current set becomes the one to compare with next step, and the old buffer is reused.
    overlaps.swap(nextOverlaps);
}

void PhysicsWorld::DeliverTriggerEvents() {
    // Events that callbacks cause, by destroying a shape for instance, go into pending and wait
    // for the next step, so the list being walked here does not change underneath the loop.
    delivering.swap(pending);
    pending.clear();
    for (const PendingEvent& e : delivering) {
        // With no callback set, the queued events are dropped and not saved for later.
        if (!triggerCallback) break;
        // Looked up again for every notice: an earlier callback may have destroyed either shape.
        Shape* trigger = FindShape(e.pair.trigger);
        Shape* other = FindShape(e.pair.other);
        // A Leave is delivered even if the other shape is gone, so the callback must accept a null
        // shape there and rely on the stored user data. An Enter needs both shapes alive.
        if (!trigger || (e.type == TriggerEventType::Enter && !other)) continue;
        TriggerEvent ev{e.type, trigger, other, e.pair.triggerData, e.pair.otherData, e.pair.otherBodyData};
        triggerCallback(ev);
    }
    delivering.clear();
}

// An empty function turns notices off; overlaps are still tracked, so a callback set later hears
// only of changes from then on.
void PhysicsWorld::SetTriggerCallback(std::function<void(const TriggerEvent&)> callback) {
    triggerCallback = std::move(callback);
}

namespace {
struct RayCollector : b2RayCastCallback {
    const PhysicsLayers* layers;
    uint32_t mask;
    bool hitTriggers;
    bool closestOnly;
    Vector2 origin;
    float length;
    RaycastHit best;
    bool found = false;
    std::vector<RaycastHit>* all = nullptr;

    // The return value steers Box2D: -1 ignores the fixture, a fraction shortens the ray to that
    // point, and 1 carries on at full length.
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Shape* s = ShapeOf(f);
        if (!((mask >> s->GetLayer()) & 1u)) return -1;
        if (s->IsSensor() && !hitTriggers) return -1;
        // The fraction is relative to the whole ray, so 0.25 of a ray 8 long is a distance of 2.
        RaycastHit h{FromB2(point), FromB2(normal), fraction * length,     s,
                     s->GetBody(),  s->userData,    s->GetBody()->userData};
        if (closestOnly) {
            // Shapes at one distance are told apart by id: the tree reports them in an order that depends
            // on its balancing, which depends on how everything else has moved.
            if (!found || h.distance < best.distance ||
                (h.distance == best.distance && s->GetId() < best.shape->GetId()))
                best = h;
            found = true;
            // Shortening the ray to this hit lets the tree skip everything farther away, while
            // shapes at the same distance can still be reported for the id comparison.
            return fraction;
        }
        all->push_back(h);
        return 1;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t mask, RaycastHit& hit,
                           bool hitTriggers) const {
    // Normalised so that distance is in world units however long the given direction is. On a miss
    // or a rejected argument, hit keeps its previous contents.
    Vector2 dir = direction.Normalized();
    if (!(distance > 0) || !std::isfinite(distance) || dir.SqrMagnitude() == 0 || !Finite(origin))
        return false;
    RayCollector c;
    c.layers = &layers;
    c.mask = mask;
    c.hitTriggers = hitTriggers;
    c.closestOnly = true;
    c.origin = origin;
    c.length = distance;
    world->RayCast(&c, ToB2(origin), ToB2(origin + dir * distance));
    if (c.found) hit = c.best;
    return c.found;
}

int PhysicsWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t mask,
                             std::vector<RaycastHit>& hits, bool hitTriggers) const {
    // Cleared before the arguments are checked, so a rejected ray also leaves an empty list.
    hits.clear();
    Vector2 dir = direction.Normalized();
    if (!(distance > 0) || !std::isfinite(distance) || dir.SqrMagnitude() == 0 || !Finite(origin)) return 0;
    RayCollector c;
    c.layers = &layers;
    c.mask = mask;
    c.hitTriggers = hitTriggers;
    c.closestOnly = false;
    c.origin = origin;
    c.length = distance;
    c.all = &hits;
    world->RayCast(&c, ToB2(origin), ToB2(origin + dir * distance));
    // Nearest first, one entry per shape (a shape made of several fixtures keeps its nearest hit).
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.shape->GetId() < b.shape->GetId();
    });
    // Compacts the list in place. Hits on A at 2, B at 3 and A at 5 become A at 2 and B at 3: the
    // list is already sorted, so the first entry of a shape is its nearest. The cost grows with
    // the square of the hit count, which suits short lists.
    size_t kept = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; ++k) seen = hits[k].shape == hits[i].shape;
        if (!seen) hits[kept++] = hits[i];
    }
    hits.resize(kept);
    return static_cast<int>(kept);
}

namespace {
struct PointCollector : b2QueryCallback {
    b2Vec2 point;
    uint32_t mask;
    bool hitTriggers;
    std::vector<RaycastHit>* hits;
    bool ReportFixture(b2Fixture* f) override {
        Shape* s = ShapeOf(f);
        // The query reports fixtures whose enlarged boxes meet the search box, so TestPoint
        // decides whether the point is really inside.
        if (!((mask >> s->GetLayer()) & 1u) || (s->IsSensor() && !hitTriggers) || !f->TestPoint(point))
            return true;
        for (const RaycastHit& h : *hits)
            if (h.shape == s) return true;  // a shape of several fixtures counts once
        // A point has no surface or travel, so the normal is left at its default and the distance
        // is 0.
        hits->push_back({FromB2(point), {}, 0, s, s->GetBody(), s->userData, s->GetBody()->userData});
        return true;
    }
};
}  // namespace

// Replaces the contents of hits and returns how many shapes contain the point, ordered by id. A
// point that is not finite gives none.
int PhysicsWorld::ShapesAt(Vector2 point, uint32_t mask, std::vector<RaycastHit>& hits,
                           bool hitTriggers) const {
    hits.clear();
    if (!Finite(point)) return 0;
    PointCollector c;
    c.point = ToB2(point);
    c.mask = mask;
    c.hitTriggers = hitTriggers;
    c.hits = &hits;
    b2AABB box;
    // QueryAABB needs a box, so the point is widened slightly each way. This only selects
    // candidates; the exact test still uses the point itself.
    box.lowerBound = c.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = c.point + b2Vec2(1e-4f, 1e-4f);
    world->QueryAABB(&c, box);
    // The tree's order depends on its balancing; the shapes' ids do not.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.shape->GetId() < b.shape->GetId(); });
    return static_cast<int>(hits.size());
}

}  // namespace platform

// Box2D times every step for its profile (b2World::GetProfile), two clock reads per stage of the solver,
// and the packaged library has no switch for it. Nothing here reads the profile, so the timer it links
// against is this one, which never reads the clock: the step is a few per cent cheaper and its result
// the same.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
// Any other use of b2Timer in the program reads 0 as well, and so do the timings in
// b2World::GetProfile.
float b2Timer::GetMilliseconds() const {
    return 0;
}
