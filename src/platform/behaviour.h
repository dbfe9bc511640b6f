#pragma once
// The base of game classes: lifecycle hooks, timed calls by name and routines.
// Hook order: Awake (when the object is first active), OnEnable, Start (before the first Update),
// Update each frame, FixedUpdate each physics step (0.02 s of game time), LateUpdate after all updates,
// OnDisable, OnDestroy.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/game_object.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace platform {

class Behaviour : public Component {
  public:
    ~Behaviour() override;

    bool enabled() const { return isEnabled; }
    /// Enables or disables this behaviour alone (its object stays as it is).
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return isEnabled && gameObject && gameObject->activeInHierarchy(); }

    /// Runs `fn` after `delay` game seconds under `name`; a name may be scheduled more than once.
    /// Timed calls keep running while the object is inactive and die with it.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    /// The same, then again every `repeatRate` game seconds until cancelled.
    void InvokeRepeating(std::string_view name, float delay, float repeatRate, std::function<void()> fn);
    /// Cancels every pending call of `name` on this behaviour (all of them when `name` is empty).
    void CancelInvoke(std::string_view name = {});
    bool IsInvoking(std::string_view name) const;

    /// Starts a routine; it runs up to its first wait before this returns. Refused (an empty handle) while
    /// the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    bool IsRunning(RoutineHandle handle) const;

    /// Starts a tween (see `Tweens::To`) linked to this behaviour's object: it is killed, without completing,
    /// when the object is destroyed, so its getter and setter never touch what is gone. `SetLink` on the
    /// handle moves the link to another object; `Unlink` is the explicit opt-out for a tween that must
    /// outlive the object.
    TweenHandle TweenTo(std::function<float()> get, std::function<void(float)> set, float end,
                        float duration);
    TweenHandle TweenTo(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                        float duration);
    TweenHandle TweenTo(std::function<Color()> get, std::function<void(Color)> set, Color end,
                        float duration);
    /// A shake (see `Tweens::Shake`) linked to this behaviour's object like `TweenTo`.
    TweenHandle TweenShake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                           Vector3 strength, int vibrato = 10);

  protected:
    friend class Engine;
    /// The per-frame hooks below note, when they run, that a class left them empty, and the engine then
    /// stops calling them on this behaviour; so an override never calls these three of the base class.
    enum BaseHook : uint8_t { BASE_UPDATE = 1, BASE_FIXED_UPDATE = 2, BASE_LATE_UPDATE = 4 };
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { emptyHooks |= BASE_UPDATE; }
    virtual void FixedUpdate() { emptyHooks |= BASE_FIXED_UPDATE; }
    virtual void LateUpdate() { emptyHooks |= BASE_LATE_UPDATE; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// For an override that has nothing to do in that hook for the rest of this behaviour's life (a
    /// collider whose object its owner moves): the engine stops calling the hook on it.
    void StopCalling(BaseHook hook) { emptyHooks |= hook; }

    void OnAttached() override;
    void OnDetached() override;
    void OnActiveChanged(bool active) override;

  private:
    void EnterEnabled();
    void LeaveEnabled();

    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool inEnabledState = false;  // OnEnable ran without a matching OnDisable
    bool detached = false;
    uint8_t emptyHooks = 0;   // BaseHook bits of the hooks that ran empty
    uint8_t unhooked = 0;     // BaseHook bits of the hooks the engine no longer calls on this behaviour
    uint32_t hookSerial = 0;  // the engine's registration number, 0 before it
};

}  // namespace platform
