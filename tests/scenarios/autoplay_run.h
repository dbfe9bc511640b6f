#pragma once
// One run played by the game's own autoplay archer from the menu's Play button to the results.
#include <set>

#include "autoplay/autoplay_archer.h"
#include "autoplay/run_observer.h"
#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_roster.h"
#include "harness.h"
#include "items/loot_manager.h"
#include "save/save_load_manager.h"

struct AutoplayRun {
    RunRecord record;
    /// Every enemy kind that stood on the field during the run.
    std::set<EnemyType> kindsSeen;
    /// The highest stage the run started.
    int highestStage = 1;
    int relicsTaken = 0;
    bool finished = false;
};

/// Where a run starts: `chapter` and `stage` of the progress record, by a player of `level` (0: as recorded).
/// `untilStage` > 0 keeps the archer standing (a scripted tour, not a test of balance) and stops there.
struct RunStart {
    int chapter = 1, stage = 1, level = 0, untilStage = 0;
};

/// Boots a fresh game with `seed`; `gearLevel` > 0 first equips an epic set of that level, as a player who
/// has looted for a while would wear. Then the archer plays one run at `skill` from `start`.
inline AutoplayRun PlayOneRun(float skill, int gearLevel, int seed = 1, RunStart start = {}) {
    AutoplayRun result;
    GameHarness g(1280, 720, seed);
    EXPECT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
    }));
    if (gearLevel > 0) {
        auto& items = SaveLoadManager::instance->playerItemData;
        for (ItemType type : {ItemType::BOW, ItemType::CLOAK, ItemType::HAT, ItemType::ARMBAND})
            items.EquipItem(LootManager::GetItem(gearLevel, type, ItemRarity::EPIC));
        SaveLoadManager::instance->SavePlayerItemData();
    }
    auto& progress = SaveLoadManager::instance->playerData;
    progress.currentChapter = start.chapter;
    progress.maxChapter = std::max(progress.maxChapter, start.chapter);
    progress.currentStage = start.stage;
    if (start.level > 0) progress.currentLevel = start.level;
    UIManager::instance->UpdateChapter(start.chapter);  // the chooser shows the record's chapter
    AutoplaySettings settings;
    settings.skill = skill;
    settings.seed = static_cast<uint64_t>(seed);
    AutoplayArcher archer(settings);
    RunObserver observer;
    std::optional<RunRecord> record;
    result.finished = g.RunUntil(
        [&] {
            observer.Step();
            record = observer.TakeFinished();
            if (record) return true;
            if (const RunState* run = RunState::Published()) {
                result.highestStage = std::max(result.highestStage, run->stage);
                for (Enemy* e : EnemyRoster::Current().LivingEnemies()) result.kindsSeen.insert(e->type);
                if (start.untilStage > 0) {
                    if (run->stage >= start.untilStage) return true;
                    if (PlayerManager::instance)
                        PlayerManager::instance->currentHp = PlayerManager::instance->maxHp;
                }
            }
            archer.Step(g->host());
            return false;
        },
        60 * 60);
    if (record) result.record = *record;
    result.relicsTaken = archer.relicsTaken;
    return result;
}
