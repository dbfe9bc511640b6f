#pragma once
// The orbs circling an enemy that show its vulnerable stacks; orbs behind the body draw below it.
#include <vector>

#include "platform/behaviour.h"
#include "platform/renderer.h"

class VulnerableEffect : public platform::Behaviour {
  public:
    static constexpr int ORB_COUNT = 5;
    /// Animated points orbiting in depth, the orb and glow sprite of each, and the orb objects.
    std::vector<platform::GameObject*> pivots;
    std::vector<platform::Renderer*> orbSprites, glowSprites;
    std::vector<platform::GameObject*> orbs;
    /// The owner's drawing order.
    int srOffset = 0;

    /// Shows the first `count` orbs and hides the rest; draws them around `srOffset`.
    void SetOrbCount(int count, int srOffset);

  protected:
    void Update() override;

  private:
    float phase = 0;
};

/// Builds the effect (inactive) under `parent`, `height` above its origin.
VulnerableEffect* CreateVulnerableEffect(platform::Transform* parent, float height);
