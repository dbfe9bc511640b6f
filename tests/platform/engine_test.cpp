/*
 * Drives a real engine by hand, one frame at a time, and checks when behaviour hooks, timed calls,
 * coroutines, tweens, scene loads and physics steps take effect. The fixture owns the engine and
 * passes its frame function to the stepper it inherits, so time moves only when a test steps. Much
 * of what a test requests is settled in a later frame, hence the usual pattern: act, check what
 * holds at once, step, check the rest. Behaviours report through event lists or counters owned by
 * the test, and the table-driven tests compare these case by case.
 */
#include "platform/engine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/log.h"
#include "platform/time.h"
#include "support/frame_stepper.h"

using namespace platform;

namespace {

// Updates are counted instead of logged, so the event list doesn't depend on how many frames a
// test steps.
struct Probe : Behaviour {
    std::vector<std::string>* events = nullptr;
    int updates = 0;
    void Log(const char* e) {
        // Awake and OnEnable already run inside AddComponent, before a test can set the list, so
        // null has to be accepted here.
        if (events) events->push_back(gameObject->name + ":" + e);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { updates++; }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

struct EngineTest : ::testing::Test, FrameStepper {
    Engine engine;
    Scene* scene = nullptr;
    // The stepper base is built before `engine`, so the lambda may only be stored at this point;
    // it can be called once the fixture is complete.
    EngineTest() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    void SetUp() override {
        // The builder is empty, so a test begins with no objects in its scene and can check that
        // none remain.
        SceneManager::Register("Test", [](Scene&) {});
        engine.scenes.LoadSceneAsync("Test", LoadSceneMode::Single);
        // The load takes effect in a frame; without this step the lookup below would find no
        // scene.
        Step();
        scene = engine.scenes.GetSceneByName("Test");
        ASSERT_NE(scene, nullptr);
    }
    void StepFor(float seconds) { RunFor(seconds); }
};

}  // namespace

TEST_F(EngineTest, LifecycleHooksRunInOrderAndDestructionIsDeferred) {
    std::vector<std::string> ev;
    GameObject* a = scene->CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    p->events = &ev;
    // Awake/OnEnable ran before `events` was set; Start waits for the next frame.
    EXPECT_TRUE(ev.empty());
    Step();
    EXPECT_EQ(ev, (std::vector<std::string>{"a:Start"}));
    EXPECT_EQ(p->updates, 1);
    a->SetActive(false);
    Step();
    EXPECT_EQ(p->updates, 1);  // inactive objects do not update
    // Switched on again so that the destruction has an enabled behaviour to disable. The expected
    // list then holds a second OnEnable and OnDisable, but Start only once.
    a->SetActive(true);
    GameObject::Destroy(a);
    // The object counts as destroyed and is hidden from Find immediately, while the scene's object
    // list is checked only after the next frame.
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_EQ(scene->Find("a"), nullptr);
    Step();
    EXPECT_EQ(
        ev, (std::vector<std::string>{"a:Start", "a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_TRUE(scene->Objects().empty());
}

TEST_F(EngineTest, ChildrenFollowParentActivityAndTransform) {
    GameObject* parent = scene->CreateObject("p");
    GameObject* child = scene->CreateObject("c", &parent->transform);
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localRotation = 90;
    parent->transform.localScale = {2, 2, 1};
    child->transform.localPosition = {1, 0, 0};
    // The parent's scale, rotation and position apply in that order: (1, 0) doubles to (2, 0),
    // turns by 90 degrees to (0, 2), and moves to (10, 2).
    Vector3 w = child->transform.position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // A world position has to be taken back through the parent: (0, 0) minus (10, 0) is (-10, 0),
    // turned back it is (0, 10), and halved it gives the local position (0, 5).
    child->transform.SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform.position().x, 0, 1e-4);
    EXPECT_NEAR(child->transform.position().y, 0, 1e-4);
    parent->SetActive(false);
    // The child's own flag is untouched by its parent; only the combined state turns false.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(parent->transform.Find("c"), &child->transform);
}

TEST_F(EngineTest, TimedCallsRunOnGameTimeAndCancelByName) {
    auto* p = scene->CreateObject("t")->AddComponent<Probe>();
    int fired = 0, other = 0, repeats = 0;
    p->Invoke("Hit", 0.5f, [&] { fired++; });
    p->Invoke("Other", 0.5f, [&] { other++; });
    p->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { repeats++; });
    EXPECT_TRUE(p->IsInvoking("Hit"));
    p->CancelInvoke("Other");
    EXPECT_FALSE(p->IsInvoking("Other"));
    // Just short of the 0.5 s delay. The two frozen seconds that follow must add nothing, and the
    // last 0.1 s brings game time to about 0.55 s.
    StepFor(0.45f);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 0;  // frozen game time holds timed calls
    StepFor(2.0f);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 1;
    StepFor(0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(other, 0);
    // A one-off call is forgotten once it has fired.
    EXPECT_FALSE(p->IsInvoking("Hit"));
    // About 0.55 s of game time at one call per 0.1 s gives five; one either way allows for frame
    // boundaries.
    EXPECT_GE(repeats, 4);
    EXPECT_LE(repeats, 6);
    // Inactive objects keep their timed calls; destroyed ones lose them.
    p->gameObject->SetActive(false);
    int before = repeats;
    StepFor(0.25f);
    EXPECT_GT(repeats, before);
    GameObject::Destroy(p->gameObject);
    Step();
    // Taken after the frame that carries out the destruction, so a last repeat within that frame
    // would not count against the test.
    before = repeats;
    StepFor(0.5f);
    EXPECT_EQ(repeats, before);
}

namespace {
// The coroutine keeps references, so `stage` and `flag` must outlive it. `stage` tells which wait
// it has got past, with a different kind of wait before each new number.
Routine Steps(int& stage, bool& flag) {
    stage = 1;
    co_await WaitForSeconds{0.5f};
    stage = 2;
    co_await WaitForSecondsRealtime{0.5f};
    stage = 3;
    co_await WaitUntil{[&] { return flag; }};
    stage = 4;
    co_await NextFrame{};
    stage = 5;
}
}  // namespace

TEST_F(EngineTest, RoutinesWaitOnGameAndRealTimeAndStopWithTheirObject) {
    auto* p = scene->CreateObject("r")->AddComponent<Probe>();
    int stage = 0;
    bool flag = false;
    RoutineHandle h = p->StartCoroutine(Steps(stage, flag));
    EXPECT_EQ(stage, 1);  // runs to its first wait at once
    Time::timeScale = 0;
    StepFor(1.0f);
    EXPECT_EQ(stage, 1);  // game-time wait frozen
    Time::timeScale = 1;
    // A little over the 0.5 s wait, so that rounding in the frame lengths can't leave the routine
    // just short of it.
    StepFor(0.55f);
    EXPECT_EQ(stage, 2);
    Time::timeScale = 0;  // real-time wait runs while frozen
    StepFor(0.55f);
    EXPECT_EQ(stage, 3);
    flag = true;
    Step();
    EXPECT_EQ(stage, 4);
    // NextFrame holds the routine for one frame, so stage 5 needs a step of its own after stage 4.
    Step();
    EXPECT_EQ(stage, 5);
    EXPECT_FALSE(p->IsRunning(h));

    stage = 0;
    flag = false;
    h = p->StartCoroutine(Steps(stage, flag));
    EXPECT_TRUE(p->IsRunning(h));
    p->gameObject->SetActive(false);  // deactivation stops routines for good
    EXPECT_FALSE(p->IsRunning(h));
    p->gameObject->SetActive(true);
    // Game time was still frozen from the real-time check. Left so, the routine would stay at
    // stage 1 even if it were alive, and the check below would prove nothing.
    Time::timeScale = 1;
    StepFor(1.0f);
    EXPECT_EQ(stage, 1);
    // Refused while inactive.
    p->gameObject->SetActive(false);
    // A refused start returns a handle that tests as false.
    EXPECT_FALSE(p->StartCoroutine(Steps(stage, flag)));
}

TEST_F(EngineTest, TweensEaseDelayLoopAndKill) {
    float v = 0;
    bool done = false;
    // With the delay, the value rests at 0 until 0.5 s, is halfway at 1.0 s and ends at 1.5 s. The
    // tolerance of 0.2 at the midpoint equals 0.02 s of movement at 10 units per second.
    auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetDelay(0.5f)
                 .OnComplete([&] { done = true; });
    StepFor(0.5f);
    EXPECT_NEAR(v, 0, 1e-4);
    StepFor(0.5f);
    EXPECT_NEAR(v, 5, 0.2);
    StepFor(0.6f);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());

    // A killed tween never completes; Complete() jumps to the end and runs the completion.
    v = 0;
    done = false;
    auto k =
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).OnComplete([&] { done = true; });
    // One frame gets the tween under way, so the kill hits a running tween; the value then stays
    // short of its end.
    Step();
    k.Kill();
    StepFor(2);
    EXPECT_FALSE(done);
    EXPECT_LT(v, 1);
    float w = 0;
    auto c =
        Tweens::To([&] { return w; }, [&](float x) { w = x; }, 3.0f, 1.0f).OnComplete([&] { done = true; });
    // No frame is stepped here: the end value and the callback must both come from the call
    // itself. `done` is still false from the killed tween, so the check means something.
    c.Complete();
    EXPECT_FLOAT_EQ(w, 3);
    EXPECT_TRUE(done);
    k.Kill();  // dead handles are harmless

    // Real-time tweens run at time scale 0; yoyo loops come back.
    float y = 0;
    // Two loops of 0.5 s: up to 1 at 0.5 s and back to 0 at 1.0 s. The 1.1 s stepped in all covers
    // both, after which no tween of this test may be left.
    Tweens::To([&] { return y; }, [&](float x) { y = x; }, 1.0f, 0.5f)
        .SetUpdate(true)
        .SetLoops(2, LoopType::Yoyo);
    Time::timeScale = 0;
    StepFor(0.5f);
    EXPECT_NEAR(y, 1, 0.05);
    StepFor(0.6f);
    EXPECT_NEAR(y, 0, 1e-4);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(EngineTest, KillAllStopsCompletionsAndLinkedTweensDieWithTheirObject) {
    GameObject* o = scene->CreateObject("o");
    float a = 0, b = 0;
    int completions = 0;
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f).OnComplete([&] { completions++; });
    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f).SetLink(o);
    // The result is the number of tweens killed, linked and unlinked alike.
    EXPECT_EQ(Tweens::KillAll(), 2);
    StepFor(1.5f);
    EXPECT_EQ(completions, 0);

    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 5.0f, 1.0f).SetLink(o);
    GameObject::Destroy(o);
    Step();
    // Read after the destroying frame, so the tween may still move once in it but not afterwards.
    float frozen = b;
    StepFor(1.5f);
    EXPECT_EQ(b, frozen);
}

