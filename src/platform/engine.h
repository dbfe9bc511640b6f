#pragma once
// The engine: owns the scenes, the update lists, timed calls, routines and tweens, and runs one frame at a
// time. Exactly one engine exists while the game (or a test) runs; `Engine::Current()` reaches it.
// A frame: clock → scene operations → Start → physics steps → UI pointer → Update → timed calls →
// routines → LateUpdate → tweens → deferred destruction. Drawing is separate (`Render`).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace platform {

class Graphics;
class PhysicsWorld;
class Renderer;
class UiSystem;

/// A list whose elements keep their addresses while it grows (callbacks may add while it is walked) and
/// whose freed slots are reused, so a warm list never allocates. Elements are freed only by `Free`.
template <typename T>
class StableList {
  public:
    size_t size() const { return slots.size(); }
    T& operator[](size_t i) { return slots[i]->value; }
    const T& operator[](size_t i) const { return slots[i]->value; }
    bool IsFree(size_t i) const { return slots[i]->free; }
    /// Stores `value` in a free slot or a new one; returns its index.
    size_t Add(T value) {
        if (!freeSlots.empty()) {
            size_t i = freeSlots.back();
            freeSlots.pop_back();
            slots[i]->value = std::move(value);
            slots[i]->free = false;
            return i;
        }
        slots.push_back(std::make_unique<Slot>(Slot{std::move(value), false}));
        return slots.size() - 1;
    }
    void Free(size_t i) {
        if (slots[i]->free) return;
        slots[i]->free = true;
        slots[i]->value = T{};
        freeSlots.push_back(i);
    }
    void Reserve(size_t n) {
        slots.reserve(n);
        freeSlots.reserve(n);
    }

  private:
    struct Slot {
        T value;
        bool free;
    };
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<size_t> freeSlots;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine. With none running it logs "... no engine is running ..." and aborts, in every
    /// build; code that may run without one (destructors at shutdown) checks `Exists()` first.
    static Engine& Current();
    /// True while an engine is running.
    static bool Exists();

    /// Runs one frame that took `realSeconds` of real time.
    void Frame(float realSeconds);
    /// Draws the current state of every scene (world, then UI canvases) and leaves it in `graphics`.
    void Render(Graphics& graphics);

    SceneManager scenes;
    TweenManager tweens;
    std::unique_ptr<UiSystem> ui;
    /// The 2D physics world; it steps once per physics step, after the FixedUpdate hooks.
    std::unique_ptr<PhysicsWorld> physics;
    /// Called once per physics step after the world has stepped.
    std::function<void()> onPhysicsStep;

    // Registration, used by components.
    void Register(Behaviour* b);
    void QueueStart(Behaviour* b);
    void Unregister(Behaviour* b);
    /// After `b` was enabled, disabled, or its object (or one above) switched on or off.
    void RefreshHooks(Behaviour* b);
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    const std::vector<Renderer*>& Renderers() const { return renderers; }

    // Timed calls and routines (behaviours forward here).
    void Schedule(Behaviour* owner, std::string_view name, double due, float repeat,
                  std::function<void()> fn);
    void Cancel(Behaviour* owner, std::string_view name);
    bool IsScheduled(const Behaviour* owner, std::string_view name) const;
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Behaviour* owner);
    bool IsRoutineRunning(RoutineHandle handle) const;

    /// Queues an object for destruction at the end of the frame.
    void QueueDestroy(GameObject* obj);
    /// Destroys `obj` now (used by scene unload and shutdown).
    void DestroyNow(GameObject* obj);

    size_t BehaviourCount() const { return behaviours.size(); }
    int TimedCallCount() const;

  private:
    friend class SceneManager;
    static constexpr size_t MAX_CALL_NAME = 47;
    struct TimedCall {
        Behaviour* owner = nullptr;
        // Names are short identifiers kept inline, so scheduling a call never allocates for its name.
        std::array<char, MAX_CALL_NAME + 1> name{};
        std::string_view Name() const { return name.data(); }
        double due = 0;
        float repeat = 0;
        std::function<void()> fn;
        bool dead = true;
    };
    struct RoutineEntry {
        Behaviour* owner = nullptr;
        uint64_t id = 0;
        Routine::Handle handle;
        bool dead = true;
        bool running = false;
    };

    /// One of the per-frame hooks, and the list of behaviours it is still called on.
    enum class Hook { Update, FixedUpdate, LateUpdate };
    void RunHook(Hook hook);
    void RunStarts();
    void RunFixedSteps();
    void RunTimedCalls();
    void RunRoutines();
    void Resume(size_t index);
    void Teardown(GameObject* obj);
    void FlushDestroyed();
    void Compact();

    /// Puts `b` into the hook's list or takes it out, as its state asks.
    void Rehook(Hook hook, Behaviour* b);
    static uint8_t BaseHookOf(Hook hook);
    /// The first behaviour of `list` added after the one numbered `serial`.
    static std::vector<Behaviour*>::iterator AfterTurn(std::vector<Behaviour*>& list, uint32_t serial);

    std::vector<Behaviour*> behaviours;
    // Per hook, the behaviours it is called on, in the order they were added: those active and enabled,
    // less those whose class left that hook empty. Most components have one hook or none, and pools keep
    // hundreds of objects inactive; walking them all for each hook was a tenth of a frame.
    std::array<std::vector<Behaviour*>, 3> hooked;
    uint32_t nextSerial = 1;
    uint64_t hookEdits = 0;  // counts changes to the lists, so that a walk knows when to find its place again
    // The behaviour a walk is calling; cleared if it is unregistered meanwhile.
    Behaviour* hookCalled = nullptr;
    std::vector<Behaviour*> pendingStarts;
    std::vector<Renderer*> renderers;
    StableList<TimedCall> timedCalls;
    StableList<RoutineEntry> routines;
    std::vector<GameObject*> destroyQueue;
    uint64_t nextRoutineId = 1;
    double fixedAccumulator = 0;
    bool listsDirty = false;
};

}  // namespace platform
