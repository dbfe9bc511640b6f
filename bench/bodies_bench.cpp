// A stage's bodies through the engine: 12 animated humanoids and 6 ragdolls falling with their blood,
// headless without drawing. Reports the cost of a frame and heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "combat/character_body.h"
#include "combat/custom_physics_manager.h"
#include "combat/ragdoll.h"
#include "core/language_manager.h"
#include "enemies/pool_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "save/save_load_manager.h"

using namespace platform;

namespace {

struct Walker : Character {};

void BM_FrameOf12RigsAnd6Ragdolls(benchmark::State& state) {
    Engine engine;
    std::vector<Walker*> walkers, fallen;
    SceneManager::Register("Bench", [&](Scene& s) {
        s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
        s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
        s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
        s.CreateObject("PoolManager")->AddComponent<PoolManager>();
        GameObject* ground = s.CreateObject("Ground");
        ground->AddComponentWith<Collider2D>([](Collider2D& c) {
            c.bodyDef.type = BodyType::Static;
            ShapeDef box = ShapeDef::Box({60, 2}, {0, -1});
            box.layer = 3;  // "Obstacle"
            c.shapes = {box};
        });
        for (int i = 0; i < 18; ++i) {
            GameObject* obj = s.CreateObject("Walker");
            // The row runs from x = -6 to 5.9 at i = 17.
            obj->transform.localPosition = {-6.0f + i * 0.7f, 0, 0};
            auto* w = CreateCharacter<Walker>(obj, {"Rigs/Humanoid", "Enemy"},
                                              [](Walker& c) { c.maxHp = c.currentHp = 50; });
            (i < 12 ? walkers : fallen).push_back(w);
        }
    });
    engine.scenes.LoadSceneAsync("Bench", LoadSceneMode::Single);
    // The scene callback fills both lists, so the load has to go through before the loops below
    // use them; over empty lists they would silently do nothing.
    engine.Frame(1 / 60.0f);
    for (auto* w : walkers) w->skeletonAnimation->state.SetAnimation("Walk", true);
    // Reuses the same six characters each round: the character and its ragdoll are restarted
    // before Die and ExplodeRagdoll, so the number of bodies in the scene stays fixed.
    auto topple = [&] {
        for (auto* f : fallen) {
            f->Restart();
            f->ragdoll->Restart();
            f->Die();
            f->ExplodeRagdoll(nullptr, {}, 0, {});
        }
    };
    // Half a second of walking, then a full second of falling, run before anything is counted, so
    // first-use allocations in those frames stay out of the result.
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.0f);
    topple();
    for (int i = 0; i < 60; ++i) engine.Frame(1 / 60.0f);
    size_t allocs = 0;
    long frames = 0, sinceTopple = 0;
    for (auto _ : state) {
        // The first repeat comes before measured frame 181, which is 60 warm-up plus 180 measured
        // frames, or 4 s, after the first fall. Later ones are 181 frames apart, about 3 s.
        if (++sinceTopple > 180) {  // ragdolls fade at 4 s: knock them down again, off the clock
            state.PauseTiming();
            topple();
            sinceTopple = 0;
            state.ResumeTiming();
        }
        // Read after any topple, so the allocations of restarting and exploding the ragdolls are
        // left out. The counter is shared by the whole process, so another thread allocating
        // during the frame would be included.
        size_t before = bench::AllocationCount();
        engine.Frame(1 / 60.0f);
        allocs += bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max(1L, frames);
}
BENCHMARK(BM_FrameOf12RigsAnd6Ragdolls)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
