#pragma once
// Objects, transforms and components: the scene model every game class is written against.
// A scene owns its objects; game code holds plain pointers to objects of live scenes and never news or
// deletes them. Destruction is deferred to the end of the frame, so pointers stay valid within a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace platform {

class GameObject;
class Scene;
class Behaviour;

class Transform {
  public:
    Vector3 localPosition{};
    float localRotation = 0;  // degrees about the view axis, counter-clockwise
    Vector3 localScale{1, 1, 1};

    GameObject* gameObject() const { return owner; }
    Transform* parent() const { return parentTransform; }
    const std::vector<Transform*>& children() const { return childList; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept. A parent that
    /// is this transform or one of its descendants is refused with an error and nothing changes.
    void SetParent(Transform* newParent, bool worldPositionStays = false);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;
    /// The three above from one look up the chain (each of them checks the whole chain again).
    struct Pose {
        Vector3 position;
        float rotation;
        Vector3 lossyScale;
    };
    Pose WorldPose() const;
    /// SetPosition then SetRotation, reading the parent's pose once.
    void SetPositionAndRotation(Vector3 world, float worldDegrees);
    /// Local point of this transform to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Direction this transform's +x points to in world space.
    Vector2 right() const;

    /// A descendant by name, or by a "child/grandchild" path; null when absent.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();

  private:
    friend class GameObject;
    /// The world pose as last computed, with what it was computed from. The local fields are public and
    /// written directly, so the pose is checked against them (and the parent's pose) on every read and
    /// recomputed only when something up the chain changed; the result is the same number either way.
    /// The turn's sine and cosine, both ways, are worked out only when first asked for: most poses are
    /// read for their position alone.
    struct WorldCache {
        uint64_t stamp = 0;  // unique per computation; 0: never computed
        uint64_t parentStamp = 0;
        const Transform* parent = nullptr;
        Vector3 localPosition{};
        float localRotation = 0;
        Vector3 localScale{};
        Vector3 position{};
        float rotation = 0;
        Vector3 lossyScale{1, 1, 1};
        bool hasTurn = false, hasInverseTurn = false;
        float cos = 1, sin = 0;                // of the world rotation, as Vector2::Rotated takes them
        float inverseCos = 1, inverseSin = 0;  // of its opposite, for points brought into local space
    };
    const WorldCache& World() const;
    /// The same, with `cos` and `sin` worked out.
    const WorldCache& WorldWithTurn() const;
    /// Works out `cos` and `sin` of a pose just computed or checked.
    void EnsureTurn() const;

    GameObject* owner = nullptr;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> childList;
    mutable WorldCache cache;
    static inline uint64_t lastStamp = 0;
};

/// Base of everything attached to a GameObject.
class Component {
  public:
    virtual ~Component() = default;
    GameObject* gameObject = nullptr;
    Transform& transform() const;
    template <typename T>
    T* GetComponent() const;

  protected:
    friend class GameObject;
    friend class Engine;
    /// Called once right after the component is attached (engine components register themselves here).
    virtual void OnAttached() {}
    /// Called once when the owner is finally destroyed, before deletion.
    virtual void OnDetached() {}
    /// Called when the owner becomes active or inactive in the hierarchy.
    virtual void OnActiveChanged(bool /*active*/) {}
};

class GameObject {
  public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;

    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene* scene() const { return owningScene; }
    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    /// Activates or deactivates; behaviours below get their enabled/disabled hooks and routines stop.
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyPending; }
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    /// Adds a component whose fields `configure` sets before its Awake runs (the editor-set references of
    /// a scene builder).
    template <typename T, typename F>
    T* AddComponentWith(F&& configure) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        raw->gameObject = this;
        configure(*raw);
        Attach(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// First component of type T on this object or below (active objects only unless `includeInactive`).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : transform.children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// Creates an object in the scene being built or the active scene, optionally under `parent`.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    /// Marks `obj` and its children for destruction at the end of the frame. Null is ignored.
    static void Destroy(GameObject* obj);

  private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchyActive();
    void MarkDestroyed();

    Scene* owningScene;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool destroyPending = false;
    std::vector<std::unique_ptr<Component>> components;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
inline Transform& Component::transform() const {
    return gameObject->transform;
}

}  // namespace platform