// Tweens started through a behaviour are linked to its object by default. Each case changes the
// link or not, destroys one of two objects midway, and looks at whether the completion ran.
TEST_F(EngineTest, TweensStartedByABehaviourDieWithItsObjectUnlessUnlinkedOrRelinked) {
    enum class Link { Default, Unlinked, ToOther };
    struct Case {
        const char* what;
        bool shake;
        Link link;
        bool destroyStarter;  // else the other object is destroyed
        bool completes;
    };
    const Case cases[] = {
        {"a tween dies with the object of the behaviour that started it", false, Link::Default, true, false},
        {"a shake dies with the object of the behaviour that started it", true, Link::Default, true, false},
        {"an unlinked tween outlives its starter", false, Link::Unlinked, true, true},
        {"a relinked tween outlives its starter", false, Link::ToOther, true, true},
        {"a relinked tween dies with its new owner", false, Link::ToOther, false, false},
    };
    for (const Case& c : cases) {
        GameObject* starterObject = scene->CreateObject("starter");
        auto* starter = starterObject->AddComponent<Probe>();
        GameObject* other = scene->CreateObject("other");
        // The getter and setter refer to this case's `v`, so the tween has to be over before the
        // loop goes on; the IsActive check below confirms that it is.
        Vector3 v{};
        int completions = 0;
        auto get = [&v] { return v; };
        auto set = [&v](Vector3 x) { v = x; };
        TweenHandle t = c.shake ? starter->TweenShake(get, set, 1.0f, {1, 1, 0})
                                : starter->TweenTo(get, set, Vector3{1, 1, 0}, 1.0f);
        t.OnComplete([&] { completions++; });
        if (c.link == Link::Unlinked) t.Unlink();
        // The new link replaces the default one. Were it merely added, destroying the starter
        // would still kill the tween.
        if (c.link == Link::ToOther) t.SetLink(other);
        Step();
        GameObject::Destroy(c.destroyStarter ? starterObject : other);
        // Longer than the 1 s tween, so a tween that survives has time to complete.
        StepFor(1.5f);
        EXPECT_EQ(completions, c.completes ? 1 : 0) << c.what;
        EXPECT_FALSE(t.IsActive()) << c.what;
        // Removes the object the case left alive, so the next case starts with its own pair only.
        GameObject::Destroy(c.destroyStarter ? other : starterObject);
        Step();
    }
}

