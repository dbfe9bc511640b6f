#pragma once
// The base of the player and of every enemy: health, hits (flash, blood, the damage number that sums
// quick hits), death, the ragdoll deaths, the ground shadow, held objects and reuse from a pool.
#include <vector>

#include "combat/damage_type.h"
#include "core/palette.h"
#include "platform/behaviour.h"
#include "platform/effects.h"
#include "platform/renderer.h"
#include "platform/skeleton_animation.h"
#include "platform/tween.h"

class Part;
class SFRagdoll;
class VulnerableEffect;

class Character : public platform::Behaviour {
  public:
    double currentHp = 0;
    double maxHp = 0;
    bool isDead = false;
    /// Base tint; hit flashes return to it.
    platform::Color color = palette::SILHOUETTE;
    platform::SkeletonAnimation* skeletonAnimation = nullptr;
    platform::ParticleEffect* bloodParticle = nullptr;
    /// The body's renderer (found on the skeletal animation).
    platform::Renderer* meshRenderer = nullptr;
    std::vector<Part*> partList;
    /// 10 × the character's number in the game scene (RunState::sortingCount); 10 outside one.
    int sortingOrder = 0;
    SFRagdoll* ragdoll = nullptr;
    std::vector<platform::Renderer*> heldObjects;
    std::vector<int> heldObjectSortingOrderOffsets;
    std::vector<platform::Transform*> heldObjectRealParents;
    std::vector<platform::Vector3> heldObjectRealLocalPositions;
    std::vector<float> heldObjectRealLocalRotations;
    std::vector<platform::Color> heldObjectRealColors;
    std::vector<platform::GameObject*> heldObjectRagdollTargets;
    bool isPlayer = false;
    float lastFloatingTextTime = 0;
    double floatingTextDamage = 0;
    DamageType floatingDelayedDamageType = DamageType::NORMAL;
    DamageType floatingDelayedDamageTypeForFloating = DamageType::NORMAL;
    bool floatingIsDead = false;
    platform::ShapeRenderer* shadow = nullptr;
    std::vector<platform::GameObject*> shadowLimbs;
    std::vector<platform::Renderer*> partRenderers;
    std::vector<platform::Renderer*> coloredSprites;
    platform::TweenHandle colorTween;
    VulnerableEffect* vulnerableEffect = nullptr;
    bool isBoss = false;
    platform::Vector3 floatingTextOffset{};

    /// Hit at a point: flash, lose health, queue the number, bleed, die at 0. True when it landed.
    virtual bool GotHit(double damage, platform::Vector3 bleedPos, float bleedRotation, DamageType damageType,
                        bool canBeDodged, platform::Color fadeColor);
    /// Hit without a point (burn, area effects): flash, lose health, queue, die at 0; no blood.
    virtual void GotHit(double damage, DamageType damageType, bool canBeDodged, platform::Color fadeColor);
    virtual void Die();
    /// Resets the character for reuse.
    virtual void Restart();
    /// Nothing in the base; enemies go back to their pool.
    virtual void SendToPool() {}
    virtual void SetColor(platform::Color newColor) { color = newColor; }

    /// Hit flash: jumps to `col` and fades back to `color` over `flashSeconds`.
    void FadeColor(platform::Color col);
    /// Game seconds a hit flash takes to fade (shorter on the boss, whose look must read between hits).
    float flashSeconds = 0.75f;
    void Bleed(platform::Vector3 pos, float rotation);
    void ShowFloatingStaminaText();
    void UpdateShadow();
    /// Colours a blood effect: cyan frost blood for a slowed enemy, red otherwise (never the player's).
    void SetBloodGradient(platform::ParticleEffect* ps);
    void ActivateRagdoll();
    void DefaultRagdollDeath();
    void ExplodeRagdoll(Part* partHit, platform::Vector2 diff, float timeCreated,
                        platform::Vector2 initialVelocity);
    void LagSpikeProccerRagdollDeath();

    void QueueFloatingDamageText(double damage, DamageType type, bool killed);
    void ShowFloatingDamageText();
    /// True for an enemy slowed by frost (its blood turns cyan); enemies override.
    virtual bool IsSlowed() const { return false; }
    /// The tint applied to the body and every coloured sprite.
    void ApplyTint(platform::Color c);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    platform::Color flashColor;  // the working colour of the running hit flash
    enum class LimbLaunch { Random, Drop };
    void RagdollLimbs(Part* partHit, platform::Vector2 hitVelocity, bool cutLoose, LimbLaunch launch);
};
