/*
 * Keeps the transform hierarchy and the active state of the objects on it. A transform stores its
 * local pose, and World() derives the world pose on demand, caching it until the local fields or
 * the parent's stamp change, so moving a parent needs no message to its children. Setters that
 * take world values convert them back through the parent's cached pose. An object's active state
 * follows from its own flag, pending destruction and its parent, and RefreshHierarchyActive
 * carries a change to the components and then down the tree.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

// ---- Transform ------------------------------------------------------------------------------------------

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // A cycle would make every walk up or down the hierarchy endless, so it is refused before anything moves.
    for (const Transform* t = newParent; t; t = t->parentTransform) {
        if (t != this) continue;
        log::Error(
            "Transform::SetParent refused: '{}' cannot go under '{}', which is itself or below it (a "
            "parent cycle); the hierarchy is unchanged",
            owner->name, newParent->owner->name);
        return;
    }
    // Read before the links change; afterwards the same local values would give a pose under the
    // new parent.
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parentTransform) {
        auto& siblings = parentTransform->childList;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentTransform = newParent;
    if (newParent) newParent->childList.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
        // A parent scale of zero cannot be undone, so on that axis the world scale is stored as it
        // is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // The new parent may differ in active state from the old one.
    owner->RefreshHierarchyActive();
}

Vector3 Transform::lossyScale() const {
    return World().lossyScale;
}

namespace {
bool Same(float a, float b) {
    // Compares bits, not values: 0 and -0 count as different, and a NaN matches itself, so a NaN
    // field does not force a new calculation on every read.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool Same(Vector3 a, Vector3 b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
}  // namespace

const Transform::WorldCache& Transform::World() const {
    // Asking the parent first brings the whole chain up to date from the root down. If the parent
    // moved and its stamp went from 7 to 12, a child that noted 7 sees the difference and
    // recalculates. Stamp 0 means not yet calculated, or no parent.
    const WorldCache* up = parentTransform ? &parentTransform->World() : nullptr;
    const uint64_t upStamp = up ? up->stamp : 0;
    if (cache.stamp != 0 && cache.parent == parentTransform && cache.parentStamp == upStamp &&
        Same(cache.localPosition, localPosition) && Same(cache.localRotation, localRotation) &&
        Same(cache.localScale, localScale))
        return cache;
    // The scale is multiplied from this transform up to the root, in that order, as it always was.
    Vector3 s = localScale;
    for (auto* p = parentTransform; p; p = p->parentTransform)
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    cache.lossyScale = s;
    if (!up) {
        cache.position = localPosition;
        cache.rotation = localRotation;
    } else {
        parentTransform->EnsureTurn();
        Vector3 ps = up->lossyScale;
        float mirror = ps.x * ps.y < 0 ? -1.0f : 1.0f;  // a mirrored parent turns its children the other way
        cache.rotation = up->rotation + mirror * localRotation;
        // Scale, then turn, then shift. With the parent at (1, 0), turned 90 degrees and scaled by
        // 2, the local point (1, 0) becomes (2, 0), then (0, 2), then (1, 2) in the world.
        Vector2 scaled{localPosition.x * ps.x, localPosition.y * ps.y};
        Vector2 rotated{scaled.x * up->cos - scaled.y * up->sin, scaled.x * up->sin + scaled.y * up->cos};
        cache.position = {up->position.x + rotated.x, up->position.y + rotated.y,
                          up->position.z + localPosition.z * ps.z};
    }
    // The stored sines and cosines belong to the old rotation. They are worked out again only when
    // a caller needs them.
    cache.hasTurn = false;
    cache.hasInverseTurn = false;
    cache.parent = parentTransform;
    cache.parentStamp = upStamp;
    cache.localPosition = localPosition;
    cache.localRotation = localRotation;
    cache.localScale = localScale;
    // The new stamp is what tells the children that their own caches are out of date.
    cache.stamp = ++lastStamp;
    return cache;
}

void Transform::EnsureTurn() const {
    if (cache.hasTurn) return;
    cache.cos = std::cos(cache.rotation * DEG2RAD);
    cache.sin = std::sin(cache.rotation * DEG2RAD);
    cache.hasTurn = true;
}

const Transform::WorldCache& Transform::WorldWithTurn() const {
    World();
    EnsureTurn();
    return cache;
}

float Transform::rotation() const {
    return World().rotation;
}

Vector2 Transform::right() const {
    const WorldCache& w = WorldWithTurn();
    return {w.cos, w.sin};
}

void Transform::SetRotation(float worldDegrees) {
    if (!parentTransform) {
        localRotation = worldDegrees;
        return;
    }
    const WorldCache& up = parentTransform->World();
    float mirror = up.lossyScale.x * up.lossyScale.y < 0 ? -1.0f : 1.0f;
    // Solves World()'s rotation formula for the local angle; the mirror is 1 or -1 and so undoes
    // itself. Under a mirrored parent at 30 degrees, a world angle of 50 gives a local -20, and
    // World() turns that back into 30 + 20 = 50.
    localRotation = mirror * (worldDegrees - up.rotation);
}

Transform::Pose Transform::WorldPose() const {
    const WorldCache& w = World();
    return {w.position, w.rotation, w.lossyScale};
}

void Transform::SetPositionAndRotation(Vector3 world, float worldDegrees) {
    if (!parentTransform) {
        localPosition = world;
        localRotation = worldDegrees;
        return;
    }
    // The parent's pose does not depend on this transform's, so one check of the chain serves both.
    localPosition = parentTransform->InverseTransformPoint(world);
    // Read without a check, which is valid only because InverseTransformPoint has just brought the
    // parent's cache up to date.
    const WorldCache& up = parentTransform->cache;
    float mirror = up.lossyScale.x * up.lossyScale.y < 0 ? -1.0f : 1.0f;
    localRotation = mirror * (worldDegrees - up.rotation);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldCache& w = WorldWithTurn();
    Vector3 s = w.lossyScale;
    Vector2 scaled{local.x * s.x, local.y * s.y};
    Vector2 rotated{scaled.x * w.cos - scaled.y * w.sin, scaled.x * w.sin + scaled.y * w.cos};
    return {w.position.x + rotated.x, w.position.y + rotated.y, w.position.z + local.z * s.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const WorldCache& w = World();
    // `w` refers to `cache` itself, so the values stored here are the ones read through `w` below.
    if (!w.hasInverseTurn) {
        // Exactly as Vector2::Rotated(-rotation()) turns, so the point is the same to the last bit.
        const float back = -w.rotation;
        cache.inverseCos = std::cos(back * DEG2RAD);
        cache.inverseSin = std::sin(back * DEG2RAD);
        cache.hasInverseTurn = true;
    }
    Vector3 p = w.position;
    Vector2 v{world.x - p.x, world.y - p.y};
    Vector2 d{v.x * w.inverseCos - v.y * w.inverseSin, v.x * w.inverseSin + v.y * w.inverseCos};
    Vector3 s = w.lossyScale;
    // Undoes TransformPoint in reverse order: shift, turn, then scale. An axis scaled to zero has
    // no inverse and gives 0.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(world.z - p.z, s.z)};
}

Vector3 Transform::position() const {
    return World().position;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parentTransform ? parentTransform->InverseTransformPoint(world) : world;
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    // Without a slash the position is `npos`, and the substring is then the whole path.
    std::string head = path.substr(0, slash);
    for (auto* c : childList) {
        if (c->owner->name != head) continue;
        if (slash == std::string::npos) return c;
        // Siblings may share a name, so a branch that lacks the rest of the path does not end the
        // search; the next child of that name is tried.
        if (auto* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    auto& s = parentTransform->childList;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
    if (!parentTransform) return;
    auto& s = parentTransform->childList;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(const_cast<Transform*>(this));
}

void Transform::SetAsFirstSibling() {
    if (!parentTransform) return;
    auto& s = parentTransform->childList;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin(), this);
}

// ---- GameObject -----------------------------------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string objectName)
    : name(std::move(objectName)), owningScene(scene) {
    transform.owner = this;
}

GameObject::~GameObject() {
    if (transform.parentTransform) {
        auto& s = transform.parentTransform->childList;
        s.erase(std::remove(s.begin(), s.end(), &transform), s.end());
    }
    // Children are not destroyed with their parent here, only cut loose so that they keep no
    // pointer to it.
    for (auto* c : transform.childList) c->parentTransform = nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The object and the list entry are in place before OnAttached, which may use both or attach
    // further components, as EffectBase does with its renderer. `raw` stays valid if the list
    // grows, since the list holds pointers.
    raw->gameObject = this;
    components.push_back(std::move(component));
    raw->OnAttached();
}

void GameObject::SetActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
    auto* parent = transform.parentTransform;
    bool now = selfActive && !destroyPending && (!parent || parent->owner->hierarchyActive);
    // Stopping when nothing changed spares the subtree below and ends repeated refreshes coming
    // from hooks.
    if (now == hierarchyActive) return;
    // Stored before the hooks and the children run, since the children read it from their parent.
    hierarchyActive = now;
    for (size_t i = 0; i < components.size(); ++i) components[i]->OnActiveChanged(now);
    // By index, without a copy: a hook that re-parents only shifts what is left (refreshing is idempotent).
    for (size_t i = 0; i < transform.childList.size(); ++i)
        transform.childList[i]->owner->RefreshHierarchyActive();
}

void GameObject::MarkDestroyed() {
    destroyPending = true;
    for (auto* c : transform.childList) c->owner->MarkDestroyed();
}

GameObject* GameObject::Create(const std::string& objectName, Transform* parent) {
    auto& scenes = Engine::Current().scenes;
    // A parent decides the scene; without one, the scene being built is used, then the active one.
    Scene* scene = parent ? parent->gameObject()->scene() : scenes.BuildingScene();
    if (!scene) scene = scenes.GetActiveScene();
    if (!scene) {
        log::Error("GameObject::Create({}) with no scene loaded; it goes to the persistent scene",
                   objectName);
        scenes.DontDestroyOnLoad(nullptr);
        scene = scenes.GetSceneByName(SceneManager::DONT_DESTROY_ON_LOAD);
    }
    return scene->CreateObject(objectName, parent);
}

void GameObject::Destroy(GameObject* obj) {
    // Null and objects already waiting for destruction are ignored, so each request queues an
    // object at most once.
    if (!obj || obj->destroyPending) return;
    Engine::Current().QueueDestroy(obj);
}

}  // namespace platform