TEST_F(EngineTest, ParentCyclesAreRefusedWithAnErrorAndTheHierarchyStaysAsItWas) {
    struct Case {
        const char* what;
        const char* child;
        const char* parent;
        bool refused;
    };
    const Case cases[] = {
        {"an object under itself", "root", "root", true},
        {"an object under its child", "root", "mid", true},
        {"an object under its grandchild", "root", "leaf", true},
        {"a middle object under its child", "mid", "leaf", true},
        {"a grandchild under its grandparent, which is no cycle", "leaf", "root", false},
    };
    for (const Case& c : cases) {
        GameObject* root = scene->CreateObject("root");
        GameObject* mid = scene->CreateObject("mid", &root->transform);
        GameObject* leaf = scene->CreateObject("leaf", &mid->transform);
        // The offsets add up to world positions root (1, 2), mid (4, 2) and leaf (4, 6), so a
        // wrong parent shows up as a moved object.
        root->transform.localPosition = {1, 2, 0};
        mid->transform.localPosition = {3, 0, 0};
        leaf->transform.localPosition = {0, 4, 0};
        std::map<std::string, Transform*> byName{
            {"root", &root->transform}, {"mid", &mid->transform}, {"leaf", &leaf->transform}};
        std::map<std::string, Transform*> parentsBefore;
        for (auto& [name, t] : byName) parentsBefore[name] = t->parent();
        Vector3 movedBefore = byName[c.child]->position();

        // Counts are reset for each case, so the error expected below can only come from this
        // SetParent.
        log::ResetCounts();
        // The world position is to be kept: in the accepted case leaf stays at (4, 6) under root
        // at (1, 2), which makes its local position (3, 4).
        byName[c.child]->SetParent(byName[c.parent], true);

        EXPECT_EQ(log::GetCounts().errors, c.refused ? 1 : 0) << c.what;
        if (c.refused) {
            EXPECT_NE(log::LastMessage().find("parent cycle"), std::string::npos) << log::LastMessage();
            for (auto& [name, t] : byName)
                EXPECT_EQ(t->parent(), parentsBefore[name]) << c.what << ": " << name;
            // Child lists are checked as well as parents, since a refusal halfway through could
            // leave the two disagreeing.
            EXPECT_EQ(root->transform.children(), std::vector<Transform*>{&mid->transform}) << c.what;
            EXPECT_EQ(mid->transform.children(), std::vector<Transform*>{&leaf->transform}) << c.what;
            EXPECT_TRUE(leaf->transform.children().empty()) << c.what;
        } else {
            EXPECT_EQ(byName[c.child]->parent(), byName[c.parent]) << c.what;
        }
        Vector3 movedAfter = byName[c.child]->position();
        EXPECT_NEAR(movedAfter.x, movedBefore.x, 1e-4) << c.what;
        EXPECT_NEAR(movedAfter.y, movedBefore.y, 1e-4) << c.what;
        GameObject::Destroy(root);
        Step();
    }
}

