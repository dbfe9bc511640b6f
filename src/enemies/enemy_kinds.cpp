// The table of enemy kinds, and what needs every kind's class: registering the factories with the pools
// and the typed take, make and return of each kind.
#include "enemies/enemy_kinds.h"

#include <array>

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
#include "enemies/pool_manager.h"
#include "enemies/ranger.h"
#include "enemies/spartan.h"
#include "enemies/warlock.h"
#include "enemies/warlock_template.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/wizard.h"
#include "enemies/zombie.h"

using namespace platform;

namespace {

// A kind's factory as the pools hold it.
template <auto Build>
Enemy* Make(Vector3 position, float rotation) {
    // Build is a template argument, so each kind gets a plain function with one shared signature
    // whose address can stand in the constexpr table. The result converts from the kind's own
    // pointer to Enemy*, which needs the full class and is why this source includes every kind's
    // header.
    return Build(position, rotation);
}

// Row i is EnemyType i: the kind, its name, its looks {object, rig, height}, then its tuning {damage,
// health, walk velocity, first animation} and its factory.
// clang-format off
constexpr EnemyKind KINDS[] = {
    {EnemyType::WIZARD,      "WIZARD",      {"Wizard", "Rigs/Wizard"},
                                            {9, 18, 0, "WizardIdle"}, Make<BuildWizard>},
    {EnemyType::RANGER,      "RANGER",      {"Ranger", "Rigs/Ranger"},
                                            {9, 22, -1.0f, "Walk"}, Make<BuildRanger>},
    {EnemyType::NINJA,       "NINJA",       {"Ninja", "Rigs/Ninja", 1.7f},
                                            {4, 18, -1.6f, "NinjaRun"}, Make<BuildNinja>},
    {EnemyType::NECROMANCER, "NECROMANCER", {"Necromancer", "Rigs/Necromancer"},
                                            {6, 26, -0.9f, "Walk"}, Make<BuildNecromancer>},
    {EnemyType::ZOMBIE,      "ZOMBIE",      {"Zombie", "Rigs/Zombie"},
                                            {6, 16, 0, "ZombieRise"}, Make<BuildZombie>},
    {EnemyType::SPARTAN,     "SPARTAN",     {"Spartan", "Rigs/Spartan"},
                                            {12, 34, -1.0f, "Walk"}, Make<BuildSpartan>},
    {EnemyType::LEAPER,      "LEAPER",      {"Leaper", "Rigs/Leaper", 1.6f},
                                            {7, 20, -2.2f, "LeaperRun"}, Make<BuildLeaper>},
    {EnemyType::WARRIOR,     "WARRIOR",     {"Warrior", "Rigs/Warrior"},
                                            {10, 30, -1.1f, "Walk"}, Make<BuildWarrior>},
    {EnemyType::GIANT,       "GIANT",       {"Giant", "Rigs/GiantEnemy", 2.8f},
                                            {22, 110, -0.6f, "GiantWalk"}, Make<BuildGiant>},
    {EnemyType::DEFENDER,    "DEFENDER",    {"Defender", "Rigs/DefenderEnemy", 1.95f},
                                            {9, 40, -0.8f, "DefenderWalk"}, Make<BuildDefender>},
    {EnemyType::BERSERKER,   "BERSERKER",   {"Berserker", "Rigs/Berserker"},
                                            {7, 22, -1.9f, "BerserkerRun"}, Make<BuildBerserker>},
    {EnemyType::AMAZON,      "AMAZON",      {"Amazon", "Rigs/Amazon"},
                                            {11, 26, -1.1f, "Walk"}, Make<BuildAmazon>},
    {EnemyType::MONK,        "MONK",        {"Monk", "Rigs/Monk"},
                                            {4, 28, -1.3f, "Walk"}, Make<BuildMonk>},
    {EnemyType::WITCH,       "WITCH",       {"Witch", "Rigs/Witch"},
                                            {8, 20, -1.2f, "WitchIdle"}, Make<BuildWitch>},
    {EnemyType::CLERIC,      "CLERIC",      {"Cleric", "Rigs/Cleric"},
                                            {10, 24, 0, "ClericIdle"}, Make<BuildCleric>},
    {EnemyType::KAMIKAZE,    "KAMIKAZE",    {"Kamikaze", "Rigs/Kamikaze", 1.6f},
                                            {14, 8, 0, "KamikazeDropIdle"}, Make<BuildKamikaze>},
    {EnemyType::WARLOCK,     "WARLOCK",     {"Warlock", "Rigs/Warlock", 2.6f},
                                            {12, 650, 0, "Spawn"}, Make<BuildWarlock>},
};
// clang-format on

constexpr size_t KIND_COUNT = static_cast<size_t>(EnemyType::count);

// Runs at compile time for the assertion below. It checks the order and the fields that must not
// be empty; numbers are not checked, and a row without a height takes the default of EnemyLooks.
constexpr bool EveryRowIsItsKindsAndComplete() {
    for (size_t i = 0; i < std::size(KINDS); ++i) {
        const EnemyKind& k = KINDS[i];
        // The type must equal the index because lookups go straight to the row: swapping the first
        // two rows would put RANGER at index 0 and stop the build here.
        if (static_cast<size_t>(k.type) != i || k.name.empty() || !k.looks.name || !k.looks.rig ||
            !k.tuning.startingAnimation || !k.build)
            return false;
    }
    return true;
}
// The loop above visits only the rows that exist, so a kind missing at the end would pass it;
// comparing the sizes catches that. It also makes KIND_COUNT a valid bound for indexing KINDS.
static_assert(std::size(KINDS) == KIND_COUNT, "every EnemyType needs its row in KINDS, and no more");
static_assert(EveryRowIsItsKindsAndComplete(), "row i of KINDS must be EnemyType i, with every field set");

}  // namespace

