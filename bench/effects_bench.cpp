// Per-frame cost of a busy stage's effects (6 blood emitters, 20 arrow trails, 2 lightning bolts and the
// cloak: step and mesh build) and the heap allocations they make per frame once warm (target: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "alloc_counter.h"
#include "platform/cloth_strip.h"
#include "platform/lightning.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/trail.h"

namespace {

using namespace platform;

// Drives blood, trails, bolts and a cloak through a scripted, repeating stage and gathers their
// geometry in one mesh. Each frame advances the clock, re-fires or moves the effects, steps them,
// and only then rebuilds the mesh from their new state. The benchmark runs this long enough to
// warm the buffers, then counts heap allocations across the timed frames alone.
struct Stage {
    std::vector<ParticleSystem> blood;
    std::vector<Trail> trails;
    std::vector<LightningBolt> bolts;
    ClothStrip cloak;
    Mesh mesh;
    float time = 0;
    int frame = 0;

    Stage() : cloak(ClothSettings{}) {
        // Seeded before any effect exists, so each repetition starts from the same random state.
        Random::InitState(1);
        for (int i = 0; i < 6; ++i) blood.emplace_back(particle_presets::Blood());
        const TrailSettings looks[] = {trail_presets::ArrowNormal(), trail_presets::Fire(),
                                       trail_presets::Frost(), trail_presets::FrostFire()};
        for (int i = 0; i < 20; ++i) trails.emplace_back(looks[i % 4]);
        bolts.resize(2);
    }

    void Frame(float dt) {
        time += dt;
        ++frame;
        // Blood: each emitter re-fires every half second, staggered, as hits land.
        for (size_t i = 0; i < blood.size(); ++i) {
            // Emitter 0 fires on frames 30 and 60, emitter 1 on 25 and 55, emitter 5 on 5 and 35.
            if ((frame + static_cast<int>(i) * 5) % 30 == 0) {
                blood[i].SetPosition({static_cast<float>(i), 1});
                blood[i].Play();
            }
            blood[i].Step(dt);
        }
        // Arrows in flight on looping arcs.
        for (size_t i = 0; i < trails.size(); ++i) {
            float t = std::fmod(time + i * 0.07f, 1.5f);
            // A time below one step means the arc has just wrapped. Clearing before the move keeps
            // the trail from stretching back from x near 8 to x near -4.
            if (t < dt) trails[i].Clear();
            trails[i].SetPosition({-4 + 8 * t, 1 + 4 * t - 3 * t * t + i * 0.1f});
            trails[i].Step(dt);
        }
        for (size_t i = 0; i < bolts.size(); ++i) {
            // Each bolt fires every 40 frames, half a cycle apart: bolt 1 on frame 20, bolt 0 on
            // frame 40.
            if ((frame + static_cast<int>(i) * 20) % 40 == 0) bolts[i].Fire({-3, 3}, {2, 0.5f});
            bolts[i].Step(dt);
        }
        float x = std::sin(time * 2) * 0.5f;
        // The top edge stays 0.6 wide while its centre swings between -0.5 and 0.5.
        cloak.SetTopEdge({x - 0.3f, 1.5f}, {x + 0.3f, 1.5f});
        cloak.Step(dt);

        // Cleared once, before all the builders, so the last frame's geometry does not pile up.
        mesh.Clear();
        for (const auto& b : blood) b.BuildMesh(mesh);
        for (const auto& t : trails) t.BuildMesh(mesh);
        for (const auto& b : bolts) b.BuildMesh(mesh);
        cloak.BuildMesh(mesh);
    }
};

void BM_EffectsFrame(benchmark::State& state) {
    Stage stage;
    const float dt = 1.0f / 60;
    // Ten seconds of stage time: 20 firings per emitter, 15 per bolt and at least six full arcs
    // per trail.
    for (int i = 0; i < 600; ++i) stage.Frame(dt);  // warm: every buffer at its working size
    long before = static_cast<long>(bench::AllocationCount());
    long frames = 0;
    for (auto _ : state) {
        stage.Frame(dt);
        benchmark::DoNotOptimize(stage.mesh.vertices.data());
        ++frames;
    }
    long allocations = static_cast<long>(bench::AllocationCount()) - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    // A snapshot of the last frame's mesh, not an average.
    state.counters["vertices"] = static_cast<double>(stage.mesh.vertices.size());
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
