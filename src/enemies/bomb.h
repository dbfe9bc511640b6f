#pragma once
// The kamikaze's bomb: an arrow that strikes it (tag "Bomb") sets its owner off.
#include "combat/arrow.h"
#include "platform/behaviour.h"

class Kamikaze;

class Bomb : public platform::Behaviour, public ArrowStrikeable {
  public:
    /// The kamikaze that carries it (editor-set).
    Kamikaze* owner = nullptr;

    /// Sets the owner's blast off.
    void Explode();
    void OnStruckByArrow(Arrow& arrow) override;
};
