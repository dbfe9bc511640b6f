#pragma once
// The ranger: a marksman with a real bow. It stops, draws with its bow arm raised to a drawn elevation,
// and shoots real arrows on an aimed arc whose error only ever shortens the shot. Authored values:
// damage 9, maxHp 22, velocity (-1.0, 0), stop distance 8 ± 1, 2.5-4 s between shots.
#include "enemies/marksman.h"

class Bow;

class Ranger : public Marksman {
  public:
    /// The bone the bow hangs on, driven by code while aiming (editor-set: index in the rig).
    int bowPivotBone = -1;
    /// The drawing hand given to the bow (editor-set).
    platform::GameObject* hand = nullptr;
    /// The ranger's bow (editor-set).
    Bow* bow = nullptr;
    platform::Vector3 handInitialLocalPos{};

    void Restart() override;
    void SendToPool() override;
    void Die() override;
    /// Draws the bow with a fresh elevation in [10°, 60°]; its "EndDraw" event shoots.
    void StartAttack() override;
    /// Looses at the archer with the aimed speed less up to dx / 25, then rests and schedules the next.
    void Shoot();

  protected:
    void Start() override;
    void WhileAttacking() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
    void FollowAnimation();
};
