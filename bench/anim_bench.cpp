// Per-frame cost of the animated crowd and of the ragdoll physics, with heap allocations per frame once
// warm (Box2D's own pooled allocator is not seen by the counter).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "alloc_counter.h"
#include "platform/animation_state.h"
#include "platform/log.h"
#include "platform/ragdoll_builder.h"

using namespace platform;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct Crowd {
    struct Actor {
        Skeleton skeleton;
        AnimationState state;
        Mesh mesh;
        int events = 0;
        Actor(std::shared_ptr<const SkeletonData> rig) : skeleton(rig), state(rig) {}
    };
    std::vector<std::unique_ptr<Actor>> actors;

    explicit Crowd(int count) {
        const char* rigs[] = {"Rigs/Humanoid", "Rigs/Defender", "Rigs/Giant"};
        const char* anims[] = {"Walk", "Attack", "Idle", "Walk"};
        std::shared_ptr<const SkeletonData> data[3];
        for (int i = 0; i < 3; ++i) data[i] = SkeletonData::Load(rigs[i]);
        for (int i = 0; i < count; ++i) {
            auto a = std::make_unique<Actor>(data[i % 3]);
            Actor* raw = a.get();
            a->state.onEvent = [raw](TrackEntry&, const EventKey&) { ++raw->events; };
            a->state.SetAnimation(anims[i % 4], true);
            a->state.Update(0.07f * static_cast<float>(i));  // out of step with each other
            actors.push_back(std::move(a));
        }
    }

    void Frame() {
        for (auto& a : actors) {
            a->state.Update(FRAME);
            a->state.Apply(a->skeleton);
            a->skeleton.UpdateWorldTransform();
            a->skeleton.BuildMesh(a->mesh);
        }
    }
};

struct RagdollYard {
    PhysicsWorld world{{0, -20}};
    std::shared_ptr<const SkeletonData> rig = SkeletonData::Load("Rigs/Humanoid");
    Skeleton pose{rig};
    std::vector<RagdollBodies> ragdolls;
    int steps = 0;

    explicit RagdollYard(int count) {
        BodyDef ground;
        ground.type = BodyType::Static;
        world.CreateBody(ground)->AddShape(ShapeDef::Box({60, 1}, {0, -0.5f}));
        ragdolls.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            BuildRagdoll(world, pose, Origin(i), 1, true, ragdolls[static_cast<size_t>(i)]);
    }
    static Vector2 Origin(int i) { return {1.5f * static_cast<float>(i), 1.0f}; }

    // Every two seconds the ragdolls are put back on their feet and knocked over again, so the bodies
    // keep moving instead of falling asleep.
    void Step() {
        if (++steps % 100 == 0) {
            for (size_t i = 0; i < ragdolls.size(); ++i) {
                PoseRagdoll(pose, Origin(static_cast<int>(i)), ragdolls[i]);
                ragdolls[i].bodies[1]->AddForce({-3, 2}, ForceMode::Impulse);
            }
        }
        world.Step();
    }
};

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(static_cast<long>(bench::AllocationCount()) - before) /
        static_cast<double>(state.iterations());
}

void BM_Animate12Humanoids(benchmark::State& state) {
    Crowd crowd(12);
    for (int i = 0; i < 300; ++i) crowd.Frame();  // warm: meshes reach their full capacity
    long before = static_cast<long>(bench::AllocationCount());
    for (auto _ : state) {
        crowd.Frame();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Animate12Humanoids);

void BM_Step6Ragdolls(benchmark::State& state) {
    RagdollYard yard(6);
    for (int i = 0; i < 300; ++i) yard.Step();
    long before = static_cast<long>(bench::AllocationCount());
    for (auto _ : state) {
        yard.Step();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Step6Ragdolls);

// One frame of a busy stage: the crowd animated plus one physics step with the ragdolls.
void BM_FrameCrowdAndRagdolls(benchmark::State& state) {
    Crowd crowd(12);
    RagdollYard yard(6);
    for (int i = 0; i < 300; ++i) crowd.Frame(), yard.Step();
    long before = static_cast<long>(bench::AllocationCount());
    for (auto _ : state) {
        crowd.Frame();
        yard.Step();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FrameCrowdAndRagdolls);

}  // namespace
