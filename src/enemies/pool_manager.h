#pragma once
// Owns every pooled object of a stage: arrows, effects, damage texts and enemies. Users take one with the
// kind's take operation and hand it back with its return operation; an empty pool makes a new instance
// from the kind's template, so pools grow on demand and never shrink. Only arrows are made in advance.
#include <array>
#include <unordered_map>
#include <vector>

#include "core/enemy_type.h"
#include "enemies/object_pool.h"
#include "platform/behaviour.h"

class Arrow;
class Character;
class FloatingDamageText;
class Enemy;
class Warrior;
class Berserker;
class Giant;
class Monk;
class Spartan;
class Defender;
class Zombie;
class Witch;
class Warlock;
class MagicMissile;
class Wizard;
class Fireball;
class Ranger;
class Amazon;
class Cleric;
class Necromancer;
class Ninja;
class Leaper;
class Kamikaze;
class Shuriken;
namespace platform {
class LightningEffect;
class ParticleEffect;
}  // namespace platform

class PoolManager : public platform::Behaviour {
  public:
    static constexpr int initialArrowCount = 5;
    static inline PoolManager* instance = nullptr;
    bool isReady = false;
    /// The player's arrows out of the pool (nocked or flying); shields test their tips.
    std::vector<Arrow*> activePlayerArrows;
    /// Enemy lives of this stage begun at a staggered walk phase (Enemy::Restart counts them).
    int staggeredLives = 0;

    ObjectPool<Arrow> arrowPool;
    ObjectPool<platform::ParticleEffect> explosionEffectPool;
    ObjectPool<platform::LightningEffect> lightningBoltPool;
    ObjectPool<platform::LightningEffect> chainLightningPool;
    ObjectPool<FloatingDamageText> floatingDamageTextPool;
    ObjectPool<MagicMissile> magicMissilePool;
    ObjectPool<platform::ParticleEffect> magicMissileExplosionPool;
    ObjectPool<Fireball> fbPool;
    ObjectPool<Shuriken> shurikenPool;

    /// One pool per enemy kind, indexed by EnemyType; RegisterEnemyTemplates gives each its kind's factory.
    std::array<ObjectPool<Enemy>, static_cast<size_t>(EnemyType::count)> enemyPools;
    /// The pool of `type`, which must be a kind (not `count`).
    ObjectPool<Enemy>& EnemyPool(EnemyType type) { return enemyPools[static_cast<size_t>(type)]; }
    // The kinds' pools by name.
    ObjectPool<Enemy>& hammerPool = EnemyPool(EnemyType::WARRIOR);  // holds the warriors
    ObjectPool<Enemy>& berserkerPool = EnemyPool(EnemyType::BERSERKER);
    ObjectPool<Enemy>& giantPool = EnemyPool(EnemyType::GIANT);
    ObjectPool<Enemy>& monkPool = EnemyPool(EnemyType::MONK);
    ObjectPool<Enemy>& spartanPool = EnemyPool(EnemyType::SPARTAN);
    ObjectPool<Enemy>& defenderPool = EnemyPool(EnemyType::DEFENDER);
    ObjectPool<Enemy>& zombiePool = EnemyPool(EnemyType::ZOMBIE);
    ObjectPool<Enemy>& witchPool = EnemyPool(EnemyType::WITCH);
    ObjectPool<Enemy>& warlockPool = EnemyPool(EnemyType::WARLOCK);
    ObjectPool<Enemy>& wizardPool = EnemyPool(EnemyType::WIZARD);
    ObjectPool<Enemy>& archerPool = EnemyPool(EnemyType::RANGER);  // holds the rangers
    ObjectPool<Enemy>& spearPool = EnemyPool(EnemyType::AMAZON);   // holds the amazons
    ObjectPool<Enemy>& clericPool = EnemyPool(EnemyType::CLERIC);
    ObjectPool<Enemy>& necromancerPool = EnemyPool(EnemyType::NECROMANCER);
    ObjectPool<Enemy>& ninjaPool = EnemyPool(EnemyType::NINJA);
    ObjectPool<Enemy>& leaperPool = EnemyPool(EnemyType::LEAPER);
    ObjectPool<Enemy>& kamikazePool = EnemyPool(EnemyType::KAMIKAZE);

    // Arrows and their effects.
    Arrow* GetArrow(Character* owner, platform::Vector3 position, float rotation,
                    platform::Transform* parent);
    Arrow* CreateArrow(platform::Vector3 position, float rotation, platform::Transform* parent);
    void DestroyArrow(Arrow* arrow);
    platform::ParticleEffect* GetExplosionEffect(platform::Vector3 position);
    platform::ParticleEffect* CreateExplosionEffect(platform::Vector3 position);
    void DestroyExplosionEffect(platform::ParticleEffect* effect);
    /// Fires a bolt between two points; the pool takes it back 1 s later.
    platform::LightningEffect* ProcLightningBolt(platform::Vector3 startPos, platform::Vector3 endPos);
    platform::LightningEffect* CreateLightningBolt();
    void DestroyLightningBolt(platform::LightningEffect* bolt);
    /// Fires a chain bolt and hands it to the caller, which moves its ends while the chain runs.
    platform::LightningEffect* ProcChainLightning(platform::Vector3 startPos, platform::Vector3 endPos);
    platform::LightningEffect* CreateChainLightning();
    void DestroyChainLightning(platform::LightningEffect* bolt);

    // Damage numbers.
    FloatingDamageText* GetFloatingDamageText(platform::Vector3 position, float rotation);
    FloatingDamageText* CreateFloatingDamageText(platform::Vector3 position, float rotation);
    void DestroyFloatingDamageText(FloatingDamageText* text);

