#pragma once
// The spawn director: fills each stage with enemies from a budget of ordinary enemy health plus a number
// of elites, and decides when the stage is cleared. Owns the live list of enemies and is the parent of
// every spawned enemy and of the ragdolls.
#include <vector>

#include "core/run_state.h"
#include "enemies/enemy_roster.h"
#include "platform/behaviour.h"
#include "waves/spawn_data.h"

class Enemy;

class SpawnManager : public platform::Behaviour {
  public:
    static constexpr float minSpawnCd = 1.0f, maxSpawnCd = 2.3f;
    static constexpr float minSpawnCdDuringElite = 1.0f, maxSpawnCdDuringElite = 2.0f;
    static constexpr int MAX_UNIT_ON_SCREEN = 12;

    static inline SpawnManager* instance = nullptr;

    /// The live enemies: every enemy spawned or summoned and not yet dead.
    std::vector<Enemy*> enemyList;
    /// Ordinary and elite kinds unlocked now (rows of the spawn table).
    std::vector<const EnemySpawnData*> availableTrash;
    std::vector<const EnemySpawnData*> availableElite;
    /// Editor-set: nothing spawns except forced requests.
    bool spawnBlocked = false;
    int unavoidableLock = 0;
    int nonFlyingLock = 0;
    int eliteCount = 0;
    double totalHp = 0;
    double currentHp = 0;
    bool isEliteAlive = false;
    int elitesKilled = 0;
    /// Game time of the next spawn attempt, in seconds.
    float nextSpawnTime = 0;
    int unavoidableLockCounter = 0;
    int flyingLockCounter = 0;
    /// Editor-set spawn table; loaded from "SpawnData" when left empty.
    SpawnData spawnData;
    /// Set once the opening warm-up is over; nothing spawns before.
    bool initialized = false;
    /// Editor-set: skip the opening warm-up of every unlocked kind (tests that count spawns).
    bool skipWarmUp = false;

    /// Places one enemy 12.5 units right of the player; null when refused (full field, or blocked and
    /// not `ignoreBlock`) or when the kind has no pool.
    Enemy* Spawn(EnemyType type, bool isElite, bool ignoreBlock);
    /// Death bookkeeping: spends the budget or counts an elite, and drops the enemy from the list.
    void OnEnemyDead(Enemy* enemy);
    /// Kills every live enemy into its ragdoll; marks the warm-up over.
    void KillAll();
    /// Loads the stage table row of GameManager's stage.
    void InitializeStage();
    /// Rebuilds the unlocked lists from the progress record's chapter and `stage`: the stage being set up,
    /// which the record only catches up with once its title has gone.
    void UpdateAvailableEnemies(int stage);
    /// The same at the record's own stage (the one a run starts or resumes at).
    void UpdateAvailableEnemies() { UpdateAvailableEnemies(RecordStageNumber()); }
    static int RecordStageNumber();
    /// KillAll, then InitializeStage (scheduled 0.1 s after creation).
    void Initialize();

    /// One row of the stage table.
    struct StageRow {
        int eliteCount;
        double totalHp;
        int unavoidableLock;
        int nonFlyingLock;
    };
    /// The row of stage `s` (1..20; stage 20's locks are not part of its row), false outside 1..20.
    static bool StageTableRow(int s, StageRow& row);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The run state and the roster this director wired itself into, and its subscriptions there.
    RunState* wiredRun = nullptr;
    EnemyRoster* wiredRoster = nullptr;
    int deathSubscription = 0;
    int summonSubscription = 0;
    int killAllSubscription = 0;
    bool warmedUp = false;
    void WarmUp();
    bool StepCompletion();
    void StepSpawn();
};
