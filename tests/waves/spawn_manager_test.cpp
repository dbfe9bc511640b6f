/*
 * Checks the spawn director from two sides. The SpawnTable tests read the stage rows and the JSON
 * spawn table without a scene, comparing results with written-out numbers. The SpawnStage tests
 * build a scene with pools, player, saved record and director, then set the director's public
 * state (budget, timer, block flag, lock counters) and play frames to see what enters or leaves
 * the field. Such a test sets chapter, stage and warmUp first, calls Boot, and only then moves to
 * another stage with AtStage.
 */
#include "waves/spawn_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "app/game_manager.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_body.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "enemies/pool_manager.h"
#include "items/player_stats.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "support/frame_stepper.h"

using namespace platform;

namespace {

// A stage with real pools, the real archer and the spawn director, at `chapter`/`stage` of the record.
struct SpawnStage : ::testing::Test, FrameStepper {
    // Constructed after the FrameStepper base. The lambda below only keeps `this`, so the engine
    // is first used when a frame is played.
    Engine engine;
    SpawnStage() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    // Null until the scene builder in Boot has run; the fixture never deletes it.
    SpawnManager* spawner = nullptr;
    // Copied into the saved record while the scene is built. After Boot, changing them does
    // nothing; write to the record or call AtStage instead.
    int chapter = 1, stage = 1;
    bool warmUp = false;

    // PlayerStats is static and outlives the fixture, so each test raises the health before its
    // body and TearDown puts the stats back for whichever test runs next.
    void SetUp() override { PlayerStats::maxHp = 100000; }
    void TearDown() override { PlayerStats::Reset(); }
    // Registers the scene, loads it and plays one frame, by which time the builder must have
    // filled in `spawner`. It then runs past the opening and silences GameManager, leaving the
    // test in charge of what happens next.
    void Boot() {
        SceneManager::Register("SpawnStage", [this](Scene& s) {
            s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
            auto* save = s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            save->playerData.currentChapter = chapter;
            save->playerData.currentStage = stage;
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            RegisterEnemyTemplates(*s.CreateObject("PoolManager")->AddComponent<PoolManager>());
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            BuildPlayer(s);
            spawner = s.CreateObject("SpawnManager")->AddComponentWith<SpawnManager>([this](SpawnManager& m) {
                m.skipWarmUp = !warmUp;
            });
        });
        engine.scenes.LoadSceneAsync("SpawnStage", LoadSceneMode::Single);
        Step();
        ASSERT_NE(spawner, nullptr);
        RunFor(0.15f);  // past the opening KillAll
        // Timers and coroutines started during the opening would otherwise fire in the middle of a
        // test's own frames. The transition flag is then lowered by hand.
        GameManager::instance->CancelInvoke();
        GameManager::instance->StopAllCoroutines();
        GameManager::instance->inStageTransition = false;
    }
    // Moves GameManager to stage `s` and has the director set itself up again. The saved record is
    // untouched, so a test that depends on its chapter or stage writes those first.
    void AtStage(int s) {
        GameManager::instance->stage = s;
        spawner->InitializeStage();
    }
    int Elites() {
        int n = 0;
        for (Enemy* e : spawner->enemyList) n += e->isElite;
        return n;
    }
    // Collected into a set, so a kind with several rows counts once and a whole list can be
    // compared with the kinds expected.
    std::set<EnemyType> Kinds(const std::vector<const EnemySpawnData*>& rows) {
        std::set<EnemyType> out;
        for (auto* r : rows) out.insert(r->template_.type);
        return out;
    }
};

}  // namespace

