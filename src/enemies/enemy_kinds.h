#pragma once
// One definition per enemy kind, indexed by EnemyType: the name the spawn table and the study write, the
// template's data (how the kind's object is made, its strength and how it comes in) and the factory that
// builds it for its pool. A kind added to EnemyType without its row here does not compile.
#include <optional>
#include <span>
#include <string_view>

#include "core/enemy_type.h"
#include "platform/math.h"

class Enemy;
class PoolManager;
class Warrior;
class Berserker;
class Giant;
class Monk;
class Spartan;
class Defender;
class Zombie;
class Witch;
class Warlock;
class Wizard;
class Ranger;
class Amazon;
class Cleric;
class Necromancer;
class Ninja;
class Leaper;
class Kamikaze;

/// The kind's object: its name, its rig (a resource path) and its height.
struct EnemyLooks {
    const char* name;
    const char* rig;
    float height = 1.8f;  // top of the head above the feet, world units (effects sit there)
};

/// What every kind is given alike: its strength, how it comes in and the animation it enters with.
struct KindTuning {
    float damage;
    double maxHp;
    float walkVelocity;  // x, units per second (negative: in from the right); 0 for those that fly, blink or
                         // rise
    const char* startingAnimation;
};

struct EnemyKind {
    EnemyType type;
    /// As the spawn table and the study write it: the enumeration's name ("WARRIOR").
    std::string_view name;
    EnemyLooks looks;
    KindTuning tuning;
    /// Builds the kind's object at a position and rotation, inactive, for its pool (PoolManager's pool of
    /// the same index); null, logged, when the kind's rig cannot be loaded.
    Enemy* (*build)(platform::Vector3 position, float rotation);
};

/// Every kind, in the order of EnemyType (row i is kind i).
std::span<const EnemyKind> EnemyKinds();
/// The row of `type`; null for a value outside the kinds.
const EnemyKind* FindEnemyKind(EnemyType type);
/// The kind's name ("WARRIOR"), or empty for a value outside the kinds.
std::string_view EnemyTypeName(EnemyType type);
/// The kind named `name` exactly (as EnemyTypeName writes it), or nothing.
std::optional<EnemyType> EnemyTypeFromName(std::string_view name);

/// Sets the `make` function of every enemy pool of `pools` to its kind's factory, and those of the boss's
/// missiles and bursts to their templates.
void RegisterEnemyTemplates(PoolManager& pools);

/// The factories (null, logged, when the kind's rig cannot be loaded).
Warrior* BuildWarrior(platform::Vector3 position, float rotation);
Berserker* BuildBerserker(platform::Vector3 position, float rotation);
Giant* BuildGiant(platform::Vector3 position, float rotation);
Monk* BuildMonk(platform::Vector3 position, float rotation);
Spartan* BuildSpartan(platform::Vector3 position, float rotation);
Defender* BuildDefender(platform::Vector3 position, float rotation);
Zombie* BuildZombie(platform::Vector3 position, float rotation);
Witch* BuildWitch(platform::Vector3 position, float rotation);
Warlock* BuildWarlock(platform::Vector3 position, float rotation);
Wizard* BuildWizard(platform::Vector3 position, float rotation);
Ranger* BuildRanger(platform::Vector3 position, float rotation);
Amazon* BuildAmazon(platform::Vector3 position, float rotation);
Cleric* BuildCleric(platform::Vector3 position, float rotation);
Necromancer* BuildNecromancer(platform::Vector3 position, float rotation);
Ninja* BuildNinja(platform::Vector3 position, float rotation);
Leaper* BuildLeaper(platform::Vector3 position, float rotation);
Kamikaze* BuildKamikaze(platform::Vector3 position, float rotation);
