/*
 * Follows one run at a time as a small state machine stepped after each frame. Step waits for an
 * unfinished run with a ready player and calls Begin, which stores the save's figures as a
 * baseline. It then gathers damage and stage until the run is finished, and holds that outcome
 * until the results panel is active. Finish takes the differences from the baseline and leaves the
 * record for TakeFinished.
 */
#include "autoplay/run_observer.h"

#include <cmath>

#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_roster.h"
#include "items/item.h"
#include "items/item_enums.h"
#include "platform/time.h"
#include "progression/relic_catalogue.h"
#include "save/save_load_manager.h"
#include "ui/game_over_manager.h"

using namespace platform;

namespace {

/// Experience as one running total, so that level-ups do not hide what a run earned.
double TotalXp(const PlayerData& d) {
    return d.currentLevel * PlayerData::XP_PER_LEVEL + d.currentXp;
}

/// The enemy a player would blame for a wound no striker named: the nearest living one.
const Enemy* Culprit(float playerX) {
    // Only the horizontal distance counts, and the result is null when no living, active enemy is
    // left.
    const Enemy* best = nullptr;
    float bestDistance = 1e9f;
    for (const Enemy* e : EnemyRoster::Current().LivingEnemies()) {
        if (!e || e->isDead || !e->gameObject->activeInHierarchy()) continue;
        float d = std::fabs(e->transform().position().x - playerX);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

}  // namespace

void RunObserver::Begin() {
    inRun = true;
    outcomeKnown = false;
    current = RunRecord{};
    startTime = Time::unscaledTime;
    // Minus one means no health has been read yet, so the first measured frame cannot report a
    // loss.
    lastHp = -1;
    // Wounds tallied before this run would otherwise be charged to it on the first measured frame.
    if (PlayerManager* player = PlayerManager::instance) player->woundsByKind.fill(0);
    itemsBefore.clear();
    if (auto* save = SaveLoadManager::instance) {
        const PlayerData& d = save->playerData;
        current.chapter = d.currentChapter;
        current.playerLevel = d.currentLevel;
        goldBefore = d.gold;
        xpBefore = TotalXp(d);
        shardsBefore = d.shards;
        int worn = 0;
        for (const auto& item : save->playerItemData.equippedItems)
            if (item) {
                current.gearLevel += item->level;
                worn++;
            }
        // gearLevel is a double, so the mean keeps its fraction: levels 3 and 4 give 3.5.
        if (worn) current.gearLevel /= worn;
        for (const auto& item : save->playerItemData.inventoryItems) itemsBefore.insert(item.get());
        // Worn items are noted too, so that one moved to the inventory during the run is not taken
        // for a reward.
        for (const auto& item : save->playerItemData.equippedItems)
            if (item) itemsBefore.insert(item.get());
    }
}

void RunObserver::Finish() {
    inRun = false;
    if (auto* save = SaveLoadManager::instance) {
        const PlayerData& d = save->playerData;
        current.gold = d.gold - goldBefore;
        current.experience = TotalXp(d) - xpBefore;
        current.shards = d.shards - shardsBefore;
        // Items are told apart by address, and the first inventory item absent at the start is the
        // one recorded.
        for (const auto& item : save->playerItemData.inventoryItems)
            if (item && !itemsBefore.count(item.get())) {
                current.itemRarity = std::string(ItemRarityName(item->itemRarity));
                current.itemType = std::string(ItemTypeName(item->itemType));
                current.itemLevel = item->level;
                break;
            }
    }
    finished = current;
}

void RunObserver::Step() {
    const RunState* run = RunState::Published();
    PlayerManager* player = PlayerManager::instance;
    if (!inRun) {
        // The check of isFinished keeps a run that is still published after its results from being
        // begun a second time.
        if (run && player && player->isReady && !run->isFinished) Begin();
        return;
    }
    if (run && player && !outcomeKnown) {
        current.stageReached = std::max(current.stageReached, run->stage);
        // Every striker names itself to the archer; what is left unnamed goes to the nearest enemy.
        double named = 0;
        for (size_t kind = 0; kind < player->woundsByKind.size(); ++kind) {
            current.damageTaken[kind] += player->woundsByKind[kind];
            named += player->woundsByKind[kind];
            // Clearing the tally as it is read makes each wound count once, however many frames
            // the run lasts.
            player->woundsByKind[kind] = 0;
        }
        if (named > 0 && player->lastWoundBy)
            current.causeOfDeath = std::string(EnemyTypeName(*player->lastWoundBy));
        // From 100 health to 70 with 20 named, 10 is left unnamed. Healing in the same frame
        // lowers the figure, and a result at or below zero is ignored.
        const double unnamed = lastHp >= 0 ? lastHp - player->currentHp - named : 0;
        if (unnamed > 1e-9) {
            if (const Enemy* e = Culprit(player->transform().position().x)) {
                current.damageTaken[static_cast<size_t>(e->type)] += unnamed;
                current.causeOfDeath = std::string(EnemyTypeName(e->type));
            }
        }
        lastHp = player->currentHp;
        if (run->isFinished) {
            outcomeKnown = true;
            current.won = !player->isDead;
            // The last wound was the final blow of a lost run.
            if (current.won) current.causeOfDeath.clear();
            current.time = Time::unscaledTime - startTime;
            // The list is indexed by relic and holds counts, so a relic taken twice is named
            // twice.
            for (size_t i = 0; i < player->relicList.size(); ++i)
                for (int n = 0; n < player->relicList[i]; ++n)
                    current.relicsTaken.emplace_back(RelicName(static_cast<Relic>(i)));
        }
    }
    // The results are on show once the rewards are in the save.
    auto* over = GameOverManager::instance;
    if (outcomeKnown && over && over->gameOverCanvasGroup &&
        over->gameOverCanvasGroup->gameObject->activeInHierarchy())
        Finish();
}

std::optional<RunRecord> RunObserver::TakeFinished() {
    auto r = std::move(finished);
    // Moving out of an optional leaves it engaged, so this reset is what makes the next call
    // return none.
    finished.reset();
    return r;
}
