#pragma once
// The game's remotely tunable values. They hold their built-in values until the remote configuration
// has been read, so the game runs without the service.
#include "platform/behaviour.h"

class RemoteConfigManager : public platform::Behaviour {
  public:
    static inline RemoteConfigManager* instance = nullptr;

    static inline int adInterval = 60;
    static inline int playerReviveCount = 2;
    static inline int rateUsInterval = 5;
    static inline int relicRefreshCount = 2;
    static inline float enemyDamageMultiplier = 1;
    static inline float enemyHpMultiplier = 1;
    static inline float enemyMoveSpeedMultiplier = 1;
    static inline float playerHpMultiplier = 1;
    static inline float playerStaminaMultiplier = 1;
    static inline bool is10Stage = true;
    static inline bool isTutorialOn = true;

    /// Puts every value back to its built-in value.
    static void SetInitialValues();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
