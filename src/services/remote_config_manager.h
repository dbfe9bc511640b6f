#pragma once
// The game's remotely tunable values. They hold their built-in values until the remote configuration
// has been read, once per start; values fetched in this start are read at the next one.
#include <memory>
#include <nlohmann/json.hpp>

#include "core/change_notification.h"
#include "platform/behaviour.h"
#include "platform/remote_config_service.h"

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
    /// Bounds of the size of a balance multiplier (a sign the value is allowed keeps): within them a stage
    /// still ends; a value beyond is clamped to the nearer bound.
    static constexpr float MIN_BALANCE_MULTIPLIER = 0.1f;
    static constexpr float MAX_BALANCE_MULTIPLIER = 10.0f;
    static inline bool is10Stage = true;
    static inline bool isTutorialOn = true;

    /// The service read; made from the service settings before the first frame when not set.
    std::unique_ptr<platform::RemoteConfigService> service;
    /// The keys have been read this start (stays false while the service is unavailable).
    bool isConfigRead = false;
    /// The keys have been read and the ad manager has its interval: the rooms above copy
    /// `rateUsInterval` and refresh the menu's chapter display.
    ChangeNotification onValuesRead;

    /// Puts every value back to its built-in value.
    static void SetInitialValues();
    /// The defaults registered with the service, test entries included.
    static nlohmann::json DefaultValues();
    /// Reads every key from `source` into its field, then puts out-of-range values back to their initial
    /// values (a value that narrows to no finite float counts as out of range).
    static void ReadValues(const platform::RemoteConfigValues& source);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Initialize();
    void OnFetchComplete(platform::TaskOutcome outcome);
    void ApplyValues();
};
