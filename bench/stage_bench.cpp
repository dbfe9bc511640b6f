// A busy stage of the real game, headless without drawing: a mixed field of 12 enemies of 12 kinds (the
// marksmen, casters and hoppers throwing their arrows, spears, fireballs, shuriken and bolts), 20 arrows
// in flight that land on the field and 4 ragdolls falling. Reports the median and 99th percentile of a
// frame and heap allocations per frame once the pools are warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/game_manager.h"
#include "bench_game.h"
#include "combat/arrow.h"
#include "combat/arrow_stats.h"
#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "enemies/pool_manager.h"
#include "enemies/warrior.h"
#include "flow/master_manager.h"
#include "frame_timer.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"
#include "waves/spawn_pools.h"

using namespace platform;

namespace {

void BM_BusyStageFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-stage";
    App app(bench::HeadlessOptions(dir, 7));
    bench::RunToMenu(app);
    bench::WaitForSoundClips(app);
    // Impact sounds overlap most when a whole volley lands at once; the emitters' pool grows to its working
    // size here rather than at a rare peak inside the timed frames.
    if (SoundManager* sound = SoundManager::instance) {
        std::vector<AudioSource*> emitters;
        for (int i = 0; i < 48; ++i) emitters.push_back(sound->TakeAudioSource());
        for (AudioSource* e : emitters) sound->ReturnAudioSource(e);
    }
    MasterManager::instance->LoadGame();
    app.RunUntil(
        [] {
            return GameManager::instance && GameManager::instance->stagesStarted > 0 &&
                   !GameManager::instance->inStageTransition;
        },
        30);
    SpawnManager::instance->spawnBlocked = true;
    SpawnManager::instance->KillAll();
    app.RunFor(0.5);
    PoolManager* pools = PoolManager::instance;
    PlayerManager* player = PlayerManager::instance;
    player->maxHp = player->currentHp = 1e9;  // the field must not end the run
    // The field: one of each of twelve kinds, spread over the archer's reach; none can die.
    const EnemyType kinds[] = {EnemyType::WARRIOR,  EnemyType::RANGER,    EnemyType::AMAZON,
                               EnemyType::WIZARD,   EnemyType::NINJA,     EnemyType::CLERIC,
                               EnemyType::LEAPER,   EnemyType::WITCH,     EnemyType::SPARTAN,
                               EnemyType::DEFENDER, EnemyType::BERSERKER, EnemyType::MONK};
    float px = player->transform().position().x;
    int k = 0;
    for (EnemyType type : kinds) {
        Enemy* e = TakeEnemyFromPool(type, {px + 3.0f + 0.55f * static_cast<float>(k++), 0, 0}, false);
        if (!e) continue;
        e->maxHp = e->currentHp = e->finalMaxHp = 1e9;
        SpawnManager::instance->enemyList.push_back(e);
    }
    std::vector<Warrior*> fallen;
    for (int i = 0; i < 4; ++i) {
        Warrior* w = pools->GetWarrior({px + 4.0f + i * 0.6f, 0, 0}, 0, false);
        w->maxHp = w->currentHp = w->finalMaxHp = 1e9;
        fallen.push_back(w);
    }
    // The volleys strike the field and the ground, so impacts (ignore lists, tweens, damage numbers) happen.
    uint32_t mask = Engine::Current().physics->Layers().GetMask({"Enemy", "Obstacle"});
    std::vector<Arrow*> arrows;
    auto volley = [&] {
        for (auto* a : arrows)
            if (!a->isDestroyed) pools->DestroyArrow(a);
        arrows.clear();
        for (int i = 0; i < 20; ++i) {
            Arrow* a = pools->GetArrow(player, {px + 0.5f, 1.2f + i * 0.05f, 0}, 0, nullptr);
            ArrowStats stats(10, 0, 1, 1, 0, 0, 0, 0);
            a->Initialize(9 + i * 0.2f, 180 + 30 + i * 1.0f, mask, player, stats, false);  // land in ~1 s
            arrows.push_back(a);
        }
    };
    auto topple = [&] {
        for (auto* f : fallen) {
            if (f->ragdoll) {
                f->ragdoll->Restart();
                f->Restart();
                f->gameObject->SetActive(true);
            }
            f->ExplodeRagdoll(nullptr, {}, 0, {});
        }
    };
    // Strikes, casts and fades keep many timed calls waiting at once; the engine's store of them grows to
    // well past that peak here, and the calls run out at once, leaving their slots free for reuse.
    for (int i = 0; i < 128; ++i) pools->Invoke("warm", 0, [] {});
    app.Frame();
    // Warm up for a minute of play, renewing the field as the timed loop does and letting every volley land,
    // so every pool and list has reached its working size before the clock starts.
    constexpr int RENEW_FRAMES = 150;  // volleys land within ~1.5 s; ragdolls fade at 4 s
    for (int i = 0; i < 3600; ++i) {
        if (i % RENEW_FRAMES == 0) {
            volley();
            topple();
        }
        app.Frame();
    }
    bench::FrameTimer timer(1 << 16);
    long since = 0;
    for (auto _ : state) {
        if (++since > RENEW_FRAMES) {  // renewed off the clock, after the last volley has landed
            state.PauseTiming();
            volley();
            topple();
            since = 0;
            state.ResumeTiming();
        }
        timer.Time([&] { app.Frame(); });
    }
    timer.Report(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BusyStageFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
