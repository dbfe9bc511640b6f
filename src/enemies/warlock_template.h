#pragma once
// The Warlock's own pieces beyond the body every enemy has: its glows, the orb ring, the laser, the
// shield bubble and the effects of its spells; and the templates of its pooled missile and burst.
#include "platform/math.h"

class Warlock;
class MagicMissile;
namespace platform {
class ParticleEffect;
}

/// Tunes `w` as the boss and adds its magic; called on a freshly built body.
void DressWarlock(Warlock& w);
/// The missile template: a glowing bolt with a trail, struck by arrows (tag "MagicMissile").
MagicMissile* BuildMagicMissile(platform::Vector3 position, float rotation);
/// The missile's burst: a spray of violet sparks that hands itself back to its pool.
platform::ParticleEffect* BuildMagicMissileExplosion(platform::Vector3 position, float rotation);
