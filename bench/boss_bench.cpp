// The boss fight of the real game, headless without drawing: the Warlock of chapter 3 running its whole
// move set (missile volleys, orb rituals, summoned wizards, the laser, shadow strikes) at an archer who
// does not fall and who breaks each shield a couple of seconds into its spell. Reports the median and 99th
// percentile of a frame, heap allocations per frame once a minute of the fight has warmed the pools, and the
// frames spent in each move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

#include "app/app.h"
#include "app/game_manager.h"
#include "bench_game.h"
#include "combat/player_manager.h"
#include "enemies/warlock.h"
#include "enemies/wizard.h"
#include "flow/master_manager.h"
#include "frame_timer.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

namespace {

Warlock* FindWarlock() {
    if (!SpawnManager::instance) return nullptr;
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (auto* w = dynamic_cast<Warlock*>(e)) return w;
    return nullptr;
}

void BM_BossFightFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "quiver-bench-boss";
    App app(bench::HeadlessOptions(dir, 7));
    bench::RunToMenu(app);
    // The sounds render on a worker thread at start-up; its allocations must not count as the fight's.
    bench::WaitForSoundClips(app);
    auto& record = SaveLoadManager::instance->playerData;
    record.currentChapter = record.maxChapter = 3;
    record.currentStage = 20;
    MasterManager::instance->LoadGame();
    app.RunUntil([] { return FindWarlock() != nullptr; }, 30);
    Warlock* boss = FindWarlock();
    PlayerManager* player = PlayerManager::instance;
    if (!boss || !player) {
        state.SkipWithError("the boss stage did not start");
        return;
    }
    player->maxHp = player->currentHp = 1e12;  // the fight must not end the run
    // The boss keeps its own health, so its shields are the size a player meets. A steady archer breaks
    // each shield a couple of seconds into the spell it guards (the laser would otherwise burn for ever),
    // and the boss is healed after each break, so the fight cycles through every move without ending.
    const double bossHp = boss->finalMaxHp > 0 ? boss->finalMaxHp : boss->currentHp;
    Warlock::State lastState = boss->currentState;
    float enteredAt = platform::Time::Now(), lastCull = enteredAt;
    auto breakShields = [&] {
        if (boss->currentState != lastState) {
            lastState = boss->currentState;
            enteredAt = platform::Time::Now();
        }
        const bool guarded = boss->currentState == Warlock::State::LASER ||
                             (boss->currentState == Warlock::State::DARKORBS && boss->attackStage == 0);
        if (guarded && boss->shieldAmount > 0 && platform::Time::Now() - enteredAt > 2.5f) {
            boss->GotHit(boss->shieldAmount + 1, DamageType::NORMAL, false, platform::Color(0, 0, 0, 0));
            boss->currentHp = bossHp;
            boss->UpdateBars();
        }
        if (player->currentHp < 1e11) player->currentHp = 1e12;
        // The archer shoots down the summoned wizards every few seconds, as a player must: left alive they
        // would pile up without end and the pools would grow with them.
        if (platform::Time::Now() - lastCull > 3.0f) {
            lastCull = platform::Time::Now();
            std::array<Enemy*, 64> wizards{};
            size_t count = 0;
            for (Enemy* e : SpawnManager::instance->enemyList)
                if (count < wizards.size() && dynamic_cast<Wizard*>(e) && e->currentHp > 0)
                    wizards[count++] = e;
            // Killed as an arrow kills: the hit, then the fall apart that hands the body back to its pool.
            for (size_t i = 0; i < count; ++i) {
                wizards[i]->GotHit(wizards[i]->currentHp + 1, DamageType::NORMAL, false,
                                   platform::Color(0, 0, 0, 0));
                if (wizards[i]->isDead) wizards[i]->DefaultRagdollDeath();
            }
        }
    };
    int seen[8] = {};
    for (int i = 0; i < 3600; ++i) {
        app.Frame();
        breakShields();
    }
    bench::FrameTimer timer(1 << 16);
    for (auto _ : state) {
        timer.Time([&] { app.Frame(); });
        breakShields();
        seen[static_cast<int>(boss->currentState) & 7] += 1;
    }
    timer.Report(state);
    // Frames spent in each move: a fight stuck in one shows as zeros elsewhere.
    state.counters["f_missiles"] = seen[static_cast<int>(Warlock::State::MAGICMISSILE)];
    state.counters["f_orbs"] = seen[static_cast<int>(Warlock::State::DARKORBS)];
    state.counters["f_summons"] = seen[static_cast<int>(Warlock::State::SPAWNWIZARD)];
    state.counters["f_laser"] = seen[static_cast<int>(Warlock::State::LASER)];
    state.counters["f_shadow"] = seen[static_cast<int>(Warlock::State::SHADOWSTRIKE)];
    state.counters["f_idle"] = seen[static_cast<int>(Warlock::State::IDLE)];
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
