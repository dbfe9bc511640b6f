#pragma once
// The engine: owns the scenes, the update lists, timed calls, routines and tweens, and runs one frame at a
// time. Exactly one engine exists while the game (or a test) runs; `Engine::Current()` reaches it.
// A frame: clock → scene operations → Start → physics steps → UI pointer → Update → timed calls →
// routines → LateUpdate → tweens → deferred destruction. Drawing is separate (`Render`).
#include <cstdint>
#include <functional>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace platform {

class Graphics;
class PhysicsWorld;
class Renderer;
class UiSystem;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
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
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    const std::vector<Renderer*>& Renderers() const { return renderers; }

    // Timed calls and routines (behaviours forward here).
    void Schedule(Behaviour* owner, const std::string& name, double due, float repeat, std::function<void()> fn);
    void Cancel(Behaviour* owner, const std::string& name);
    bool IsScheduled(const Behaviour* owner, const std::string& name) const;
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
    struct TimedCall {
        Behaviour* owner;
        std::string name;
        double due;
        float repeat;
        std::function<void()> fn;
        bool dead;
    };
    struct RoutineEntry {
        Behaviour* owner;
        uint64_t id;
        Routine::Handle handle;
        bool dead;
        bool running;
    };

    void RunStarts();
    void RunFixedSteps();
    void RunTimedCalls();
    void RunRoutines();
    void Resume(size_t index);
    void Teardown(GameObject* obj);
    void FlushDestroyed();
    void Compact();

    std::vector<Behaviour*> behaviours;
    std::vector<Behaviour*> pendingStarts;
    std::vector<Renderer*> renderers;
    // Deques keep element addresses while callbacks schedule more.
    std::deque<TimedCall> timedCalls;
    std::deque<RoutineEntry> routines;
    std::vector<GameObject*> destroyQueue;
    uint64_t nextRoutineId = 1;
    double fixedAccumulator = 0;
    bool listsDirty = false;
};

}  // namespace platform