// Checks that coroutine frames are recycled through a free list, by comparing the address of a
// destroyed frame with that of a later one of the same size.
TEST_F(EngineTest, ARestartedRoutineRunsInTheFrameItsLastRunLeftBehind) {
    auto* p = scene->CreateObject("r")->AddComponent<Probe>();
    int stage = 0;
    // Already true, so WaitUntil doesn't hold the routine and the two waits of 0.5 s fit in the
    // 1.2 s stepped below.
    bool flag = true;
    // Called through an opaque pointer, as the scheduler's routines are started: a coroutine whose call the
    // compiler can see whole may have its frame put on the stack instead.
    Routine (*volatile make)(int&, bool&) = Steps;
    Routine first = make(stage, flag);
    // Release hands over the bare handle, so the frame is destroyed by hand here. Its address is
    // kept for comparison only.
    Routine::Handle h = first.Release();
    void* frame = h.address();
    h.destroy();
    // The heap would hand a freed block of that size to the next request of it; these take it first.
    std::vector<void*> blocks;
    // Takes 128 blocks, one per multiple of 16 bytes up to 2048, and holds them until the end of
    // the test.
    for (size_t size = 16; size <= 2048; size += 16) blocks.push_back(::operator new(size));
    RoutineHandle again = p->StartCoroutine(make(stage, flag));
    EXPECT_TRUE(p->IsRunning(again));
    StepFor(1.2f);
    EXPECT_EQ(stage, 5) << "the reused frame runs the routine whole";
    // The routine started above has finished by now, so the block it used must be back on the list
    // for this one to get it.
    Routine second = make(stage, flag);
    Routine::Handle h2 = second.Release();
    EXPECT_EQ(h2.address(), frame) << "frames of one size come back from the free list";
    h2.destroy();
    for (void* b : blocks) ::operator delete(b);
}

