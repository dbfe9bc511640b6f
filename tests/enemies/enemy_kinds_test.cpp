// Every enemy kind has a whole definition: a template whose rig loads, a name the spawn table reads back,
// a pool that makes it and hands it out first in, first out, and a factory that builds that very kind.
#include "enemies/enemy_kinds.h"

#include <cstdio>
#include <functional>

#include "enemies/amazon.h"
#include "enemies/berserker.h"
#include "enemies/cleric.h"
#include "enemies/defender.h"
#include "enemies/giant.h"
#include "enemies/kamikaze.h"
#include "enemies/leaper.h"
#include "enemies/monk.h"
#include "enemies/necromancer.h"
#include "enemies/ninja.h"
#include "enemies/ranger.h"
#include "enemies/spartan.h"
#include "enemies/warlock.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/wizard.h"
#include "enemies/zombie.h"
#include "enemy_fixture.h"
#include "platform/resources.h"
#include "platform/skeleton_data.h"
#include "waves/spawn_data.h"

using namespace platform;

// Walks the EnemyType values from 0 up to count and holds the kinds' table, the spawn reader, the
// factories and the pools to the same answer for each number. SetUp boots the game first, because
// the tests reach the pools through PoolManager::instance and place enemies relative to the
// player. The first test reads a generated spawn table, then builds, takes and returns enemies of
// each kind. The second runs the per-kind take and return methods, which Named wraps into one
// signature. Both check exact idle counts, so a pool must not start with more idle enemies than a
// test takes from it.
struct EnemyKindsTest : EnemyFixture {
    void SetUp() override {
        EnemyFixture::SetUp();
        Boot();
    }
    static EnemyType Kind(int i) { return static_cast<EnemyType>(i); }

    // The spawn table's reader given one row per kind, each named as the kinds' table names it.
    static SpawnData ReadTableNamingEveryKind() {
        std::string text = R"({"enemySpawnData": [)";
        // The comma goes before each row but the first, since JSON allows none after the last.
        // Rows stand in enum order, so row i of the loaded table has to be kind i.
        for (int i = 0; i < static_cast<int>(EnemyType::count); ++i)
            text += std::string(i ? "," : "") + R"({"type": ")" + std::string(EnemyTypeName(Kind(i))) +
                    R"(", "firstSpawnString": "1.1", "difficultyType": "NORMAL"})";
        text += "]}";
        // Load takes a bare name and not a path, so the file is written where Resources places a
        // .json of that name.
        std::string path = Resources::FilePath("SpawnDataEveryKind", ".json");
        FILE* f = std::fopen(path.c_str(), "w");
        // The empty table fails the caller's size check. An ASSERT cannot be used here, as it
        // returns void and this method returns a value.
        if (!f) return {};
        std::fputs(text.c_str(), f);
        // Closing flushes the text to disk, so it has to come before the load.
        std::fclose(f);
        SpawnData data = SpawnData::Load("SpawnDataEveryKind");
        std::remove(path.c_str());
        return data;
    }
};

