#pragma once
// The equipped cloak: a cloth-simulated cape pinned to the archer's shoulders.
#include <string>

#include "platform/behaviour.h"
#include "platform/effects.h"

class Cloak : public platform::Behaviour {
  public:
    platform::ClothEffect* cloth = nullptr;
    platform::Renderer* sr = nullptr;

    /// Hangs the cape from `cloakSlot` (attached at local position zero).
    void Equip(platform::Transform* cloakSlot);
    /// Removes the cape and its object.
    void Destroy();
};

/// The cape of the cloak picture `spriteName` ("EquippableItems/Cloaks/" + name), in its colours; an
/// unknown name keeps the default cloth colours and logs a warning.
Cloak* CreateCloak(const std::string& spriteName);
