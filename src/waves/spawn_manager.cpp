/*
 * Runs a stage as a budget: ordinary enemies keep entering until their deaths have used up the
 * stage's health total and the required elites have fallen. Awake subscribes to the roster and the
 * run state, Start warms the pools, and Initialize, 0.1 s later, kills the warm-up enemies and
 * loads the stage. From then on Update first asks StepCompletion whether the stage is over and
 * only then lets StepSpawn pick a kind. Spawn adds to enemyList and OnEnemyDead takes away from
 * it, so the list, currentHp and elitesKilled together decide when the next stage starts.
 */
#include "waves/spawn_manager.h"

#include <algorithm>

#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "platform/random.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "waves/spawn_pools.h"

using namespace platform;

namespace {
// Without a save manager the record counts as chapter 1, stage 1, so the director can run on its
// own.
int RecordChapter() {
    return SaveLoadManager::instance ? SaveLoadManager::instance->playerData.currentChapter : 1;
}
int RecordStage() {
    return SaveLoadManager::instance ? SaveLoadManager::instance->playerData.currentStage : 1;
}

template <typename T>
const T* PickUniform(const std::vector<const T*>& list) {
    if (list.empty()) return nullptr;
    // Relies on the integer Range leaving out its upper bound; an inclusive one could index one
    // past the end.
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

bool SpawnManager::StageTableRow(int s, StageRow& row) {
    if (s < 1 || s > 20) return false;
    // The limits are tested in ascending order, so the first match wins: stage 5 passes over the
    // first two tests and takes the `s <= 6` row, with 1 elite, 77 health, and locks of 2
    // (unavoidable) and 3 (flying).
    if (s <= 2)
        row = {0, 70, 3, 4};
    else if (s == 3)
        row = {1, 105, 2, 3};
    else if (s <= 6)
        row = {1, 77, 2, 3};
    else if (s == 7)
        row = {2, 80.5, 2, 2};
    else if (s <= 9)
        row = {2, 84, 2, 3};
    else if (s == 10)
        row = {2, 87.5, 1, 2};
    else if (s <= 13)
        row = {2, 91, 1, 2};
    else if (s == 14)
        row = {3, 94.5, 1, 2};
    else if (s <= 16)
        row = {3, 98, 1, 2};
    else if (s == 17)
        row = {4, 101.5, 0, 1};
    else if (s <= 19)
        row = {4, 105, 0, 1};
    else
        row = {1, 0, -1, -1};  // stage 20: the boss alone; the locks stay as they were
    return true;
}

void SpawnManager::Awake() {
    instance = this;
    nextSpawnTime = Time::time + 2.0f;
    if (spawnData.enemySpawnData.empty()) spawnData = SpawnData::Load();
    enemyList.reserve(32);
    // The run's other rooms see the live list and report deaths through the published roster, and call
    // for spawns and the boss's clean sweep through the published run state.
    if (EnemyRoster* roster = EnemyRoster::Published()) {
        wiredRoster = roster;
        // The roster holds the address of this member, not a copy, so OnDestroy has to take it
        // back before the vector goes.
        roster->enemies = &enemyList;
        deathSubscription = roster->onEnemyDied.Subscribe([this](Enemy* e) { OnEnemyDead(e); });
    }
    if (RunState* run = RunState::Published()) {
        wiredRun = run;
        summonSubscription = run->onSpawnRequested.Subscribe(
            [this](EnemyType type, bool isElite, bool ignoreBlock) { Spawn(type, isElite, ignoreBlock); });
        killAllSubscription = run->onKillAllRequested.Subscribe([this] { KillAll(); });
    }
}

void SpawnManager::Start() {
    // The warm-up needs the pools and the player, which the scene creates before the first frame.
    UpdateAvailableEnemies();
    if (!skipWarmUp) WarmUp();
    Invoke("Initialize", 0.1f, [this] { Initialize(); });
}

void SpawnManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The stage loop may have gone first, taking its run state and roster with it.
    if (wiredRoster && wiredRoster == EnemyRoster::Published()) {
        if (wiredRoster->enemies == &enemyList) wiredRoster->enemies = nullptr;
        wiredRoster->onEnemyDied.Unsubscribe(deathSubscription);
    }
    wiredRoster = nullptr;
    if (wiredRun && wiredRun == RunState::Published()) {
        wiredRun->onSpawnRequested.Unsubscribe(summonSubscription);
        wiredRun->onKillAllRequested.Unsubscribe(killAllSubscription);
    }
    wiredRun = nullptr;
    // Ragdolls hang under this object; a later scene must not find a dangling holder.
    if (SFRagdoll::holder == &transform()) SFRagdoll::holder = nullptr;
}

// The enemies made here enter enemyList through Spawn like real ones; Initialize's KillAll then
// kills them, and InitializeStage resets the budget, isEliteAlive and elitesKilled they may have
// touched.
void SpawnManager::WarmUp() {
    // One early instance of every unlocked kind, so the first real spawn of each costs no set-up.
    for (const EnemySpawnData* row : availableTrash)
        for (int k = 0; k < 3; ++k) Spawn(row->template_.type, false, false);
    // An elite asked for on the boss stage is the boss itself, which enters once, for real.
    if (RunState::Current().stage == stage_rules::MAXSTAGEPERCHAPTER) return;
    for (const EnemySpawnData* row : availableElite) Spawn(row->template_.type, true, false);
}

void SpawnManager::Initialize() {
    KillAll();
    InitializeStage();
}

void SpawnManager::KillAll() {
    // OnEnemyDead erases from enemyList, so the loop walks a copy that a death reported in the
    // middle of it cannot disturb.
    std::vector<Enemy*> copy = enemyList;
    for (Enemy* e : copy) {
        if (!e) continue;
        e->Die();
        e->DefaultRagdollDeath();
    }
    // This opens the gate in Update, which does nothing until the first KillAll has run.
    initialized = true;
}

void SpawnManager::InitializeStage() {
    int s = RunState::Current().stage;
    StageRow row{};
    if (StageTableRow(s, row)) {
        eliteCount = row.eliteCount;
        totalHp = row.totalHp;
        if (s != 20) {
            unavoidableLock = row.unavoidableLock;
            nonFlyingLock = row.nonFlyingLock;
        }
    }
    currentHp = totalHp;
    // Later chapters add one elite to the row just loaded: stage 7 asks for 2 in chapter 1 and 3
    // from chapter 2 on. Stage 20 keeps its single boss.
    if (RecordChapter() > 1 && s != 20) eliteCount += 1;
    UpdateAvailableEnemies(s);
    isEliteAlive = false;
    elitesKilled = 0;
    // Only the first stage starts with full locks; later stages carry on with the counters the
    // last spawns left.
    if (s <= 1) {
        unavoidableLockCounter = unavoidableLock;
        flyingLockCounter = nonFlyingLock;
    }
}

int SpawnManager::RecordStageNumber() {
    return RecordStage();
}

void SpawnManager::UpdateAvailableEnemies(int stage) {
    availableTrash.clear();
    availableElite.clear();
    // Chapter and stage become one comparable number: chapter 2, stage 5 gives 205, so a row
    // starting at "1.18" (118) is unlocked and one at "2.6" (206) is not. The lists keep pointers
    // into spawnData, which must not be resized while they are in use.
    int p = 100 * RecordChapter() + stage;
    for (const EnemySpawnData& row : spawnData.enemySpawnData) {
        if (row.IsBoss()) continue;
        int first = row.FirstSpawnPoint();
        if (first < 0 || p < first) continue;
        (row.IsElite() ? availableElite : availableTrash).push_back(&row);
    }
}

void SpawnManager::Update() {
    PlayerManager* player = PlayerManager::instance;
    if (!initialized || spawnBlocked) return;
    if (!player || player->isDead) return;
    const RunState& run = RunState::Current();
    if (run.isFinished || run.inStageTransition) return;
    // Completion is checked before the timer, so a cleared stage ends without waiting for the next
    // spawn time.
    if (StepCompletion()) return;
    if (Time::time <= nextSpawnTime) return;
    StepSpawn();
}

// True means "spawn nothing this frame", which covers both a finished stage and one still waiting
// for its last enemies.
bool SpawnManager::StepCompletion() {
    // Both halves are needed: stage 1 in chapter 1 has no elites and ends on the budget alone,
    // while stage 20 has a budget of 0 and ends on its one elite.
    if (!(currentHp <= 0 && elitesKilled >= eliteCount)) return false;
    if (!enemyList.empty()) return true;  // the last enemies, summoned ones too, must fall first
    RunState* run = RunState::Published();
    if (!run) return true;
    if (run->stage >= stage_rules::MAXSTAGEPERCHAPTER) {
        run->onChapterWon.Notify();
    } else {
        run->onStageCleared.Notify();
        // The stage number is read afresh from the run state, so it must have moved on by now, or
        // the same stage is set up again.
        InitializeStage();
    }
    return true;
}

void SpawnManager::StepSpawn() {
    int s = RunState::Current().stage;
    bool eliteSpawned = false;
    // Elites are spread evenly over the budget. With 80.5 health and 2 elites, the first is due at
    // 40.25 left and the second at 0. `elitesKilled < eliteCount` comes first and keeps the
    // division away from an eliteCount of 0.
    bool eliteDue = !isEliteAlive && elitesKilled < eliteCount &&
                    (s == 20 || currentHp <= totalHp - (totalHp / eliteCount) * (elitesKilled + 1));
    if (eliteDue) {
        const EnemySpawnData* pick = PickUniform(availableElite);
        if (!pick) return;  // nothing to offer: try again next frame
        Spawn(pick->template_.type, true, false);
        eliteSpawned = true;
    }
    // The boss stage has no ordinary enemies and leaves the timer alone, so a boss that could not
    // be placed is asked for again next frame.
    if (s == 20) return;
    if (!eliteSpawned) {
        std::vector<const EnemySpawnData*> list = availableTrash;
        auto without = [&list](auto&& excluded) {
            std::vector<const EnemySpawnData*> kept;
            for (const EnemySpawnData* r : list)
                if (!excluded(*r)) kept.push_back(r);
            list = std::move(kept);
        };
        if (flyingLockCounter > 0 && !list.empty())
            without([](const EnemySpawnData& r) { return r.template_.isFlying; });
        if (unavoidableLockCounter > 0 && !list.empty())
            without([](const EnemySpawnData& r) { return r.template_.isUnavoidable; });
        const EnemySpawnData* pick = PickUniform(list);
        if (!pick) return;
        Spawn(pick->template_.type, false, false);
    }
    // The drawn value is stretched by 1.5: waits run from 1.5 to 3.45 s normally and from 1.5 to 3
    // s while an elite lives.
    float r = isEliteAlive ? Random::Range(minSpawnCdDuringElite, maxSpawnCdDuringElite)
                           : Random::Range(minSpawnCd, maxSpawnCd);
    nextSpawnTime = Time::time + 1.5f * r;
}

Enemy* SpawnManager::Spawn(EnemyType type, bool isElite, bool ignoreBlock) {
    if (static_cast<int>(enemyList.size()) > MAX_UNIT_ON_SCREEN - 1) return nullptr;
    if (spawnBlocked && !ignoreBlock) return nullptr;
    Vector3 position = PlayerManager::instance ? PlayerManager::instance->transform().position() : Vector3{};
    position.x += 12.5f;
    // An elite asked for on stage 20, or a WARLOCK asked for anywhere, becomes the elite WARLOCK,
    // whatever kind was passed in.
    bool boss = (RunState::Current().stage == 20 && isElite) || type == EnemyType::WARLOCK;
    Enemy* enemy = boss ? TakeEnemyFromPool(EnemyType::WARLOCK, position, true)
                        : TakeEnemyFromPool(type, position, isElite);
    if (!enemy) return nullptr;
    if (enemy->isElite) isEliteAlive = true;
    // A flier refills the lock and another kind lowers it by one, so a lock of 3 means three
    // non-fliers before StepSpawn may pick a flier again. Elites and requested spawns move the
    // counters too.
    if (enemy->isFlying)
        flyingLockCounter = nonFlyingLock;
    else
        flyingLockCounter -= 1;
    if (enemy->isUnavoidable)
        unavoidableLockCounter = unavoidableLock;
    else
        unavoidableLockCounter -= 1;
    enemy->transform().SetParent(&transform(), true);
    enemyList.push_back(enemy);
    return enemy;
}

void SpawnManager::OnEnemyDead(Enemy* enemy) {
    // Only listed enemies count: the hidden warm-up witch, or a death reported twice, must not spend the
    // budget or count an elite.
    if (!enemy || std::find(enemyList.begin(), enemyList.end(), enemy) == enemyList.end()) return;
    // A zombie's death only takes it off the list; it neither spends health nor counts as an
    // elite.
    if (!enemy->isZombie) {
        if (enemy->isElite) {
            isEliteAlive = false;
            elitesKilled += 1;
        } else if (!isEliteAlive) {
            // Ordinary deaths are free while an elite lives. Otherwise the budget stops at 0: with
            // 5 left, an enemy of 14 health brings it to 0, not -9.
            currentHp = std::max(0.0, currentHp - enemy->maxHp);
        }
    }
    std::erase(enemyList, enemy);
}
