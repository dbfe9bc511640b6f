/*
 * Turns attachment, activation and enabling into the lifecycle hooks, and passes timed calls,
 * routines and tweens on to the engine and the tween system with this behaviour or its object as
 * owner. Activation runs Awake once, then enters the enabled state, which calls OnEnable and
 * queues Start. Three flags keep the hooks paired and unrepeated: `awoken`, `inEnabledState` and
 * `detached`. Detaching drops whatever the engine still holds for the behaviour.
 */
#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {

Behaviour::~Behaviour() {
    // Covers a behaviour destroyed without being detached; the engine itself may already be gone
    // by then.
    if (!detached && Engine::Exists()) Engine::Current().Unregister(this);
}

void Behaviour::OnAttached() {
    Engine::Current().Register(this);
    if (gameObject->activeInHierarchy()) OnActiveChanged(true);
}

void Behaviour::OnDetached() {
    if (detached) return;
    Engine& e = Engine::Current();
    // Runs only if Awake did, and before the clean-up, so calls or routines started inside
    // OnDestroy are dropped too.
    if (awoken) OnDestroy();
    e.StopRoutines(this);
    e.Cancel(this, {});
    e.Unregister(this);
    detached = true;
}

void Behaviour::OnActiveChanged(bool active) {
    Engine::Current().RefreshHooks(this);
    if (active) {
        if (!awoken) {
            // Set before the call so that a nested activation inside Awake cannot run it twice.
            awoken = true;
            Awake();
        }
        // Awake may have disabled the behaviour, deactivated its object or already entered the
        // enabled state, so all three are checked again.
        if (isEnabled && gameObject->activeInHierarchy() && !inEnabledState) EnterEnabled();
    } else {
        if (inEnabledState) LeaveEnabled();
        // Deactivation stops routines but leaves timed calls pending; SetEnabled(false) stops
        // neither.
        Engine::Current().StopRoutines(this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    if (hookSerial && !detached) Engine::Current().RefreshHooks(this);
    // Before Awake only the flag changes, and OnActiveChanged reads it later. A behaviour disabled
    // that early still gets Awake, but no OnEnable until it is enabled.
    if (!gameObject || !gameObject->activeInHierarchy() || !awoken) return;
    if (value && !inEnabledState) EnterEnabled();
    if (!value && inEnabledState) LeaveEnabled();
}

void Behaviour::EnterEnabled() {
    // Set first so that a SetEnabled(false) made inside OnEnable finds the state entered and runs
    // OnDisable.
    inEnabledState = true;
    OnEnable();
    if (!started) Engine::Current().QueueStart(this);
}

void Behaviour::LeaveEnabled() {
    inEnabledState = false;
    OnDisable();
}

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    Engine::Current().Schedule(this, name, Time::time + delay, 0, std::move(fn));
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float repeatRate,
                                std::function<void()> fn) {
    // Invoke passes 0 for a call that does not repeat, so a rate of 0 is raised to 0.0001 s to
    // keep this one repeating.
    Engine::Current().Schedule(this, name, Time::time + delay, std::max(repeatRate, 1e-4f), std::move(fn));
}

void Behaviour::CancelInvoke(std::string_view name) {
    Engine::Current().Cancel(this, name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return Engine::Current().IsScheduled(this, name);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // Only the object's state and detachment count here; a disabled behaviour on an active object
    // can still start routines.
    if (!gameObject || !gameObject->activeInHierarchy() || detached) {
        log::Warning("Routine not started on '{}': the object is inactive",
                     gameObject ? gameObject->name : std::string("?"));
        return {};
    }
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    Engine::Current().StopRoutine(handle);
}
void Behaviour::StopAllCoroutines() {
    Engine::Current().StopRoutines(this);
}
bool Behaviour::IsRunning(RoutineHandle handle) const {
    return Engine::Current().IsRoutineRunning(handle);
}

// ---- tweens ---------------------------------------------------------------------------------------------

TweenHandle Behaviour::TweenTo(std::function<float()> get, std::function<void(float)> set, float end,
                               float duration) {
    // The link follows the object, not the enabled state, so SetEnabled(false) leaves the tween
    // running.
    return Tweens::To(std::move(get), std::move(set), end, duration).SetLink(gameObject);
}

TweenHandle Behaviour::TweenTo(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                               float duration) {
    return Tweens::To(std::move(get), std::move(set), end, duration).SetLink(gameObject);
}

TweenHandle Behaviour::TweenTo(std::function<Color()> get, std::function<void(Color)> set, Color end,
                               float duration) {
    return Tweens::To(std::move(get), std::move(set), end, duration).SetLink(gameObject);
}

TweenHandle Behaviour::TweenShake(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                  float duration, Vector3 strength, int vibrato) {
    return Tweens::Shake(std::move(get), std::move(set), duration, strength, vibrato).SetLink(gameObject);
}

}  // namespace platform