// The stages sit on both sides of each change in elite count: 2 and 3, 6 and 7, 13 and 14, 16 and
// 17. Exact comparison of the health is fine because each value is a whole or a half, which a
// double holds exactly.
TEST(SpawnTable, StageRowsMatchTheDesignTable) {
    struct Case {
        int stage, elites;
        double hp;
        int unavoidable, flying;
    };
    for (Case c :
         {Case{1, 0, 70, 3, 4}, Case{2, 0, 70, 3, 4}, Case{3, 1, 105, 2, 3}, Case{6, 1, 77, 2, 3},
          Case{7, 2, 80.5, 2, 2}, Case{9, 2, 84, 2, 3}, Case{10, 2, 87.5, 1, 2}, Case{13, 2, 91, 1, 2},
          Case{14, 3, 94.5, 1, 2}, Case{16, 3, 98, 1, 2}, Case{17, 4, 101.5, 0, 1}, Case{19, 4, 105, 0, 1}}) {
        SpawnManager::StageRow row{};
        ASSERT_TRUE(SpawnManager::StageTableRow(c.stage, row)) << c.stage;
        EXPECT_EQ(row.eliteCount, c.elites) << c.stage;
        EXPECT_EQ(row.totalHp, c.hp) << c.stage;
        EXPECT_EQ(row.unavoidableLock, c.unavoidable) << c.stage;
        EXPECT_EQ(row.nonFlyingLock, c.flying) << c.stage;
    }
    // 0 and 21 lie just outside the stages 1 to 20 and must be refused.
    SpawnManager::StageRow row{};
    EXPECT_FALSE(SpawnManager::StageTableRow(0, row));
    EXPECT_FALSE(SpawnManager::StageTableRow(21, row));
}

TEST(SpawnTable, TheAuthoredTableKeepsEveryStagePlayable) {
    Engine engine;
    SpawnData data = SpawnData::Load();
    ASSERT_FALSE(data.enemySpawnData.empty());
    // The lists follow the record's last cleared stage, and stage 3 (the first with an elite) may follow a
    // cleared stage 1: an elite kind must be there from 1.1 already.
    bool plainFrom11 = false, eliteFrom11 = false;
    for (const EnemySpawnData& r : data.enemySpawnData) {
        // A point is chapter * 100 + stage, and -1 for text that cannot be used, so this also
        // proves that each row's text was readable and names 1.1 (101) or later.
        EXPECT_GT(r.FirstSpawnPoint(), 100);
        // The lock counters keep flying and unavoidable kinds out of ordinary picks for a while. A
        // row with neither trait must therefore exist from the first stage, or a pick could find
        // nothing.
        if (!r.IsElite() && !r.IsBoss() && r.FirstSpawnPoint() <= 101 && !r.template_.isFlying &&
            !r.template_.isUnavoidable)
            plainFrom11 = true;
        if (r.IsElite() && r.FirstSpawnPoint() <= 101) eliteFrom11 = true;
    }
    EXPECT_TRUE(plainFrom11);
    EXPECT_TRUE(eliteFrom11);
}

// Six entries go in and two come out. An unknown kind, a stage written "1-5", an unknown
// difficulty and a bare 42 each cost only their own row. The numeric row survives: 13 reads as
// WITCH, 1 as elite, and "yes", not being a boolean, leaves isFlying false.
TEST(SpawnTable, BadRowsAreSkippedAndTheRestLoads) {
    Engine engine;
    std::string dir = Resources::Root();
    // Load takes a resource name, not a path, so the broken table has to lie among the real
    // resources for a moment.
    std::string path = Resources::FilePath("SpawnDataBroken", ".json");
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"enemySpawnData": [
            {"type": "WARRIOR", "firstSpawnString": "1.1", "difficultyType": "NORMAL"},
            {"type": "DRAGON", "firstSpawnString": "1.1", "difficultyType": "NORMAL"},
            {"type": "MONK", "firstSpawnString": "1-5", "difficultyType": "NORMAL"},
            {"type": "MONK", "firstSpawnString": "1.5", "difficultyType": "HUGE"},
            {"type": 13, "firstSpawnString": "2.3", "difficultyType": 1, "template": {"isFlying": "yes"}},
            42
        ]})",
                   f);
        std::fclose(f);
    }
    SpawnData data = SpawnData::Load("SpawnDataBroken");
    // Removed before the first check on the data, since a failing ASSERT would leave the test and
    // the file behind.
    std::remove(path.c_str());
    ASSERT_EQ(data.enemySpawnData.size(), 2u);
    EXPECT_EQ(data.enemySpawnData[1].template_.type, EnemyType::WITCH);
    EXPECT_TRUE(data.enemySpawnData[1].IsElite());
    EXPECT_FALSE(data.enemySpawnData[1].template_.isFlying);
    EXPECT_EQ(data.enemySpawnData[1].FirstSpawnPoint(), 203);
    EXPECT_TRUE(SpawnData::Load("NoSuchTable").enemySpawnData.empty());
}

