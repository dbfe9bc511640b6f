#pragma once
// The wizard's fireball: flies straight at the speed its thrower gave it, hurts the player it touches
// (unless dodged, when it flies on through) and bursts once it falls to the ground. The player's arrows
// shoot it down (tag "Fireball").
#include <array>

#include "combat/arrow.h"
#include "platform/behaviour.h"
#include "platform/effects.h"

class Fireball : public platform::Behaviour, public ArrowStrikeable {
  public:
    /// Below this distance from the player's centre point it strikes, world units.
    static constexpr float HIT_DISTANCE = 0.2f;
    /// Below this height it bursts on the ground, world units.
    static constexpr float GROUND_HEIGHT = 0.1f;
    /// Seconds between the burst and the return to the pool (the burst plays out).
    static constexpr float POOL_DELAY = 1.5f;

    /// World units per second, set by the thrower.
    platform::Vector2 velocity{};
    /// Position now and one physics step ago.
    platform::Vector2 pos{}, previousFbPos{};
    /// Set by the thrower.
    double damage = 0;
    /// Still able to hit the player (cleared by a dodge).
    bool isColliding = true;
    /// Bursts when shot down and when it hits (editor-set; detached while they play).
    platform::ParticleEffect* destroyedExplosion = nullptr;
    platform::ParticleEffect* hitExplosion = nullptr;
    /// The trail and the body's flames (editor-set).
    std::array<platform::EffectBase*, 2> pSystem{};

    /// Ready to fly again from where it is: colliding, effects back under it and playing, active.
    void Restart();
    /// Bursts where it is (`isHit`: on the player or the ground; otherwise shot down), stops flying and
    /// goes back to its pool POOL_DELAY seconds later.
    void Explode(bool isHit);
    /// Hands the fireball back to its pool.
    void DelayedPool();
    void OnStruckByArrow(Arrow& arrow) override;

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void Reattach(platform::Component* effect);
};

/// A new fireball at `position`, inactive (the fireball pool's template).
Fireball* CreateFireballObject(platform::Vector3 position, float rotation);