// A plain TEST, because the fixture owns an engine and Current would then succeed.
TEST(EngineDeathTest, CurrentWithNoEngineRunningStopsWithAMessageInEveryBuild) {
    ASSERT_FALSE(Engine::Exists());
    EXPECT_DEATH((void)Engine::Current(), "no engine is running");
}

TEST_F(EngineTest, ScenesLoadOnALaterFrameAndUnloadTheirObjects) {
    int built = 0;
    // The builder runs when the load is carried out, not when it is requested, which `built` makes
    // visible.
    SceneManager::Register("Extra", [&](Scene& s) {
        built++;
        s.CreateObject("thing")->AddComponent<Probe>();
    });
    auto op = engine.scenes.LoadSceneAsync("Extra", LoadSceneMode::Additive);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(engine.scenes.IsLoaded("Extra"));
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(engine.scenes.GetActiveScene()->name, "Test");  // additive loads leave the active scene
    GameObject* kept = scene->CreateObject("kept");
    // Moves the object out of Test, so that it outlives the Single load below, which unloads that
    // scene.
    engine.scenes.DontDestroyOnLoad(kept);
    auto un = engine.scenes.UnloadSceneAsync("Extra");
    Step();
    EXPECT_TRUE(un->isDone);
    EXPECT_FALSE(engine.scenes.IsLoaded("Extra"));
    // Test is replaced in the next frame, so the fixture's `scene` is not to be used after this.
    engine.scenes.LoadSceneAsync("Extra", LoadSceneMode::Single);
    Step();
    EXPECT_FALSE(engine.scenes.IsLoaded("Test"));
    EXPECT_EQ(kept->scene()->name, SceneManager::DONT_DESTROY_ON_LOAD);
    // An unregistered name yields null at once instead of an operation that never finishes.
    EXPECT_EQ(engine.scenes.LoadSceneAsync("Nope", LoadSceneMode::Additive), nullptr);
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTime) {
    struct Fixed : Behaviour {
        int steps = 0;
        void FixedUpdate() override { steps++; }
    };
    auto* f = scene->CreateObject("f")->AddComponent<Fixed>();
    Step();
    // Drops whatever the first frame counted, so that only the measured second is compared: 1 s in
    // steps of 0.02 s makes 50.
    f->steps = 0;
    StepFor(1.0f);
    EXPECT_NEAR(f->steps, 50, 1);
    Time::timeScale = 0;
    StepFor(1.0f);
    // The counter is not reset, so the same 50 means that no step ran while time was frozen.
    EXPECT_NEAR(f->steps, 50, 1);
}

namespace {
// Behaviours that log the per-frame hooks their classes have, to check who is called in what order.
struct HookLog {
    std::vector<std::string> calls;
};
struct Logging : Behaviour {
    HookLog* log = nullptr;
    // `log` is used unchecked, so it must be set before the first hook that notes something; Add
    // sees to that.
    void Note(const char* hook) { log->calls.push_back(gameObject->name + ":" + hook); }
};
struct UpdateOnly : Logging {
    void Update() override { Note("U"); }
};
struct FixedAndLate : Logging {
    void FixedUpdate() override { Note("F"); }
    void LateUpdate() override { Note("L"); }
};
struct NoHooks : Logging {};
// Has one hook from its base and one of its own, to check that inherited overrides are found too.
struct InheritsUpdateAddsLate : UpdateOnly {
    void LateUpdate() override { Note("L"); }
};
struct HookWalkTest : EngineTest {
    HookLog log;
    template <typename T>
    T* Add(const char* name) {
        // The log is handed over as part of adding the component, so callers can't forget it.
        return scene->CreateObject(name)->AddComponentWith<T>([&](T& b) { b.log = &log; });
    }
};
}  // namespace