// Chapter 1000 and stage 20 are the highest accepted: "1000.20" gives 1000 * 100 + 20 = 100020,
// while "1001.1" and "1.21" give -1. The long numbers guard the arithmetic: 1789921712 fits a
// 32-bit int but not once multiplied by 100, and 99999999999 does not fit at all. "0.0" is valid
// and gives 0.
TEST(SpawnTable, AFirstSpawnPointIsAChapterAndAStageTheGameCanReach) {
    const std::pair<const char*, int> cases[] = {
        {"1.1", 101},   {"2.3", 203},          {"1000.20", 100020}, {"0.0", 0},
        {"1001.1", -1}, {"1.21", -1},          {"-1.5", -1},        {"1789921712.8", -1},
        {"1.-2", -1},   {"99999999999.1", -1}, {"1.", -1},          {"", -1},
    };
    for (const auto& [text, point] : cases) {
        EnemySpawnData row;
        row.firstSpawnString = text;
        EXPECT_EQ(row.FirstSpawnPoint(), point) << text;
    }
}

// With n elites, the k-th (from 0) is due at totalHp * (n - 1 - k) / n. Stage 8 has 84 and two
// elites, so 42 and 0. Stage 17 has 101.5 and four in the table, plus one for a chapter after the
// first: five, 20.3 apart, from 81.2 down to 0.
TEST_F(SpawnStage, ElitesAreDueAtEvenlySpacedBudgetThresholds) {
    Boot();
    struct Case {
        int chapter, stage;
        std::vector<double> thresholds;
    };
    for (const Case& c :
         {Case{1, 1, {}}, Case{2, 1, {0}}, Case{1, 8, {42, 0}}, Case{3, 17, {81.2, 60.9, 40.6, 20.3, 0}}}) {
        // The elite count depends on the recorded chapter, so the record must be written before
        // AtStage sets the stage up.
        SaveLoadManager::instance->playerData.currentChapter = c.chapter;
        SaveLoadManager::instance->playerData.currentStage = c.stage;
        AtStage(c.stage);
        ASSERT_EQ(spawner->eliteCount, static_cast<int>(c.thresholds.size())) << c.chapter << "." << c.stage;
        for (size_t k = 0; k < c.thresholds.size(); ++k) {
            // A block left from the round before would hold back the timed spawns this round
            // relies on.
            spawner->spawnBlocked = false;
            // Just above the threshold nothing elite comes; at it, the k-th elite enters.
            spawner->currentHp = c.thresholds[k] + 0.05;
            // A time already past makes the next spawn due on the very next frame.
            spawner->nextSpawnTime = 0;
            Step();
            EXPECT_EQ(Elites(), 0) << c.stage << " elite " << k;
            spawner->currentHp = c.thresholds[k] - 1e-9;  // the decimals are rounded in the table
            spawner->nextSpawnTime = 0;
            Step();
            ASSERT_EQ(Elites(), 1) << c.stage << " elite " << k;
            // Die takes the enemy out of enemyList, so both loops walk a copy; walking the list
            // itself would use iterators that the removal has made invalid.
            for (Enemy* e : std::vector<Enemy*>(spawner->enemyList))
                if (e->isElite) e->Die();
            EXPECT_EQ(spawner->elitesKilled, static_cast<int>(k + 1));
            for (Enemy* e : std::vector<Enemy*>(spawner->enemyList)) e->Die();
        }
    }
}

TEST_F(SpawnStage, TheFieldNeverGrowsPastTwelveThroughSpawn) {
    Boot();
    int placed = 0;
    // The third argument forces the request past a block, but not past the cap: of 15 requests,
    // the last three return null.
    for (int i = 0; i < 15; ++i) placed += spawner->Spawn(EnemyType::WARRIOR, false, true) != nullptr;
    EXPECT_EQ(placed, 12);
    EXPECT_EQ(spawner->enemyList.size(), 12u);
    // The timer still renews while the field is full.
    spawner->nextSpawnTime = 0;
    Step();
    EXPECT_GT(spawner->nextSpawnTime, Time::time + 1.4);
    EXPECT_EQ(spawner->enemyList.size(), 12u);
    // Blocked: only forced requests pass.
    spawner->enemyList.back()->Die();
    // The death has left 11 of 12 places taken, so the refusal below can come only from the block
    // and not from a full field.
    spawner->spawnBlocked = true;
    EXPECT_EQ(spawner->Spawn(EnemyType::WARRIOR, false, false), nullptr);
    EXPECT_NE(spawner->Spawn(EnemyType::WARRIOR, false, true), nullptr);
}