    // Enemies of any kind: take with (position, rotation, isElite); the enemy's restart runs before it is
    // activated. Null, logged, for a value outside the kinds or a kind whose pool has no factory.
    Enemy* TakeEnemy(EnemyType type, platform::Vector3 position, float rotation, bool isElite);
    /// A new enemy of `type` from its factory, inactive and outside the pool.
    Enemy* MakeEnemy(EnemyType type, platform::Vector3 position, float rotation);
    /// Deactivates `enemy`, puts it under the pool's object and queues it last in the pool of `type`.
    void ReturnEnemy(EnemyType type, Enemy* enemy);

    // Each kind's own take, make and return: one-line calls into the above, defined beside the kinds'
    // table (enemy_kinds.cpp), the one place that knows every kind's class.
    Warrior* GetWarrior(platform::Vector3 position, float rotation, bool isElite);
    Warrior* CreateHammer(platform::Vector3 position, float rotation);
    void DestroyHammer(Warrior* enemy);
    Berserker* GetBerserker(platform::Vector3 position, float rotation, bool isElite);
    Berserker* CreateBerserker(platform::Vector3 position, float rotation);
    void DestroyBerserker(Berserker* enemy);
    Giant* GetGiant(platform::Vector3 position, float rotation, bool isElite);
    Giant* CreateGiant(platform::Vector3 position, float rotation);
    void DestroyGiant(Giant* enemy);
    Monk* GetMonk(platform::Vector3 position, float rotation, bool isElite);
    Monk* CreateMonk(platform::Vector3 position, float rotation);
    void DestroyMonk(Monk* enemy);
    Spartan* GetSpartan(platform::Vector3 position, float rotation, bool isElite);
    Spartan* CreateSpartan(platform::Vector3 position, float rotation);
    void DestroySpartan(Spartan* enemy);
    Defender* GetDefender(platform::Vector3 position, float rotation, bool isElite);
    Defender* CreateDefender(platform::Vector3 position, float rotation);
    void DestroyDefender(Defender* enemy);
    Zombie* GetZombie(platform::Vector3 position, float rotation, bool isElite);
    Zombie* CreateZombie(platform::Vector3 position, float rotation);
    void DestroyZombie(Zombie* enemy);
    Witch* GetWitch(platform::Vector3 position, float rotation, bool isElite);
    Witch* CreateWitch(platform::Vector3 position, float rotation);
    void DestroyWitch(Witch* enemy);
    /// The boss is taken once a run and never handed back.
    Warlock* GetWarlock(platform::Vector3 position, float rotation, bool isElite);
    Warlock* CreateWarlock(platform::Vector3 position, float rotation);
    void DestroyWarlock(Warlock* enemy);

    // The boss's missiles and their bursts (placed by position only).
    /// A missile restarted and active at `position`; null (logged) without a template.
    MagicMissile* GetMagicMissile(platform::Vector3 position);
    MagicMissile* CreateMagicMissile(platform::Vector3 position);
    void DestroyMagicMissile(MagicMissile* missile);
    /// A burst restarted at `position` (off and on again, so one still playing starts over).
    platform::ParticleEffect* GetMagicMissileExplosionEffect(platform::Vector3 position);
    platform::ParticleEffect* CreateMagicMissileExplosionEffect(platform::Vector3 position);
    void DestroyMagicMissileExplosionEffect(platform::ParticleEffect* effect);
    Wizard* GetWizard(platform::Vector3 position, float rotation, bool isElite);
    Wizard* CreateWizard(platform::Vector3 position, float rotation);
    void DestroyWizard(Wizard* enemy);
    Ranger* GetRanger(platform::Vector3 position, float rotation, bool isElite);
    Ranger* CreateArcher(platform::Vector3 position, float rotation);
    void DestroyArcher(Ranger* enemy);
    Amazon* GetAmazon(platform::Vector3 position, float rotation, bool isElite);
    Amazon* CreateSpear(platform::Vector3 position, float rotation);
    void DestroySpearman(Amazon* enemy);
    Cleric* GetCleric(platform::Vector3 position, float rotation, bool isElite);
    Cleric* CreateCleric(platform::Vector3 position, float rotation);
    void DestroyCleric(Cleric* enemy);
    Necromancer* GetNecromancer(platform::Vector3 position, float rotation, bool isElite);
    Necromancer* CreateNecromancer(platform::Vector3 position, float rotation);
    void DestroyNecromancer(Necromancer* enemy);
    Ninja* GetNinja(platform::Vector3 position, float rotation, bool isElite);
    Ninja* CreateNinja(platform::Vector3 position, float rotation);
    void DestroyNinja(Ninja* enemy);
    Leaper* GetLeaper(platform::Vector3 position, float rotation, bool isElite);
    Leaper* CreateLeaper(platform::Vector3 position, float rotation);
    void DestroyLeaper(Leaper* enemy);
    Kamikaze* GetKamikaze(platform::Vector3 position, float rotation, bool isElite);
    Kamikaze* CreateKamikaze(platform::Vector3 position, float rotation);
    void DestroyKamikaze(Kamikaze* enemy);

    // Enemy projectiles: the projectile's restart runs before it is handed out active.
    Fireball* GetFireball(platform::Vector3 position, float rotation);
    Fireball* CreateFireball(platform::Vector3 position, float rotation);
    void DestroyFireball(Fireball* fireball);
    Shuriken* GetShuriken(platform::Vector3 position, float rotation);
    Shuriken* CreateShuriken(platform::Vector3 position, float rotation);
    void DestroyShuriken(Shuriken* shuriken);

  protected:
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

  private:
    // How often each explosion effect has been taken, so that a late timed return never takes back a reuse.
    std::unordered_map<const platform::ParticleEffect*, int> explosionTakes;
};
