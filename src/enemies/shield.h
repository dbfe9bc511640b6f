#pragma once
// The arrow-stopping shield of a Spartan or Defender. Besides its solid collider (slow arrows strike it),
// each frame it sweeps the quadrilateral its front edge crossed since the last frame and deflects every
// player arrow whose tip lies inside, so fast arrows cannot slip through between two frames. The
// SHIELD_BREAKER relic switches both ways off.
#include <vector>

#include "platform/behaviour.h"
#include "platform/collider.h"

class Arrow;

class Shield : public platform::Behaviour {
  public:
    /// The two ends of the front edge (editor-set).
    platform::Transform* topTransform = nullptr;
    platform::Transform* bottomTransform = nullptr;
    platform::Vector2 previousTopPos{}, previousBottomPos{};
    /// The solid shape arrows strike (editor-set).
    platform::Collider2D* collider = nullptr;
    bool isActive = true;

    /// Raises the shield: the sweep runs and the collider is on.
    void Activate();
    /// Lowers it: no sweep, collider off.
    void Deactivate();
    /// One sweep against the player's live arrows (the per-frame step; public for tests).
    void Sweep();

  protected:
    std::vector<Arrow*> sweepArrows;
    /// Starts the sweep from where the edge is, not from the world origin.
    void Start() override;
    void Update() override { Sweep(); }
};
