/*
 * Keeps a hit collider on an animated bone and passes hits on to the character that owns it. The
 * part moves in late update, so the collider takes the pose of the current frame.
 */
#include "combat/part.h"

#include "combat/character.h"

using namespace platform;

void Part::Awake() {
    if (collider) collider->movedByOwner = true;  // this part's late update moves it, once
}

void Part::Start() {
    // The owner's partList fills as its parts start, so it is not complete before then.
    if (owner) owner->partList.push_back(this);
    FollowBone();
}

bool Part::GotHit(double damage, Vector3 position, float rotation, DamageType damageType, bool canBeDodged) {
    // Without an owner the hit does not count; otherwise the caller gets the owner's answer.
    if (!owner) return false;
    return owner->GotHit(damage, position, rotation, damageType, canBeDodged, Color(0, 0, 0, 0));
}

void Part::GotHit(double damage, DamageType damageType, bool canBeDodged) {
    if (owner) owner->GotHit(damage, damageType, canBeDodged, Color(0, 0, 0, 0));
}

void Part::PlayBlood(ParticleEffect* blood) {
    if (!blood) return;
    // Without a ragdoll body the effect plays where it already is.
    if (ragdollPartRb) blood->transform().SetPosition(Vector3(ragdollPartRb->GetPosition()));
    blood->Play();
}

void Part::FollowBone() {
    if (owner && owner->skeletonAnimation && bone >= 0) {
        SkeletonAnimation* anim = owner->skeletonAnimation;
        transform().SetPositionAndRotation(anim->BoneWorldPosition(bone), anim->BoneWorldRotation(bone));
    }
    // Synced after the transform has moved, or the collider would trail the bone by a frame.
    if (collider) collider->SyncToTransform();
}
