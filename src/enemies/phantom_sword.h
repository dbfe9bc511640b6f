#pragma once
// The floating sword of the ARTHURS_CROWN relic: follows the player softly and, while an enemy's sensor
// is inside its reach area, slashes on and on; each slash ("AttackStart" swing, "AttackComplete" hit)
// strikes every living enemy in reach. Its slash speed is the number of crowns taken.
#include <vector>

#include "platform/behaviour.h"
#include "platform/renderer.h"

class Enemy;
class PhantomBladeCollider;

class PhantomSword : public platform::Behaviour {
  public:
    /// The object it follows (editor-set) and owner position − sword position at creation.
    platform::GameObject* owner = nullptr;
    platform::Vector3 offset{};
    bool slashedLast = false;
    bool hasEnemy = false;
    std::vector<Enemy*> enemiesInRange;
    /// The reach area: a box of these half extents centred this far from the sword.
    platform::Vector2 reachHalfSize{1.6f, 1.4f};
    platform::Vector2 reachCenter{1.2f, -0.6f};
    /// The drawn blade (its pose shows the slash).
    platform::ShapeRenderer* blade = nullptr;

    /// The swing starts.
    void AttackStart();
    /// The swing lands: alternate the slash and strike every living enemy in reach.
    void AttackComplete();
    /// Reach-area notices.
    void OnReachEnter(PhantomBladeCollider& sensor);
    void OnReachLeave(PhantomBladeCollider& sensor);

  protected:
    void Update() override;

  private:
    void SenseEnemies();
    void StepSlash(float dt);
    float slashTime = 0;
    bool swingStarted = false;
    std::vector<Enemy*> sensed;  // reused every frame
};

/// Builds the sword (inactive) beside `owner`, following it; the relic switches it on.
PhantomSword* CreatePhantomSword(platform::GameObject* owner);
