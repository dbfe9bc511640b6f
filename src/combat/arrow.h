#pragma once
// One pooled projectile of the player or of an enemy (arrows, thrown spears). Once launched it flies on a
// closed-form parabola from its launch time, ray-casts its tip's path each frame against its layer mask and
// routes what it strikes by tag: the ground (stick or bounce), shields, body parts, enemy projectiles.
// Its relic effects (explosion, chain lightning, status effects) are in arrow_effects.cpp.
#include <cstdint>
#include <vector>

#include "combat/arrow_stats.h"
#include "platform/behaviour.h"
#include "platform/effects.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/tween.h"

class Character;
class Enemy;
class Part;
class Arrow;

/// Something an arrow can strike besides bodies and the ground (fireballs, missiles, orbs, bombs): the
/// component on the struck object that reacts to the arrow.
class ArrowStrikeable {
  public:
    virtual ~ArrowStrikeable() = default;
    virtual void OnStruckByArrow(Arrow& arrow) = 0;
};

class Arrow : public platform::Behaviour {
  public:
    static constexpr float ARROW_DESTROY_TIME = 2.5f;  // a stuck arrow stays this long before fading
    static constexpr float EXPLOSION_PROC_CHANCE = 0.25f;
    static constexpr float CHAIN_LIGHTNING_PROC_CHANCE = 0.25f;
    static constexpr double EXPLOSION_DAMAGE_MULTIPLIER = 0.5;
    static constexpr double CHAIN_LIGHTNING_DAMAGE_MULTIPLIER = 0.5;
    /// An arrow this far right of the player, or this high, has left the stage.
    static constexpr float OUT_OF_RANGE_RIGHT = 13, OUT_OF_RANGE_HEIGHT = 20;

    /// The arrow's point; collisions are tested along its path (editor-set).
    platform::Transform* tip = nullptr;
    platform::Vector2 pos{};
    bool isHit = false;
    bool isInitialized = false;
    bool isHarmful = false;
    platform::ShapeRenderer* sr = nullptr;
    platform::ShapeRenderer* bloodSr = nullptr;
    platform::ShapeRenderer* longArrow = nullptr;
    platform::ShapeRenderer* spearSr = nullptr;
    platform::ShapeRenderer* spearBloodSr = nullptr;
    uint32_t layerMask = 0;
    float timeCreated = 0;
    platform::Vector2 initialPos{}, initialVelocity{};
    platform::Vector2 previousTipPos{};
    platform::TweenHandle fadeTween;
    std::vector<platform::Transform*> ignoreObjectList;
    std::vector<Character*> ignoreEnemyList;
    Character* owner = nullptr;
    float power = 0;
    float angle = 0;
    ArrowStats arrowStats;
    platform::Vector2 diff{};
    bool isDestroyed = false;
    bool proccedChainLightning = false;
    bool proccedExplosion = false;
    platform::TrailEffect* trail = nullptr;
    bool isSpear = false;
    platform::GameObject* fireEffect = nullptr;
    platform::GameObject* frostEffect = nullptr;
    platform::GameObject* frostFireEffect = nullptr;

    /// Resets a pooled arrow for reuse (the pool calls it on every take).
    void Restart();
    /// Launches from the current position: speed max(1, power) towards `angle` + 180 degrees.
    void Initialize(float power, float angle, uint32_t layerMask, Character* owner,
                    const ArrowStats& arrowStats, bool isSpear);
    /// Routes a hit on `hitTransform`'s object at `hitPoint` by the object's tag.
    void HitObject(platform::Vector2 hitPoint, platform::Transform* hitTransform);
    /// Sticks at `hitPoint` (attached to the struck object when `isChild`) and fades out 2.5 s later.
    void StuckAndFade(platform::Vector2 hitPoint, platform::Transform* hitTransform, bool isChild,
                      Part* part);
    /// Stops harming and goes back to the pool: at once for the boss, else after a short fade.
    void DelayedDestroy(bool isWarlock);
    /// The style of a body hit's number.
    static DamageType GetDamageType(bool isCrit, bool isHeadshot);

    /// Where the flight puts the arrow `t` seconds after the launch or the last bounce.
    platform::Vector2 PositionAt(float t) const;
    /// The gravity this arrow flies with (0 for the player's arrows with the antigravity relic).
    float FlightGravity() const;
    bool IsPlayerArrow() const;
    /// World position of the tip.
    platform::Vector2 TipPosition() const;
    /// The body part this arrow sticks in while its character lives, else null.
    Part* StuckIn() const { return stuckPart; }
    /// Back to the pool (or simply switched off when there is none).
    void ReturnToPool();

    // Relic effects (arrow_effects.cpp).
    /// Explodes with `arrowStats.explosionDamage` when the level's chance comes up; at most once per arrow.
    void RollExplosion();
    /// Every enemy within `arrowStats.explosionRadius` (x and y) takes the explosion's damage.
    void Explode();
    /// The live enemies within `arrowStats.explosionRadius` of the arrow (the argument is not used).
    std::vector<Enemy*> GetEnemiesInRadius(double radius) const;
    /// Starts a chain lightning from `part`'s enemy when the relic's chance comes up; at most once.
    void RollChainLightning(Part* part, double damage);
    /// Starts the stepwise chain from `part`'s enemy: up to six jumps of 0.2 s each to the nearest enemy
    /// within 7 of the arrow. It is stepped by the arrow's frame, also after the arrow has stuck.
    void ProcChainLightning(Part* part, double damage);
    bool IsChainRunning() const { return chain.active; }
    /// On-hit effects of the player's relics on a living enemy struck at `part`, in their fixed order
    /// (weaken, burn, slow, chain lightning, silence); `damage` is the hit's.
    void ApplyStatusEffects(Enemy* enemy, Part* part, double damage);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void TestCollisions();
    /// Strikes what holds the tip where the flight starts (once, on the first frame).
    void TestLaunchPoint();
    void Bounce(platform::Vector2 hitPoint);
    void BodyHit(platform::Vector2 hitPoint, platform::Transform* hitTransform, Part* part);
    void CutLimbLoose(Part* part);
    void AttachToBody(platform::Body* body);
    void FollowStuckBody();
    void ChainJump();
    void StepChain();
    void HideElementVisuals();
    void StopTrail();
    std::vector<platform::RaycastHit> hits;  // reused every frame
    bool launchTested = false;
    std::vector<char> usedHits;
    // A ragdoll limb has no transform: a stuck arrow follows its body by hand.
    platform::Body* stuckBody = nullptr;
    Part* stuckPart = nullptr;
    platform::Vector2 stuckLocalPoint{};
    float stuckLocalRotation = 0;
    struct ChainState {
        bool active = false;
        std::vector<Enemy*> available;
        Character* previous = nullptr;
        Enemy* target = nullptr;
        platform::LightningEffect* bolt = nullptr;
        int jumps = 0;
        double damage = 0;
        float hopEnd = 0;
    } chain;
};

/// The arrow template: the arrow object with its sprites, tip, trail and element visuals, at `position`
/// and `rotation` under `parent` (null: none). The pool makes arrows with it.
Arrow* CreateArrowObject(platform::Vector3 position, float rotation, platform::Transform* parent);
