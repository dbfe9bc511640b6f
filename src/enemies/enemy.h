#pragma once
// The common base of every hostile character: strength scaling to chapter, stage and gear, the hit range
// gate, the status effects the player's relics put on enemies, death bookkeeping and the death-effect look.
#include <string>

#include "combat/character.h"
#include "core/enemy_type.h"

class PhantomBladeCollider;

class Enemy : public Character {
  public:
    static constexpr int MAX_VULNERABLE_STACK_COUNT = 5;
    static constexpr double DOT_MAX_DAMAGE_MULTIPLIER = 0.3;

    float damage = 1;
    double finalDamage = 0;
    double finalMaxHp = 0;
    std::string startingAnimation = "Walk";
    /// Start each life's starting animation at a different phase (walk loops; not a one-off entrance).
    bool staggerStartingAnimation = true;
    bool isElite = false;
    bool isUnavoidable = false;
    bool isFlying = false;
    bool isZombie = false;
    platform::Vector2 startingVelocity{-1, 0};
    platform::Vector2 velocity{};
    EnemyType type = EnemyType::WARRIOR;
    platform::GameObject* burnEffect = nullptr;
    platform::GameObject* silenceEffect = nullptr;
    bool isWeakened = false;
    bool isBurning = false;
    bool isSlowed = false;
    bool isSilenced = false;
    double dotDamage = 0;
    int vulnerableStackCount = 0;
    float silenceStartTime = 0;
    PhantomBladeCollider* pbc = nullptr;
    platform::Transform* rootTransform = nullptr;

    static inline int measuredWidth = 0, measuredHeight = 0;
    static inline platform::Vector3 screenLeftTopPoint{}, screenRightTopPoint{}, screenRightBottomPoint{},
        screenLeftBottomPoint{};

    void CalculateDamageAndHp();
    bool GotHit(double damage, platform::Vector3 bleedPos, float bleedRotation, DamageType damageType,
                bool canBeDodged, platform::Color fadeColor) override;
    void GotHit(double damage, DamageType damageType, bool canBeDodged, platform::Color fadeColor) override;
    void Die() override;
    void Restart() override;
    void SendToPool() override;
    void Weaken();
    void Burn(double damage);
    void StartDot();
    virtual void Slow();
    void GetVulnerable(int stack);
    /// Silenced from now on for a little over 2 s, the caster's mark shown; the kinds that cast cut their
    /// cast short as well.
    virtual void Silence();
    /// The silence over and its mark hidden.
    virtual void UnSilence();
    void ActivateDeathEffect();
    void DeactivateDeathEffect();
    bool IsSlowed() const override { return isSlowed; }
    void Initialize(float /*difficultyLevel*/) {}

    /// Measures the view's corners once per run (RunState::isEdgePointsCalculated) with the run's camera;
    /// does nothing outside a run or before its camera exists.
    static void CalculateEdgePoints();
    static platform::Vector3 GetScreenLeftTopPoint() { return screenLeftTopPoint; }
    static platform::Vector3 GetScreenRightTopPoint() { return screenRightTopPoint; }
    static platform::Vector3 GetScreenLeftBottomPoint() { return screenLeftBottomPoint; }
    static platform::Vector3 GetScreenRightBottomPoint() { return screenRightBottomPoint; }
    /// Top of the head above the feet (the origin of every rig), in world units: a flying kind is placed by
    /// its middle, half of this above its feet.
    float BodyHeight() const;
    /// How far a caster's body reaches right of its origin, at most: the far end of a placing area that
    /// ends at the view's right edge stops this much short of it.
    static constexpr float BODY_REACH_RIGHT = 0.5f;

    /// A real draw in [min, max] from the enemy-decision stream (the global generator when there is none).
    static float ActionRange(float min, float max);
    /// A whole number in [min, maxExclusive) from the enemy-decision stream (min when there is none).
    static int ActionInt(int min, int maxExclusive);
    /// The y of the view's top edge; a stage without a camera yet gives a nominal 7.
    static float TopOfView();
    /// Restarts a one-shot effect object (off, then on); nothing for null.
    static void ReplayEffect(platform::GameObject* effect);
    /// The player's centre point (its position, or the origin, when it has none).
    static platform::Vector3 PlayerCenter();
    /// The player's position (origin when there is no player).
    static platform::Vector3 PlayerPosition();

    /// True when this enemy stands more than ARROW_HIT_MIN_DISTANCE right of the player (immune to hits).
    bool IsBeyondHitRange() const;

  protected:
    void Start() override;
    void Update() override;

    /// A silenced caster in its `casting` state goes back to Idle at once, looping `idleAnimation`.
    template <typename Caster>
    static void CutCastShort(Caster& caster, typename Caster::State casting, const char* idleAnimation) {
        if (caster.currentState != casting) return;
        caster.ChangeState(Caster::State::Idle);
        if (caster.skeletonAnimation) caster.skeletonAnimation->state.SetAnimation(idleAnimation, true);
    }

  private:
    double WithVulnerableBonus(double amount) const;
};