TEST_F(EnemyKindsTest, EveryKindHasAWholeDefinition) {
    PoolManager* pools = PoolManager::instance;
    ASSERT_NE(pools, nullptr);
    SpawnData table = ReadTableNamingEveryKind();
    // Stops the test on a wrong size, because the loop indexes the rows by kind number.
    ASSERT_EQ(table.enemySpawnData.size(), static_cast<size_t>(EnemyType::count));
    // With a row found below for every number, the exact size leaves no room for a duplicate or a
    // stray one.
    ASSERT_EQ(EnemyKinds().size(), static_cast<size_t>(EnemyType::count));
    for (int i = 0; i < static_cast<int>(EnemyType::count); ++i) {
        const EnemyType type = Kind(i);
        const EnemyKind* kind = FindEnemyKind(type);
        ASSERT_NE(kind, nullptr) << i;
        // Comes after the null check because it reads the row; until then the number alone marks a
        // failure.
        SCOPED_TRACE(std::string(kind->name));
        EXPECT_EQ(kind->type, type);

        // The name reads back as the kind, in the spawn table and by itself.
        EXPECT_FALSE(kind->name.empty());
        EXPECT_EQ(table.enemySpawnData[static_cast<size_t>(i)].template_.type, type);
        // The reader gives an optional, and comparing it with a plain value holds only if it has
        // that value, so an unknown name fails here without being dereferenced.
        EXPECT_EQ(EnemyTypeFromName(EnemyTypeName(type)), type);

        // The template: real numbers, and a rig that loads with the animation the kind enters with.
        EXPECT_GT(kind->tuning.damage, 0);
        EXPECT_GT(kind->tuning.maxHp, 0);
        EXPECT_GT(kind->looks.height, 0);
        auto rig = SkeletonData::Load(kind->looks.rig);
        ASSERT_NE(rig, nullptr) << kind->looks.rig;
        EXPECT_NE(rig->FindAnimation(kind->tuning.startingAnimation), nullptr)
            << kind->tuning.startingAnimation;

        // The factory builds this kind, inactive, with its template's numbers.
        Enemy* built = kind->build({PlayerX() + 9, 0, 0}, 0);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->type, type);
        EXPECT_EQ(built->gameObject->name, kind->looks.name);
        EXPECT_FALSE(built->gameObject->activeSelf());
        EXPECT_EQ(built->maxHp, kind->tuning.maxHp);
        EXPECT_EQ(built->damage, kind->tuning.damage);
        // Destroyed and not returned: it was built outside the pool, and putting it there would
        // upset the count of two below.
        GameObject::Destroy(built->gameObject);

        // Its pool makes it, and hands back the oldest idle one first.
        ASSERT_TRUE(pools->EnemyPool(type).make);
        Enemy* a = pools->TakeEnemy(type, {PlayerX() + 9, 0, 0}, 0, false);
        // Taken while a is still out, so the pool has to supply a second enemy. The elite flag
        // differs from a's to show that it reaches the enemy.
        Enemy* b = pools->TakeEnemy(type, {PlayerX() + 9, 0, 0}, 0, true);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->type, type);
        EXPECT_TRUE(b->isElite);
        EXPECT_TRUE(a->gameObject->activeSelf());
        // The order matters: a goes back first and so is the oldest idle one when the takes below
        // begin.
        pools->ReturnEnemy(type, a);
        pools->ReturnEnemy(type, b);
        EXPECT_EQ(pools->EnemyPool(type).Count(), 2u);
        // A pool that gave out its latest return first would hand over b here.
        EXPECT_EQ(pools->TakeEnemy(type, {PlayerX() + 9, 0, 0}, 0, false), a);
        EXPECT_EQ(pools->TakeEnemy(type, {PlayerX() + 9, 0, 0}, 0, false), b);
        pools->ReturnEnemy(type, a);
        pools->ReturnEnemy(type, b);
    }
    // A value outside the kinds has no row and no pool: nothing comes of it.
    EXPECT_EQ(pools->TakeEnemy(EnemyType::count, {PlayerX() + 9, 0, 0}, 0, false), nullptr);
    // The low side needs its own case, since a signed comparison with count alone would let -1
    // through.
    EXPECT_EQ(pools->TakeEnemy(static_cast<EnemyType>(-1), {PlayerX() + 9, 0, 0}, 0, false), nullptr);
    EXPECT_EQ(FindEnemyKind(EnemyType::count), nullptr);
    EXPECT_EQ(EnemyTypeName(EnemyType::count), "");
    EXPECT_EQ(EnemyTypeFromName("DRAGON"), std::nullopt);
}

namespace {
// A kind's named take and return, and the named pool they use.
struct NamedPool {
    EnemyType type;
    // Takes a plain Enemy pointer as its result, so methods returning different enemy classes fit
    // one array and one loop.
    std::function<Enemy*(PoolManager&)> take;
    std::function<void(PoolManager&, Enemy*)> give;
    // Returns a reference because the test compares the pool's address; a copy would never match.
    std::function<ObjectPool<Enemy>&(PoolManager&)> pool;
};

// T is deduced from both take and give, so pairing one class's take with another's return does not
// compile. The pool parameter does not mention T, which lets a captureless lambda convert to the
// function pointer.
template <typename T>
NamedPool Named(EnemyType type, T* (PoolManager::*take)(Vector3, float, bool), void (PoolManager::*give)(T*),
                ObjectPool<Enemy>& (*pool)(PoolManager&)) {
    // The lambdas capture the method pointers by value, as the parameters are gone once this
    // returns. The downcast in give is unchecked and holds only for an enemy that came from the
    // paired take.
    return {type,
            [take](PoolManager& p) -> Enemy* {
                return (p.*take)({0, 0, 0}, 0, false);
            },
            [give](PoolManager& p, Enemy* e) { (p.*give)(static_cast<T*>(e)); }, pool};
}
}  // namespace

