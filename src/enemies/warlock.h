#pragma once
// The boss of stage 20. It floats before the archer and runs move sets of actions: volleys of homing
// missiles, a ring of dark orbs that strike with lightning, summoned wizards, a growing laser, and every
// third action a shadow strike that teleports it beside the archer. The orb ritual and the laser raise a
// shield (a share of its health, shown on the boss bars); breaking it cuts the action short. At its death
// it speaks two lines, escapes, and only then counts as the stage's elite, which wins the chapter.
#include <array>
#include <vector>

#include "enemies/enemy.h"
#include "platform/routine.h"
#include "platform/tween.h"

class DarkOrb;
class Laser;

class Warlock : public Enemy {
  public:
    enum class State {
        SPAWNING = 0,
        IDLE = 1,
        SHADOWSTRIKE = 2,
        MAGICMISSILE = 3,
        DARKORBS = 4,
        SPAWNWIZARD = 5,
        LASER = 6,
        SPAWNSIPHONORB = 7
    };
    /// Action codes of the attack queue.
    static constexpr int SHADOW_STRIKE_ACTION = 0, MAGIC_MISSILE_ACTION = 1, DARK_ORBS_ACTION = 2,
                         SPAWN_WIZARD_ACTION = 3, LASER_ACTION = 4, SIPHON_ORB_ACTION = 5;

    static constexpr double DARK_ORB_SHIELD_PERCENTAGE = static_cast<double>(0.075f);
    static constexpr double LASER_SHIELD_PERCENTAGE = static_cast<double>(0.03f);
    static constexpr double ORB_DAMAGE_PERCENTAGE = static_cast<double>(0.6f);
    static constexpr double MAGIC_MISSILE_DAMAGE_PERCENTAGE = static_cast<double>(0.4f);
    static constexpr double LASER_DAMAGE_PERCENTAGE = 0.75;
    static constexpr double SHADOWSTRIKE_DAMAGE_PERCENTAGE = 0.35;

    /// The record's current chapter, read at set-up.
    int chapter = 1;
    /// The remaining actions of the current move set (front first): a vector, so that refilling it for the
    /// next move set reuses its storage.
    std::vector<int> attackQueue;
    /// Action slots handed out since the last restart; every third is a shadow strike.
    int totalAttackCount = 0;
    State currentState = State::SPAWNING;
    platform::Transform* darkOrbContainer = nullptr;
    std::array<DarkOrb*, 4> darkOrbs{};
    Laser* laser = nullptr;
    /// The glow at the laser's source.
    platform::ParticleEffect* laserEffect = nullptr;
    platform::Renderer* glow = nullptr;
    platform::Renderer* swordGlow = nullptr;
    /// Game time when the current state (or its last step) began.
    float stateStartTime = 0;
    /// Progress inside the current state (whole values 0–6).
    float attackStage = 0;
    /// The side of the next missile, ±1; flips after each.
    int side = 1;
    /// The current shield, 0 when none; a part of the health, never extra health.
    double shieldAmount = 0;
    /// 1 to 5 while the laser runs.
    float laserPower = 1;
    /// Where missiles are released.
    platform::ParticleEffect* magic = nullptr;
    platform::ParticleEffect* slashEffect = nullptr;
    /// The shield's look on the body: shown while `shieldAmount` > 0.
    platform::Renderer* shieldBubble = nullptr;
    platform::TweenHandle gotHitTween, glowTween;
    /// Where the Warlock stood when the running hit shake began.
    platform::Vector3 gotHitRest{};
    /// While set the player's arrows pass through the body (area damage still lands).
    bool ghost = false;
    /// The boss's hit flash, game seconds.
    static constexpr float HIT_FLASH_SECONDS = 0.2f;
    /// The last words have begun, and the escape after them has ended.
    bool lastWordsSpoken = false, lastWordsDone = false;
    /// Anchor of the death dialogue.
    platform::GameObject* head = nullptr;
    /// The puffs left where it vanishes and where it appears.
    platform::ParticleEffect* teleportOut = nullptr;
    platform::ParticleEffect* teleportIn = nullptr;

    bool GotHit(double damage, platform::Vector3 bleedPos, float bleedRotation, DamageType damageType,
                bool canBeDodged, platform::Color fadeColor) override;
    void GotHit(double damage, DamageType damageType, bool canBeDodged, platform::Color fadeColor) override;
    /// Replaces the enemy death: kills the field, then (the archer alive) speaks and escapes before it
    /// reports itself to the spawn director.
    void Die() override;
    void Restart() override;
    /// The Warlock cannot be silenced.
    void Silence() override {}
    void UnSilence() override {}

    /// Leaves the old state's look and sound, enters the new one's.
    void ChangeState(State newState);
    /// The next action of the queue (a new move set when it is empty).
    void StartNewAction();
    /// Fills `attackQueue` with every action the chapter allows, in random order, with a shadow strike in
    /// every third slot counted across move sets.
    void DecideNextMoveSet();
    /// finalDamage × ORB_DAMAGE_PERCENTAGE.
    double GetOrbDamage() const { return finalDamage * ORB_DAMAGE_PERCENTAGE; }
    /// Moves to the archer's position + `relativePosition`.
    void Teleport(platform::Vector3 relativePosition);
    /// Health fill (currentHp − shield) / finalMaxHp, shield fill currentHp / finalMaxHp.
    void UpdateBars();
    /// Takes `damage` off a running shield; a broken one ends the laser or cuts the ritual short.
    void ShieldGotHit(double damage);
    /// The animation events that drive the actions (public so tests can send them as the rig would).
    void OnAnimationEvent(const platform::EventKey& e);

  protected:
    void Start() override;
    void Update() override;
    /// A Warlock put away or unloaded mid-laser stops the laser's loop, which belongs to the persistent sound
    /// manager and would otherwise play on.
    void OnDisable() override;

  private:
    platform::Routine DeathRoutine();
    void StepDarkOrbs(float t);
    void StepLaser(float t);
    void ReleaseMissile();
    void ShakeBody();
    void FadeGlow(float alpha);
    void SetGhost(bool on);
    void PlayOnce(const char* animation);
    void PlayIdle();
    void ShowShield();
};