// The budget starts at 105. The first warrior dies beside a living elite and costs nothing, the
// elite's own death only raises elitesKilled, the second warrior then takes off its maxHp, and the
// zombie takes nothing.
TEST_F(SpawnStage, KillsSpendTheBudgetOnlyWhileNoEliteIsUpAndNeverForZombiesOrStrangers) {
    Boot();
    AtStage(3);
    spawner->spawnBlocked = true;
    Enemy* a = spawner->Spawn(EnemyType::WARRIOR, false, true);
    Enemy* b = spawner->Spawn(EnemyType::WARRIOR, false, true);
    Enemy* elite = spawner->Spawn(EnemyType::BERSERKER, true, true);
    Enemy* zombie = spawner->Spawn(EnemyType::ZOMBIE, false, true);
    ASSERT_TRUE(a && b && elite && zombie);
    EXPECT_TRUE(spawner->isEliteAlive);
    a->Die();
    EXPECT_EQ(spawner->currentHp, 105);
    elite->Die();
    EXPECT_FALSE(spawner->isEliteAlive);
    EXPECT_EQ(spawner->elitesKilled, 1);
    b->Die();
    EXPECT_EQ(spawner->currentHp, 105 - b->maxHp);
    double left = spawner->currentHp;
    zombie->Die();
    EXPECT_EQ(spawner->currentHp, left);
    EXPECT_EQ(spawner->elitesKilled, 1);
    EXPECT_TRUE(spawner->enemyList.empty());
    // An enemy the director never listed (the hidden warm-up witch) changes nothing.
    spawner->OnEnemyDead(a);
    EXPECT_EQ(spawner->currentHp, left);
}

TEST_F(SpawnStage, AClearedStageWaitsForTheFieldThenAdvances) {
    Boot();
    AtStage(2);
    // Equal health at the start and now makes the stage count as unhurt, which is why 2 is
    // followed by 4 and not 3.
    GameManager::instance->hpAtStageStart = PlayerManager::instance->currentHp;
    Enemy* last = spawner->Spawn(EnemyType::WARRIOR, false, true);
    ASSERT_NE(last, nullptr);
    // A spent budget is only half of the condition; the stage must also wait until the field is
    // empty.
    spawner->currentHp = 0;
    Step();
    EXPECT_EQ(GameManager::instance->stage, 2);  // one enemy still stands
    last->Die();
    Step();
    // No health lost: stage 4, and the new stage's row is loaded.
    EXPECT_EQ(GameManager::instance->stage, 4);
    EXPECT_EQ(spawner->totalHp, 77);
    EXPECT_EQ(spawner->currentHp, 77);
    EXPECT_EQ(spawner->eliteCount, 1);
}

TEST_F(SpawnStage, KindsUnlockFromTheRecordedStage) {
    Boot();
    // Writes the record and rebuilds the lists directly, without setting up a stage, then tells
    // whether monks are among the ordinary kinds.
    auto monkAt = [&](int c, int s) {
        SaveLoadManager::instance->playerData.currentChapter = c;
        SaveLoadManager::instance->playerData.currentStage = s;
        spawner->UpdateAvailableEnemies();
        return Kinds(spawner->availableTrash).count(EnemyType::MONK) == 1;
    };
    // Monks join ordinary spawns at 1.6.
    EXPECT_FALSE(monkAt(1, 5));
    EXPECT_TRUE(monkAt(1, 6));
    // The chapter weighs more than the stage: 2.1 is point 201, past the monks' 106, although its
    // stage number is lower.
    EXPECT_TRUE(monkAt(2, 1));
    EXPECT_EQ(Kinds(spawner->availableTrash).count(EnemyType::ZOMBIE), 1u);
    // Called only to rebuild the lists for 1.1; the answer is not needed.
    monkAt(1, 1);
    EXPECT_EQ(Kinds(spawner->availableTrash), std::set<EnemyType>{EnemyType::WARRIOR});
    EXPECT_EQ(Kinds(spawner->availableElite), std::set<EnemyType>{EnemyType::WARRIOR});
}

TEST_F(SpawnStage, KindsUnlockAtTheStageBeingSetUpThoughTheRecordStillHoldsTheLastOne) {
    Boot();
    SaveLoadManager::instance->playerData.currentStage = 5;
    AtStage(6);  // monks come in at 1.6
    EXPECT_EQ(Kinds(spawner->availableTrash).count(EnemyType::MONK), 1u);
    SaveLoadManager::instance->playerData.currentStage = 6;
    // The other direction: a record ahead of the stage being set up must not let monks in early.
    AtStage(5);
    EXPECT_EQ(Kinds(spawner->availableTrash).count(EnemyType::MONK), 0u);
}

