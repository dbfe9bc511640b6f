#pragma once
// The player's archer: a Character at the left of the stage that draws and releases the bow from the
// touch input, spends and regenerates stamina, dodges, is revived once per run, runs between stages,
// and holds the run's relics and their bonus formulas.
#include <array>
#include <optional>
#include <vector>

#include "combat/character.h"
#include "core/enemy_type.h"
#include "platform/bone_follower.h"
#include "platform/physics.h"
#include "progression/relic.h"

class Bow;
class Cloak;
class PhantomSword;
class ResourceBars;

class PlayerManager : public Character {
  public:
    enum class State { Idle = 0, Drawing = 1, Running = 2 };
    static constexpr int RELIC_COUNT = static_cast<int>(Relic::count);
    /// The launch speed of a full draw (and of every ANTIGRAVITY shot), in world units a second.
    static constexpr float FULL_DRAW_SPEED = 16.0f;

    // Relic tuning, read where each effect acts. Fractions are single precision except the two that are
    // multiplied as written: widened, 0.2f would grow 100 health to 120.0000003.
    static constexpr float ENRAGE_HP_PERCENTAGE = 0.2f;
    static constexpr float ADRENALINE_RUSH_BONUS = 0.3f;
    static constexpr float HEIGHTENED_SENSES_BONUS = 0.1f;
    static constexpr float SEE_RED_BONUS = 0.25f;
    static constexpr float STEADY_AIM_BONUS = 0.15f;
    static constexpr float SHARP_EYE_BONUS = 0.075f;
    static constexpr double GIANT_BONUS = 0.2;
    static constexpr float MARATHON_BONUS = 0.1f;
    static constexpr float ACROBAT_BONUS = 0.1f;
    static constexpr float CRITICAL_DAMAGE_BOOST_BONUS = 0.3f;
    static constexpr float HEADSHOT_DAMAGE_BOOST_BONUS = 0.2f;
    static constexpr float DAMAGE_BOOST_BONUS = 0.1f;
    static constexpr float WEAKEN_PERCENTAGE = 0.7f;
    static constexpr float FIRE_ARROW_DOT_MULTIPLIER = 0.15f;
    static constexpr float FROST_ARROW_SLOW_PERCENTAGE = 0.7f;
    static constexpr float REDUCE_DAMAGE_TAKEN_PERCENTAGE = 0.9f;
    static constexpr float INSTANT_KILL_PERCENTAGE = 0.05f;
    static constexpr double COMBO_DAMAGE_STACK_PERCENTAGE = 0.05;
    static constexpr float powerShotMaxDrawTime = 1.0f;
    static constexpr float powerShotMaxBonusDamage = 0.5f;

    static inline PlayerManager* instance = nullptr;
    bool isReady = false;

    Bow* bow = nullptr;
    int bowPivotBone = -1, drawHandBone = -1;
    platform::GameObject* drawPositionObject = nullptr;
    platform::Renderer* tempDrawObject = nullptr;
    platform::Renderer* secondaryDrawArm = nullptr;
    platform::Vector3 drawHandStartingPos{-0.17504f, -0.00132f, 0};
    platform::Transform* armbandTransform = nullptr;
    platform::Vector3 armbandLocalPos{0.093f, 0.001f, 0};
    float armbandLocalZRotation = 91;
    bool drawArmVisible = false;
    /// The point enemies aim at.
    platform::Transform* centerPoint = nullptr;
    double currentStamina = 100;
    State currentState = State::Idle;
    float speed = 0;
    bool isReviving = false;
    /// The revive's short invulnerability: set by Revive, cleared by FinishInvulnerable.
    bool isInvulnerable = false;
    /// The INVUL_SHIELD relic's shield is up: set by ActivateInvulShield, cleared by DeactivateInvulShield.
    bool isInvul = false;
    platform::GameObject* invulEffect = nullptr;
    float invulShieldDelayBetweenProcs = 16, invulShieldDuration = 4;
    float lastGotHitTime = -1000;
    /// How many of each relic the player holds in this run, indexed by Relic.
    std::array<int, RELIC_COUNT> relicList{};
    /// Relics that may still be offered.
    std::vector<Relic> availableRelicList;
    ResourceBars* resourceBar = nullptr;
    float powerShotDrawStartTime = 0;
    platform::GameObject* powerShotEffectObject = nullptr;
    platform::GameObject* damageBoostEffect = nullptr;
    platform::ParticleEffect* laserEffect = nullptr;
    platform::GameObject* lightningImpactEffect = nullptr;
    platform::GameObject* lightningDropEffect = nullptr;
    platform::TweenHandle shakeTween;
    PhantomSword* phantomBlade = nullptr;
    /// Where the cloak hangs, and the equipped cloak (null without one).
    platform::Transform* cloakSlot = nullptr;
    Cloak* cloak = nullptr;
    /// Hat and armband pictures.
    platform::Renderer* hat = nullptr;
    platform::Renderer* armband = nullptr;
    /// Keeps the bow on its bone; disabled at death.
    platform::BoneFollower* bowBoneFollower = nullptr;

