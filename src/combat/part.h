#pragma once
// A hit-able body piece of a character (tag "Part"): a collider that follows its bone, the ragdoll limb
// that matches it, and what an arrow needs to tear it off.
#include <vector>

#include "combat/damage_type.h"
#include "platform/behaviour.h"
#include "platform/collider.h"
#include "platform/effects.h"
#include "platform/physics.h"

class Character;

class Part : public platform::Behaviour {
  public:
    Character* owner = nullptr;
    platform::Body* ragdollPartRb = nullptr;
    std::vector<platform::Body*> connectedRbs;
    float breakPower = 1;
    std::vector<platform::HingeJoint*> connectedJoints;
    std::vector<platform::ParticleEffect*> bloodParticles;
    bool isHead = false;
    /// The animated bone the collider follows, and the collider.
    int bone = -1;
    platform::Collider2D* collider = nullptr;

    /// The owner's hit at a point, with no fade colour (the character flashes red).
    bool GotHit(double damage, platform::Vector3 position, float rotation, DamageType damageType,
                bool canBeDodged);
    void GotHit(double damage, DamageType damageType, bool canBeDodged);
    /// Plays `blood` where this limb's ragdoll body is.
    void PlayBlood(platform::ParticleEffect* blood);
    /// Moves the object and its collider to its bone's current pose (the collider alone, without a bone).
    void FollowBone();

  protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override { FollowBone(); }
};