TEST_F(SpawnStage, AFlyingKindIsKeptOutOfOrdinaryPicksForTheLockSpacing) {
    chapter = 2;
    Boot();
    AtStage(1);
    EXPECT_EQ(spawner->flyingLockCounter, 4);
    // Both counters start the stage locked, so they are cleared to make the witch's effect
    // visible. Being flying and unavoidable, she sets them to the row's 4 and 3, even though the
    // request was forced.
    spawner->flyingLockCounter = 0;
    spawner->unavoidableLockCounter = 0;
    ASSERT_NE(spawner->Spawn(EnemyType::WITCH, false, true), nullptr);
    EXPECT_EQ(spawner->flyingLockCounter, 4);
    EXPECT_EQ(spawner->unavoidableLockCounter, 3);
    // A fixed seed makes the picks the same on each run.
    Random::InitState(3);
    int witches = 0;
    // Each ordinary spawn lowers the flying counter by one, so four of them take it from 4 to 0
    // with no witch among them.
    for (int i = 0; i < 4; ++i) {
        spawner->nextSpawnTime = 0;
        // The one elite of stage 2.1 is due at 0, so a full budget keeps it away and leaves an
        // ordinary pick.
        spawner->currentHp = spawner->totalHp;  // no elite due
        Step();
        witches += spawner->enemyList.back()->type == EnemyType::WITCH;
    }
    EXPECT_EQ(witches, 0);
    EXPECT_EQ(spawner->flyingLockCounter, 0);
}

TEST_F(SpawnStage, TheOpeningWarmUpLeavesAPooledInstanceOfEveryUnlockedKind) {
    chapter = 1;
    stage = 4;
    warmUp = true;
    Boot();
    // The warm-up already fits into Boot's short run: its enemies have left the list, though their
    // bodies go back to the pools only later.
    EXPECT_TRUE(spawner->initialized);
    EXPECT_TRUE(spawner->enemyList.empty());
    EXPECT_EQ(spawner->currentHp, spawner->totalHp);  // warm-up deaths are not the stage's kills
    RunFor(4.5f);                                     // the ragdolls hand them back
    PoolManager* pools = PoolManager::instance;
    EXPECT_GE(pools->hammerPool.Count(), 3u);
    EXPECT_GE(pools->berserkerPool.Count(), 3u);
    EXPECT_GE(pools->spartanPool.Count(), 3u);
}

TEST_F(SpawnStage, StageTwentyBringsOneBossAndNothingElseThenWinsOnceTheFieldIsClear) {
    chapter = 2;
    stage = 19;
    Boot();
    AtStage(20);
    EXPECT_EQ(spawner->eliteCount, 1);  // no extra elite on the boss stage, even in chapter 2
    // With no budget to spend, the stage's end hangs on the boss and an empty field, not on a
    // count of kills.
    EXPECT_EQ(spawner->totalHp, 0);
    spawner->nextSpawnTime = 0;
    RunFor(3);
    // The boss comes alone; ordinary enemies never come, only the wizards it summons.
    ASSERT_FALSE(spawner->enemyList.empty());
    // First in the list, because the wizards can come only after the boss that summons them.
    Enemy* boss = spawner->enemyList.front();
    EXPECT_TRUE(boss->isElite);
    EXPECT_EQ(boss->type, EnemyType::WARLOCK);
    for (Enemy* e : spawner->enemyList) EXPECT_TRUE(e == boss || e->type == EnemyType::WIZARD);
    Enemy* summoned = spawner->Spawn(EnemyType::WARRIOR, false, true);  // a forced request
    ASSERT_NE(summoned, nullptr);
    boss->Die();
    Step();
    // Its fall takes the summoned one with it, but the boss counts only after its last words.
    EXPECT_TRUE(summoned->isDead);
    EXPECT_FALSE(GameManager::instance->isFinished);
    // The two runs bracket the delay: the win comes more than 4.5 s after the boss's death, but no
    // later than about 5 s.
    RunFor(4.5);
    EXPECT_FALSE(GameManager::instance->isFinished);
    RunFor(0.5);
    EXPECT_TRUE(GameManager::instance->isFinished);
}
