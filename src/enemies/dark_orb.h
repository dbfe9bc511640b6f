#pragma once
// One orb of the Warlock's ritual: it strikes the archer with lightning when the ritual completes, and
// discharges at the archer when an arrow sets it off during the ritual's build-up.
#include "combat/arrow.h"
#include "platform/behaviour.h"

class Warlock;

class DarkOrb : public platform::Behaviour, public ArrowStrikeable {
  public:
    bool isAttacking = false;
    Warlock* owner = nullptr;
    /// Damage of the pending strike.
    double damage = 0;

    /// Fires a bolt at the archer and lands it 0.1 s later; from an arrow only before the ritual strikes
    /// (the owner's attackStage 0), for a smaller share of the orb damage.
    void Attack(bool isArrowHit);
    /// The bolt lands: the archer's hit without a point, not dodgeable.
    void Hit();
    void OnStruckByArrow(Arrow&) override { Attack(true); }
};

/// The Warlock's beam: a flickering line from the laser's source to the archer, `width` wide.
class Laser : public platform::Behaviour {
  public:
    platform::LineRenderer* lineRenderer = nullptr;
    /// Line width, world units; set by the Warlock as the beam grows.
    float width = 0;

  protected:
    void Update() override;
};
