#pragma once
// The wizard: never walks. Each life runs a teleport routine: vanish, reappear at a random point of the
// sky in front of the archer, wait 3-5 s, throw a fireball, wait 1.5 s, and again. A silence stops the
// routine; when it ends the wizard teleports at once. Authored values: damage 9, maxHp 18, fireball speed
// 5, at least 1.5 units between two teleport targets.
#include "enemies/enemy.h"
#include "platform/routine.h"

class Wizard : public Enemy {
  public:
    /// Fireball speed, world units per second (editor-set).
    float fbSpeed = 5;
    /// Where fireballs start (editor-set).
    platform::Transform* fireballCreatePos = nullptr;
    /// Corners of the teleport area, recomputed at each teleport.
    static inline platform::Vector3 tpLeftTopPoint{}, tpRightBottomPoint{};
    /// This life has teleported at least once.
    bool isTpBefore = false;
    /// The last teleport target.
    platform::Vector3 previousTpPos{};
    /// How far a new target keeps from the last one (editor-set); must leave a side of the area open.
    float minimumTpDistance = 1.5f;
    platform::RoutineHandle tpCoroutine{};

    void Restart() override;
    void SendToPool() override;
    void Die() override;
    void Silence() override;
    void UnSilence() override;
    /// The life's routine: after 1.5 s (none with `dontWait`), teleport, wait 3-5 s, attack, wait 1.5 s,
    /// and again, until the object is deactivated or silenced.
    platform::Routine Tp(bool dontWait);
    /// Plays the vanishing; its "TpOutComplete" event runs Teleport.
    void StartTeleport();
    /// Moves to GetRandomPoint and plays the appearance.
    void Teleport();
    /// A target in the sky 3-10 units in front of the archer, keeping `minimumTpDistance` from the last
    /// one after the first teleport of a life; stored as `previousTpPos`.
    platform::Vector3 GetRandomPoint();
    /// Plays the throw; its "Shoot" event runs ThrowFb.
    void StartAttack();
    /// A fireball from `fireballCreatePos` at the archer's centre point with `finalDamage`.
    void ThrowFb();

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void OnAnimationEvent(const platform::EventKey& e);
    void RestartTp(bool dontWait);
};
