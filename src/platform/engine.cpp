/*
 * Drives the game one frame at a time and keeps the lists that the stages of a frame walk. A
 * queued behaviour waits in pendingStarts, has Start called, and only then enters the per-hook
 * lists. Game callbacks run in the middle of these walks and may add, switch off or destroy
 * things, so most removals take two steps: the entry is nulled or marked dead on the spot, and
 * Compact drops it at the end of the frame. The hook lists are edited at once instead, and RunHook
 * finds its place again by serial number.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace platform {
namespace {
Engine* current = nullptr;
constexpr int MAX_FIXED_STEPS_PER_FRAME = 17;  // a capped 1/3 s frame needs 17 steps
}  // namespace

Engine::Engine() {
    assert(!current && "only one engine at a time");
    // Set before the members below are built, so Current() already answers inside the constructors
    // of UiSystem and PhysicsWorld.
    current = this;
    Time::Reset();
    Input::Reset();
    behaviours.reserve(4096);
    for (auto& list : hooked) list.reserve(4096);
    pendingStarts.reserve(1024);
    renderers.reserve(1024);
    destroyQueue.reserve(256);
    ui = std::make_unique<UiSystem>();
    physics = std::make_unique<PhysicsWorld>();
}

// Scenes go first, while tweens, UI, physics and Current() still work, because tearing an object
// down kills its tweens and calls OnDetached on its components.
Engine::~Engine() {
    scenes.UnloadAll();
    tweens.KillAll(false);
    ui.reset();
    physics.reset();
    // StartRoutine released these handles from their Routine objects, so a coroutine still
    // suspended here has to be destroyed by hand.
    for (size_t i = 0; i < routines.size(); ++i)
        if (!routines[i].dead && routines[i].handle) routines[i].handle.destroy();
    main_thread::Clear();
    current = nullptr;
}

Engine& Engine::Current() {
    // Callers dereference the result at once, so a missing engine stops here with a message in every build
    // rather than as a null dereference somewhere in game code.
    if (!current)
        log::Fatal("Engine::Current() called while no engine is running; create a platform::Engine first");
    return *current;
}
bool Engine::Exists() {
    return current != nullptr;
}

void Engine::Frame(float realSeconds) {
    Time::Advance(realSeconds);
    scenes.ProcessOperations();
    main_thread::Drain();
    RunStarts();
    RunFixedSteps();
    if (ui) ui->ProcessPointer();
    RunHook(Hook::Update);
    RunTimedCalls();
    RunRoutines();
    RunHook(Hook::LateUpdate);
    tweens.Step(Time::deltaTime, Time::unscaledDeltaTime);
    FlushDestroyed();
    // What this frame switched on starts before the frame is drawn, so a popup opened now shows its
    // texts on its first frame instead of one frame of empty labels.
    RunStarts();
    if (listsDirty) Compact();
}

uint8_t Engine::BaseHookOf(Hook hook) {
    return hook == Hook::Update        ? Behaviour::BASE_UPDATE
           : hook == Hook::FixedUpdate ? Behaviour::BASE_FIXED_UPDATE
                                       : Behaviour::BASE_LATE_UPDATE;
}

// Relies on the list being sorted by hookSerial. With serials 3, 5, 8, both 5 and the unlisted 6
// give the place of 8, so the result serves as lookup and as insertion point.
std::vector<Behaviour*>::iterator Engine::AfterTurn(std::vector<Behaviour*>& list, uint32_t serial) {
    return std::upper_bound(list.begin(), list.end(), serial,
                            [](uint32_t s, const Behaviour* b) { return s < b->hookSerial; });
}

void Engine::RunHook(Hook hook) {
    auto& list = hooked[static_cast<size_t>(hook)];
    const uint8_t empty = BaseHookOf(hook);
    // The walk goes in the order behaviours were added. One that a hook switches on ahead of the walk is
    // called in it, one behind waits for the next walk, and so do those added during the walk.
    const uint32_t limit = nextSerial;
    size_t i = 0;
    while (i < list.size() && list[i]->hookSerial < limit) {
        Behaviour* b = list[i];
        // Copied before the call: the hook may destroy b, and the walk still needs its number to
        // go on.
        const uint32_t turn = b->hookSerial;
        const uint64_t edits = hookEdits;
        if (b->started && b->isActiveAndEnabled()) {
            hookCalled = b;
            switch (hook) {
                case Hook::Update:
                    b->Update();
                    break;
                case Hook::FixedUpdate:
                    b->FixedUpdate();
                    break;
                case Hook::LateUpdate:
                    b->LateUpdate();
                    break;
            }
            // Still registered means still alive.
            if (hookCalled && (b->emptyHooks & empty)) {
                // The bit makes Rehook take b out now and keeps later refreshes from listing it
                // again for this hook.
                b->unhooked |= empty;
                Rehook(hook, b);
            }
            hookCalled = nullptr;
        }
        // An edit shifts the indexes. If serial 5 in the list 3, 5, 8 switches off 3, the list
        // becomes 5, 8 and i + 1 would skip 8; searching for 5 gives index 1, which is 8.
        i = hookEdits == edits ? i + 1 : static_cast<size_t>(AfterTurn(list, turn) - list.begin());
    }
}

void Engine::RunStarts() {
    // Start may create objects whose own Start then runs in this same pass.
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        // Null means unregistered since it was queued. An entry that is inactive now is skipped
        // and then dropped by the clear below, so it starts only if it is queued again.
        Behaviour* b = pendingStarts[i];
        if (!b || b->started || !b->isActiveAndEnabled()) continue;
        // Set before the call, so a second entry for b is skipped even if Start itself queues it.
        b->started = true;
        // Start may grow the vector or get b unregistered, which nulls its entry. The entry is
        // therefore read again by index, and b is touched only if it still stands there.
        b->Start();
        // Listed for its hooks only now: thousands of behaviours that never start (the slots of a huge
        // bag, out of view) then cost nothing when they are switched on and off.
        if (pendingStarts[i] == b) RefreshHooks(b);
    }
    pendingStarts.clear();
}

void Engine::RunFixedSteps() {
    fixedAccumulator += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    int steps = 0;
    // The tolerance counts a sum that rounding left just short of a full step. The accumulator may
    // then dip slightly below zero, which the next frame makes up.
    while (fixedAccumulator >= Time::FIXED_DELTA_TIME - 1e-7 && steps < MAX_FIXED_STEPS_PER_FRAME) {
        fixedAccumulator -= Time::FIXED_DELTA_TIME;
        ++steps;
        // FixedUpdate hooks and onPhysicsStep read the step length as deltaTime; the frame's own
        // value is put back after the loop.
        Time::deltaTime = Time::FIXED_DELTA_TIME;
        RunHook(Hook::FixedUpdate);
        physics->Step();
        if (onPhysicsStep) onPhysicsStep();
    }
    // At the cap the backlog is dropped, so one slow frame does not burden the next ones with
    // catch-up steps.
    if (steps == MAX_FIXED_STEPS_PER_FRAME) fixedAccumulator = 0;
    Time::deltaTime = frameDelta;
}

void Engine::Register(Behaviour* b) {
    behaviours.push_back(b);
    // Rising serials keep the hook lists in the order of registration and let RunHook tell
    // behaviours added during its walk.
    b->hookSerial = nextSerial++;
    RefreshHooks(b);
}

void Engine::RefreshHooks(Behaviour* b) {
    for (Hook hook : {Hook::Update, Hook::FixedUpdate, Hook::LateUpdate}) Rehook(hook, b);
}

void Engine::Rehook(Hook hook, Behaviour* b) {
    auto& list = hooked[static_cast<size_t>(hook)];
    const bool wanted = b->hookSerial && b->started && !b->detached && !(b->unhooked & BaseHookOf(hook)) &&
                        b->isActiveAndEnabled();
    auto at = AfterTurn(list, b->hookSerial);
    // The place found is just past where b belongs, so b is listed exactly when the entry before
    // it is b.
    const bool listed = at != list.begin() && *(at - 1) == b;
    if (wanted == listed) return;
    if (wanted)
        list.insert(at, b);
    else
        list.erase(at - 1);
    ++hookEdits;
}

void Engine::QueueStart(Behaviour* b) {
    pendingStarts.push_back(b);
}

void Engine::Unregister(Behaviour* b) {
    std::replace(behaviours.begin(), behaviours.end(), b, static_cast<Behaviour*>(nullptr));
    // With all three bits set no hook wants b, whatever its state, so RefreshHooks takes it out of
    // every hook list before it can be deleted.
    b->unhooked = Behaviour::BASE_UPDATE | Behaviour::BASE_FIXED_UPDATE | Behaviour::BASE_LATE_UPDATE;
    RefreshHooks(b);
    if (hookCalled == b) hookCalled = nullptr;
    std::replace(pendingStarts.begin(), pendingStarts.end(), b, static_cast<Behaviour*>(nullptr));
    listsDirty = true;
}

void Engine::Register(Renderer* r) {
    renderers.push_back(r);
}

void Engine::Unregister(Renderer* r) {
    // Renderers() can hold nulls until Compact runs, so code walking it has to skip them.
    std::replace(renderers.begin(), renderers.end(), r, static_cast<Renderer*>(nullptr));
    listsDirty = true;
}

// ---- timed calls ----------------------------------------------------------------------------------------

void Engine::Schedule(Behaviour* owner, std::string_view name, double due, float repeat,
                      std::function<void()> fn) {
    TimedCall call{owner, {}, due, repeat, std::move(fn), false};
    // The array has 48 places, one of them for the terminator that Name() needs: a 50-character
    // name keeps its first 47 and gets the zero at index 47.
    if (name.size() > MAX_CALL_NAME) {
        log::Error("Timed call name '{}' is longer than {} characters; it is cut", name, MAX_CALL_NAME);
        name = name.substr(0, MAX_CALL_NAME);
    }
    std::copy(name.begin(), name.end(), call.name.begin());
    call.name[name.size()] = '\0';
    timedCalls.Add(std::move(call));
}

// An empty name cancels all calls of the owner. Entries are only marked, so a repeating function
// that cancels itself is not destroyed while it runs.
void Engine::Cancel(Behaviour* owner, std::string_view name) {
    for (size_t i = 0; i < timedCalls.size(); ++i) {
        TimedCall& c = timedCalls[i];
        if (!c.dead && c.owner == owner && (name.empty() || c.Name() == name)) {
            c.dead = true;
            listsDirty = true;
        }
    }
}

bool Engine::IsScheduled(const Behaviour* owner, std::string_view name) const {
    for (size_t i = 0; i < timedCalls.size(); ++i) {
        const TimedCall& c = timedCalls[i];
        if (!c.dead && c.owner == owner && (name.empty() || c.Name() == name)) return true;
    }
    return false;
}

int Engine::TimedCallCount() const {
    int n = 0;
    for (size_t i = 0; i < timedCalls.size(); ++i) n += !timedCalls[i].dead;
    return n;
}

void Engine::RunTimedCalls() {
    size_t count = timedCalls.size();
    for (size_t i = 0; i < count; ++i) {
        TimedCall& c = timedCalls[i];
        if (c.dead || Time::time < c.due) continue;
        if (c.repeat > 0) {
            // Counted from the old due time, so the rhythm does not drift: due at 1.0 with repeat
            // 0.5 and reached at 1.2, it is next due at 1.5. It runs at most once per walk, so a
            // long frame is caught up over later ones.
            c.due += c.repeat;
            c.fn();
        } else {
            // Marked before it runs, so the function no longer finds itself scheduled and may
            // schedule the same name again.
            c.dead = true;
            listsDirty = true;
            auto fn = std::move(c.fn);
            fn();
        }
    }
}

// ---- routines -------------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Behaviour* owner, Routine routine) {
    uint64_t id = nextRoutineId++;
    // Runs the routine up to its first wait, so a short one may be over before the caller has its
    // handle.
    Resume(routines.Add({owner, id, routine.Release(), false, false}));
    return {id};
}

void Engine::Resume(size_t index) {
    RoutineEntry& e = routines[index];
    e.running = true;
    e.handle.promise().wait = WaitKind::None;
    e.handle.promise().condition = nullptr;
    e.handle.resume();
    e.running = false;
    // A routine stopped during its own run was only marked dead; its coroutine is destroyed here,
    // once control has left it.
    if (e.handle.done() || e.dead) {
        e.handle.destroy();
        e.handle = {};
        e.dead = true;
        listsDirty = true;
    } else {
        // A routine that suspends in frame 120 gets until = 120 and is ready from frame 121, so
        // RunRoutines does not resume it twice in one frame.
        e.handle.promise().until = e.handle.promise().wait == WaitKind::NextFrame
                                       ? static_cast<double>(Time::frameCount)
                                       : e.handle.promise().until;
    }
}

void Engine::RunRoutines() {
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines[i];
        if (e.dead) continue;
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = static_cast<double>(Time::frameCount) > p.until;
                break;
            case WaitKind::GameSeconds:
                ready = Time::time >= p.until;
                break;
            case WaitKind::RealSeconds:
                ready = Time::unscaledTime >= p.until;
                break;
            case WaitKind::Condition:
                // A missing condition counts as met.
                ready = !p.condition || p.condition();
                break;
        }
        if (ready) Resume(i);
    }
}

void Engine::StopRoutine(RoutineHandle handle) {
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry& e = routines[i];
        if (e.id == handle.id && !e.dead) {
            e.dead = true;
            listsDirty = true;
            // Destroying a coroutine that is still executing is undefined, so one that stops
            // itself is left for Resume to destroy.
            if (!e.running) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

void Engine::StopRoutines(Behaviour* owner) {
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry& e = routines[i];
        if (e.owner == owner && !e.dead) {
            e.dead = true;
            listsDirty = true;
            if (!e.running) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

// Each routine gets a new id, so an old handle does not match a later routine that reuses the
// slot.
bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    for (size_t i = 0; i < routines.size(); ++i)
        if (!routines.IsFree(i) && routines[i].id == handle.id) return !routines[i].dead;
    return false;
}

// ---- destruction ----------------------------------------------------------------------------------------

void Engine::QueueDestroy(GameObject* obj) {
    obj->MarkDestroyed();
    destroyQueue.push_back(obj);
}

void Engine::Teardown(GameObject* obj) {
    obj->MarkDestroyed();
    obj->RefreshHierarchyActive();  // disable hooks, routines stop
    // The subtree is listed before the OnDetached calls, so callbacks that re-parent objects
    // cannot upset the walk.
    std::vector<GameObject*> all;
    auto collect = [&](auto&& self, GameObject* o) -> void {
        all.push_back(o);
        for (auto* c : o->transform.children()) self(self, c->gameObject());
    };
    collect(collect, obj);
    for (auto* o : all) {
        for (size_t i = 0; i < o->components.size(); ++i) o->components[i]->OnDetached();
        tweens.KillLinked(o);
    }
}

void Engine::DestroyNow(GameObject* obj) {
    Teardown(obj);
    // Otherwise the parent's child list would keep a pointer to a deleted transform.
    obj->transform.SetParent(nullptr);
    Scene* scene = obj->scene();
    std::vector<GameObject*> doomed;
    auto collect = [&](auto&& self, GameObject* o) -> void {
        doomed.push_back(o);
        for (auto* c : o->transform.children()) self(self, c->gameObject());
    };
    // Gathered anew, since the callbacks in Teardown may have changed the tree.
    collect(collect, obj);
    auto& objs = scene->objects;
    objs.erase(std::remove_if(
                   objs.begin(), objs.end(),
                   [&](auto& p) { return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end(); }),
               objs.end());
}

void Engine::FlushDestroyed() {
    while (!destroyQueue.empty()) {
        // Moved out because teardown may queue more objects while the batch is walked; the outer
        // loop destroys those in the same frame.
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto* o : batch) {
            // A child queued with its parent is gone already.
            bool alive = false;
            // The object may already be deleted, so only its address is compared until a scene is
            // found to own it.
            for (auto& s : scenes.Scenes())
                for (auto& p : s->objects)
                    if (p.get() == o) alive = true;
            if (alive) DestroyNow(o);
        }
    }
}

void Engine::Compact() {
    behaviours.erase(std::remove(behaviours.begin(), behaviours.end(), nullptr), behaviours.end());
    renderers.erase(std::remove(renderers.begin(), renderers.end(), nullptr), renderers.end());
    // Dead entries give their slots back; nothing is walking the lists at this point of the frame.
    for (size_t i = 0; i < timedCalls.size(); ++i)
        if (timedCalls[i].dead) timedCalls.Free(i);
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i].dead && !routines[i].running) routines.Free(i);
    listsDirty = false;
}

}  // namespace platform
