#pragma once
// The sensor of an enemy by which the player's phantom sword finds it.
#include "platform/behaviour.h"

class Enemy;

class PhantomBladeCollider : public platform::Behaviour {
  public:
    /// Set by the enemy's set-up.
    Enemy* owner = nullptr;
    /// Half extents of the sensed area around the object, world units.
    platform::Vector2 halfSize{0.3f, 0.8f};
};