    void ChangeState(State newState);
    void Shoot();
    float GetPower() const;
    float GetDegree() const;
    bool GotHit(double damage, platform::Vector3 bleedPos, float bleedRotation, DamageType damageType,
                bool canBeDodged, platform::Color fadeColor) override;
    void GotHit(double damage, DamageType damageType, bool canBeDodged, platform::Color fadeColor) override;
    /// Names the kind of enemy whose hit lands next, just before that hit: the wounds it deals then add
    /// up under that kind, so that a study of the balance can tell which kinds hurt the archer.
    void BlameNextHit(EnemyType kind) { striker = kind; }
    /// Health lost to each kind since someone last took the figures (and set them back to 0).
    std::array<double, static_cast<size_t>(EnemyType::count)> woundsByKind{};
    /// The kind of the latest wound, if its striker was named.
    std::optional<EnemyType> lastWoundBy;
    /// True when the hit is dodged.
    bool RollDodgeChance();
    void Heal(double amount);
    void Die() override;
    /// The run's revive is unused and an advert to pay for it is ready: a fall opens the offer instead.
    bool CanBeRevived() const;
    void Revive();
    /// Called by the scene switch once the stage scene is loaded: the bow recomputes its preview.
    void OnSceneLoaded();
    void ActivateDeathEffect();
    void DeactivateDeathEffect();
    void ActivateLaserEffect();
    void DeactivateLaserEffect();
    void ProcDamageBonus();
    void ShowPowerShotEffect();

    /// 0 at full health, rising linearly to 1 at 20 % health.
    float CalculateEnrageMultiplier() const;
    double CalculateSeeRedDamageBonus(double x) const;
    double CalculateSteadyAimDamageBonus(double x) const;
    double CalculateDamageBoostBonus(double x) const;
    double CalculateSharpEyeBonus() const;
    double CalculateCriticalDamageBoostBonus(double x) const;
    double CalculateHeadshotDamageBoostBonus(double x) const;
    double CalculateAdrenalineRushBonusRegen(double x) const;
    double CalculateMarathonerBonus(double x) const;
    double CalculateHeightenedSensesDodgeChance(double d) const;
    double CalculateAcrobatBonus(double d) const;
    static int GetRealLevel(int val) { return 2 * val; }

    // Relics of the run.
    /// Whether the relic's effect is active now.
    bool HasRelic(Relic relic) const;
    int GetRelicCount(Relic relic) const { return relicList[static_cast<size_t>(relic)]; }
    /// Takes one pick of the relic (its immediate effect, the record, the grid).
    void ActivateRelic(Relic relic);
    void ActivateInvulShield();
    void DeactivateInvulShield();
    void FinishInvulnerable();

    void EquipCloak();
    void EquipHat();
    void EquipArmband();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    /// Carried pictures ride on ragdoll limbs after death (limbs are bodies, not transforms).
    struct Carried {
        platform::Transform* item;
        platform::Body* limb;
        platform::Vector2 localPoint;
        float localRotation;
    };
    std::vector<Carried> carriedByRagdoll;
    /// Stops the bone follower on `item` and has it ride on the ragdoll limb that took over `bone`.
    void CarryOnLimb(platform::Transform* item, const char* bone);
    void UpdateDrawing();
    void ShowDeepDrawArm(bool show);
    /// The hit changes nothing: reviving, dead, between stages, invulnerable, or dodged.
    bool IgnoresHit(bool canBeDodged);
    void AfterHit();
    /// Books the health lost since `hpBefore` under the named striker, if any.
    void CountWound(std::optional<EnemyType> by, double hpBefore);
    std::optional<EnemyType> striker;
    void ExplodePlayerRagdoll();
    /// Every blood effect of the archer (its own and each limb's) in `material` on `layer`.
    void SetBloodLook(platform::Material material, const char* layer);
};
