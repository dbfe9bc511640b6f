#pragma once
// The authored templates of the enemy kinds: each builds its kind's object (rig, body, weapons, shields,
// effects and tuning) at a position and rotation, inactive, ready for its pool.
#include "platform/math.h"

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

/// Sets the `make` function of every enemy pool of `pools` to its kind's template.
void RegisterEnemyTemplates(PoolManager& pools);

/// The templates (null, logged, when the kind's rig cannot be loaded).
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