// The span views a constant with static storage, so callers may keep it for the whole run. Rows
// come in EnemyType order.
std::span<const EnemyKind> EnemyKinds() {
    return KINDS;
}

// Finds the row by index, without a search. The cast to size_t turns a negative value into a huge
// one, so the single comparison rejects values out of range on both sides, EnemyType::count
// included.
const EnemyKind* FindEnemyKind(EnemyType type) {
    auto i = static_cast<size_t>(type);
    return i < KIND_COUNT ? &KINDS[i] : nullptr;
}

// An empty result always means an unknown type, since the table check refuses a row with an empty
// name.
std::string_view EnemyTypeName(EnemyType type) {
    const EnemyKind* kind = FindEnemyKind(type);
    return kind ? kind->name : std::string_view();
}

// The match is exact and case-sensitive against the upper-case name, not the object name in the
// looks: "WIZARD" is found and "Wizard" is not. The first match wins and the assertions do not
// compare names, so a new row needs a name of its own.
std::optional<EnemyType> EnemyTypeFromName(std::string_view name) {
    for (const EnemyKind& kind : KINDS)
        if (kind.name == name) return kind.type;
    return std::nullopt;
}

// Hands every pool the function that builds its objects, so it has to run before a pool needs to
// build one. A kind added to the table is registered here without further code.
void RegisterEnemyTemplates(PoolManager& pools) {
    for (const EnemyKind& kind : KINDS) pools.EnemyPool(kind.type).make = kind.build;
    // The missile and its explosion are not enemy kinds and have no row in the table, so their
    // pools are set by hand.
    pools.magicMissilePool.make = &BuildMagicMissile;
    pools.magicMissileExplosionPool.make = &BuildMagicMissileExplosion;
}

// The named take, make and return of each kind, typed for their callers; the pools hold them as enemies.
#define QUIVER_ENEMY_POOL(Kind, TYPE, Make, Destroy)                                        \
    Kind* PoolManager::Get##Kind(Vector3 position, float rotation, bool isElite) {          \
        return static_cast<Kind*>(TakeEnemy(EnemyType::TYPE, position, rotation, isElite)); \
    }                                                                                       \
    Kind* PoolManager::Make(Vector3 position, float rotation) {                             \
        return static_cast<Kind*>(MakeEnemy(EnemyType::TYPE, position, rotation));          \
    }                                                                                       \
    void PoolManager::Destroy(Kind* enemy) {                                                \
        ReturnEnemy(EnemyType::TYPE, enemy);                                                \
    }

// Each line defines three methods that all go to the pool of its TYPE: the first gives GetWarrior,
// CreateHammer and DestroyHammer for WARRIOR. The casts are unchecked and hold only because that
// pool is filled by the factory in the TYPE's row, so class and TYPE must match that row; a wrong
// pair would still compile. Some method names differ from the class, as with CreateArcher for
// Ranger and DestroySpearman for Amazon. The assertions do not cover this list, so a new kind
// needs its line here as well as its row.
QUIVER_ENEMY_POOL(Warrior, WARRIOR, CreateHammer, DestroyHammer)
QUIVER_ENEMY_POOL(Berserker, BERSERKER, CreateBerserker, DestroyBerserker)
QUIVER_ENEMY_POOL(Giant, GIANT, CreateGiant, DestroyGiant)
QUIVER_ENEMY_POOL(Monk, MONK, CreateMonk, DestroyMonk)
QUIVER_ENEMY_POOL(Spartan, SPARTAN, CreateSpartan, DestroySpartan)
QUIVER_ENEMY_POOL(Defender, DEFENDER, CreateDefender, DestroyDefender)
QUIVER_ENEMY_POOL(Zombie, ZOMBIE, CreateZombie, DestroyZombie)
QUIVER_ENEMY_POOL(Witch, WITCH, CreateWitch, DestroyWitch)
QUIVER_ENEMY_POOL(Warlock, WARLOCK, CreateWarlock, DestroyWarlock)
QUIVER_ENEMY_POOL(Wizard, WIZARD, CreateWizard, DestroyWizard)
QUIVER_ENEMY_POOL(Ranger, RANGER, CreateArcher, DestroyArcher)
QUIVER_ENEMY_POOL(Amazon, AMAZON, CreateSpear, DestroySpearman)
QUIVER_ENEMY_POOL(Cleric, CLERIC, CreateCleric, DestroyCleric)
QUIVER_ENEMY_POOL(Necromancer, NECROMANCER, CreateNecromancer, DestroyNecromancer)
QUIVER_ENEMY_POOL(Ninja, NINJA, CreateNinja, DestroyNinja)
QUIVER_ENEMY_POOL(Leaper, LEAPER, CreateLeaper, DestroyLeaper)
QUIVER_ENEMY_POOL(Kamikaze, KAMIKAZE, CreateKamikaze, DestroyKamikaze)

#undef QUIVER_ENEMY_POOL