TEST_F(HookWalkTest, PerFrameHooksReachTheBehavioursThatHaveThemInTheOrderTheyWereAdded) {
    Add<UpdateOnly>("a");
    Add<NoHooks>("n");
    auto* b = Add<FixedAndLate>("b");
    Add<InheritsUpdateAddsLate>("c");
    Add<NoHooks>("m");
    // A frame of 0.02 s holds exactly one physics step, so each frame logs F, then U, then L.
    const float frame = Time::FIXED_DELTA_TIME;
    struct Case {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> calls;
    };
    // The cases build on each other: each starts from the objects the previous one left, so their
    // order matters. Within a frame the expected calls are grouped by hook, and within a hook they
    // follow the order of adding.
    const Case cases[] = {
        {"first frame", [] {}, {"b:F", "a:U", "c:U", "b:L", "c:L"}},
        {"again, once the empty hooks have dropped out", [] {}, {"b:F", "a:U", "c:U", "b:L", "c:L"}},
        {"one disabled", [&] { b->SetEnabled(false); }, {"a:U", "c:U", "c:L"}},
        {"enabled again", [&] { b->SetEnabled(true); }, {"b:F", "a:U", "c:U", "b:L", "c:L"}},
        {"one added last",
         [&] { Add<FixedAndLate>("d"); },
         {"b:F", "d:F", "a:U", "c:U", "b:L", "c:L", "d:L"}},
        {"one destroyed",
         [&] { GameObject::Destroy(b->gameObject); },
         {"b:F", "d:F", "a:U", "c:U", "b:L", "c:L", "d:L"}},  // it goes at the end of the frame
        {"after the destruction", [] {}, {"d:F", "a:U", "c:U", "c:L", "d:L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Cleared after `before`, so the list holds only the calls of the frame itself.
        log.calls.clear();
        Step(frame);
        EXPECT_EQ(log.calls, c.calls);
    }
}

namespace {
// Runs a test's action in the middle of the Update walk, after noting its own call, so the
// action's effect on those before and after it can be seen.
struct Switcher : Logging {
    std::function<void()> during;
    void Update() override {
        Note("U");
        // Cases without an action leave this empty, and calling an empty std::function would
        // throw.
        if (during) during();
    }
};
// Stops its Update and switches its own object off in it, like a pooled effect that is done.
struct Finisher : Logging {
    void Update() override {
        Note("U");
        // Stopping and switching off are separate: SetActive(true) undoes the second but not the
        // first, which the last case checks.
        StopCalling(BASE_UPDATE);
        gameObject->SetActive(false);
    }
};
}  // namespace

// Pools switch objects off and on all the time: a behaviour keeps its turn while off, a walk calls one that
// a hook switched on ahead of it (not one behind), and a hook that stopped stays stopped after a rest.
TEST_F(HookWalkTest, BehavioursSwitchedOffAndOnKeepTheirTurnInTheWalks) {
    // The order of adding sets the roles: when the switcher acts, `p` has had its turn and `q` is
    // still to come.
    GameObject* p = Add<UpdateOnly>("p")->gameObject;
    Switcher* s = Add<Switcher>("s");
    GameObject* q = Add<UpdateOnly>("q")->gameObject;
    GameObject* f = Add<Finisher>("f")->gameObject;
    struct Case {
        const char* what;
        std::function<void()> before, during;
        std::vector<std::string> calls;
    };
    // State carries over between cases. The one that goes off and on in the walk leaves `p` off,
    // for instance, which is why the last case expects only `s` and `q`.
    const Case cases[] = {
        {"all on", [] {}, {}, {"p:U", "s:U", "q:U", "f:U"}},
        {"two off; the finisher is off by itself",
         [&] { p->SetActive(false), q->SetActive(false); },
         {},
         {"s:U"}},
        {"both switched on in the walk: only the one ahead is called",
         [] {},
         [&] { p->SetActive(true), q->SetActive(true); },
         {"s:U", "q:U"}},
        {"on in the other order, back in the order they were added",
         [&] { q->SetActive(false), p->SetActive(false), q->SetActive(true), p->SetActive(true); },
         {},
         {"p:U", "s:U", "q:U"}},
        {"off and on again in the walk",
         [] {},
         [&] { p->SetActive(false), q->SetActive(false), q->SetActive(true); },
         {"p:U", "s:U", "q:U"}},
        {"the finisher on again: it stopped, so it is not called",
         [&] { f->SetActive(true); },
         {},
         {"s:U", "q:U"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Replaced for every case, even by an empty action, or the previous case's switching would
        // run again.
        s->during = c.during;
        log.calls.clear();
        Step(Time::FIXED_DELTA_TIME);
        EXPECT_EQ(log.calls, c.calls);
    }
}
