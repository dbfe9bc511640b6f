#pragma once
// Puts together the body of a character from its rig: the animated skeleton, one hit-able Part per
// ragdoll piece (a collider following its bone), blood effects, the ground shadow and the ragdoll.
#include <string>

#include "combat/character.h"
#include "core/palette.h"
#include "platform/scene.h"

/// What a character's body is built from: its rig, the layers of its parts and ragdoll, and its look.
struct CharacterBodySetup {
    std::string rig;        // resource path, e.g. "Rigs/Archer"
    std::string partLayer;  // physics layer of the hit parts ("Player", "Enemy")
    std::string ragdollLayer = "Ragdoll";
    float breakPower = 1;  // how hard a killing arrow tears a limb off
    platform::Color bloodColor = palette::BLOOD;
    platform::Vector3 floatingTextOffset{0, 0.9f, 0};
    bool withShadow = true;
};

/// Adds a SkeletonAnimation for `setup.rig` to `obj`; null (and logged) when the rig cannot be loaded.
platform::SkeletonAnimation* AddCharacterSkeleton(platform::GameObject* obj, const CharacterBodySetup& setup);

/// Builds the parts, blood, shadow and ragdoll of `character`, whose skeleton is already set.
void BuildCharacterBody(Character& character, const CharacterBodySetup& setup);

/// The whole character: skeleton, then the character component T (with `configure` run on it before its
/// Awake), then its body. Null when the rig is missing.
template <typename T, typename F>
T* CreateCharacter(platform::GameObject* obj, const CharacterBodySetup& setup, F&& configure) {
    platform::SkeletonAnimation* anim = AddCharacterSkeleton(obj, setup);
    if (!anim) return nullptr;
    T* character = obj->AddComponentWith<T>([&](T& c) {
        c.skeletonAnimation = anim;
        c.floatingTextOffset = setup.floatingTextOffset;
        configure(c);
    });
    BuildCharacterBody(*character, setup);
    return character;
}
