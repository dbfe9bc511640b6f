#pragma once
// The base of game classes: lifecycle hooks, timed calls by name and routines.
// Hook order: Awake (when the object is first active), OnEnable, Start (before the first Update),
// Update each frame, FixedUpdate each physics step (0.02 s of game time), LateUpdate after all updates,
// OnDisable, OnDestroy.
#include <functional>
#include <string>
#include <string_view>

#include "platform/game_object.h"
#include "platform/routine.h"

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

  protected:
    friend class Engine;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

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
};

}  // namespace platform