TEST_F(EnemyKindsTest, EachKindsNamedTakeAndReturnUseThatKindsPool) {
    // Some names do not follow the kind: WARRIOR uses hammerPool, RANGER archerPool and AMAZON
    // spearPool. Each row ties such a name to its EnemyType, and a new kind gets its row here by
    // hand.
    const NamedPool named[] = {
        Named(EnemyType::WARRIOR, &PoolManager::GetWarrior, &PoolManager::DestroyHammer,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.hammerPool; }),
        Named(EnemyType::BERSERKER, &PoolManager::GetBerserker, &PoolManager::DestroyBerserker,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.berserkerPool; }),
        Named(EnemyType::GIANT, &PoolManager::GetGiant, &PoolManager::DestroyGiant,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.giantPool; }),
        Named(EnemyType::MONK, &PoolManager::GetMonk, &PoolManager::DestroyMonk,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.monkPool; }),
        Named(EnemyType::SPARTAN, &PoolManager::GetSpartan, &PoolManager::DestroySpartan,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.spartanPool; }),
        Named(EnemyType::DEFENDER, &PoolManager::GetDefender, &PoolManager::DestroyDefender,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.defenderPool; }),
        Named(EnemyType::ZOMBIE, &PoolManager::GetZombie, &PoolManager::DestroyZombie,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.zombiePool; }),
        Named(EnemyType::WITCH, &PoolManager::GetWitch, &PoolManager::DestroyWitch,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.witchPool; }),
        Named(EnemyType::WARLOCK, &PoolManager::GetWarlock, &PoolManager::DestroyWarlock,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.warlockPool; }),
        Named(EnemyType::WIZARD, &PoolManager::GetWizard, &PoolManager::DestroyWizard,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.wizardPool; }),
        Named(EnemyType::RANGER, &PoolManager::GetRanger, &PoolManager::DestroyArcher,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.archerPool; }),
        Named(EnemyType::AMAZON, &PoolManager::GetAmazon, &PoolManager::DestroySpearman,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.spearPool; }),
        Named(EnemyType::CLERIC, &PoolManager::GetCleric, &PoolManager::DestroyCleric,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.clericPool; }),
        Named(EnemyType::NECROMANCER, &PoolManager::GetNecromancer, &PoolManager::DestroyNecromancer,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.necromancerPool; }),
        Named(EnemyType::NINJA, &PoolManager::GetNinja, &PoolManager::DestroyNinja,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.ninjaPool; }),
        Named(EnemyType::LEAPER, &PoolManager::GetLeaper, &PoolManager::DestroyLeaper,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.leaperPool; }),
        Named(EnemyType::KAMIKAZE, &PoolManager::GetKamikaze, &PoolManager::DestroyKamikaze,
              [](PoolManager& p) -> ObjectPool<Enemy>& { return p.kamikazePool; }),
    };
    PoolManager& pools = *PoolManager::instance;
    for (const NamedPool& n : named) {
        SCOPED_TRACE(std::string(EnemyTypeName(n.type)));
        // Compares addresses, so it must be the very same pool and not merely one with equal
        // contents.
        EXPECT_EQ(&n.pool(pools), &pools.EnemyPool(n.type));
        Enemy* e = n.take(pools);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, n.type);
        n.give(pools, e);
        // Has to stop on failure, because front on an empty container is undefined.
        ASSERT_EQ(n.pool(pools).Count(), 1u);
        EXPECT_EQ(n.pool(pools).items.front(), e);
    }
}
