/*
 * Reads the game's tunable numbers and switches from a remote configuration service into static
 * fields, replacing unusable numbers on the way. Start resets the fields and asks the service for
 * its dependencies; only an available service leads on to Initialize, which registers defaults and
 * fetches. When the fetch ends, however it ends, OnFetchComplete calls ApplyValues, which reads
 * the keys, passes the ad interval on and notifies listeners. Without the service that chain never
 * runs, so the fields keep what SetInitialValues gave them.
 */
#include "services/remote_config_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "services/ad_manager.h"

using namespace platform;

namespace {
std::string UtcText(int64_t epochSeconds) {
    return Time::UtcText(epochSeconds, "%Y-%m-%d %H:%M:%S UTC");
}

// Only the low 32 bits of the service's number are kept before the range test: 4294967301 reads as
// 5, while 2147483648 turns negative and gives `initial`. Zero and negative numbers also give
// `initial`, so the result is at least 1 as long as `initial` is.
int ReadInt(const RemoteConfigValues& s, const char* key, int initial) {
    const int value = static_cast<int32_t>(static_cast<uint32_t>(s.GetLong(key)));
    return value < 1 ? initial : value;
}

// A balance multiplier far from 1 can make a stage that never ends (enemies that never walk into range,
// arrows that never kill): its size is held within these bounds, and the clamp logged.
float ClampMultiplier(const char* key, float value) {
    using R = RemoteConfigManager;
    // The bounds apply to the size and the sign is put back afterwards: 25 becomes 10 and -0.05
    // becomes -0.1. Callers must rule out zero and non-finite numbers first, because NaN fails
    // both comparisons and would come out of the clamp as NaN.
    const float size = std::fabs(value);
    if (size >= R::MIN_BALANCE_MULTIPLIER && size <= R::MAX_BALANCE_MULTIPLIER) return value;
    const float clamped =
        std::copysign(std::clamp(size, R::MIN_BALANCE_MULTIPLIER, R::MAX_BALANCE_MULTIPLIER), value);
    log::Warning("Remote value {} = {} is outside {}..{}; {} is used", key, value, R::MIN_BALANCE_MULTIPLIER,
                 R::MAX_BALANCE_MULTIPLIER, clamped);
    return clamped;
}

// The test follows the narrowing to float, so a double too small for a float arrives as 0 and
// gives `initial`. Unusable and merely extreme values part here: -3 gives `initial`, but 0.02 is
// raised to 0.1.
float ReadPositiveFloat(const RemoteConfigValues& s, const char* key, float initial) {
    const float value = static_cast<float>(s.GetDouble(key));
    return !std::isfinite(value) || value <= 0 ? initial : ClampMultiplier(key, value);
}
}  // namespace

// The fields are static and outlive the object, so Start needs this to drop values read earlier.
// The numbers match the fields' initialisers and the fallbacks in ReadValues; change all three
// together.
void RemoteConfigManager::SetInitialValues() {
    adInterval = 60;
    playerReviveCount = 2;
    rateUsInterval = 5;
    relicRefreshCount = 2;
    enemyDamageMultiplier = 1;
    enemyHpMultiplier = 1;
    enemyMoveSpeedMultiplier = 1;
    playerHpMultiplier = 1;
    playerStaminaMultiplier = 1;
    is10Stage = true;
    isTutorialOn = true;
}

// Some entries differ from the built-in values: player_revive_count and relic_refresh_max_count
// are 1 here and 2 there, and chapter_10_level is false here and true there. A 1 read from the
// service passes ReadInt, so its fallback of 2 does not replace it.
nlohmann::json RemoteConfigManager::DefaultValues() {
    return {
        {"config_test_string", "testLocal"},
        {"config_test_int", 1},
        {"config_test_float", 1.0},
        {"config_test_bool", false},
        {"test_5", 6},
        {"adInterval_Android", 60},
        {"player_revive_count", 1},
        {"rateUsInterval_Android", 5},
        {"relic_refresh_max_count", 1},
        {"enemy_damage_multiplier", 1},
        {"enemy_move_speed", 1},
        {"player_hp_multiplier", 1},
        {"player_stamina_regen_multiplier", 1},
        {"chapter_10_level", false},
        {"tutorial_on", true},
    };
}

void RemoteConfigManager::ReadValues(const RemoteConfigValues& s) {
    adInterval = ReadInt(s, "adInterval_Android", 60);
    playerReviveCount = ReadInt(s, "player_revive_count", 2);
    rateUsInterval = ReadInt(s, "rateUsInterval_Android", 5);
    relicRefreshCount = ReadInt(s, "relic_refresh_max_count", 2);
    enemyDamageMultiplier = ReadPositiveFloat(s, "enemy_damage_multiplier", 1);
    enemyHpMultiplier = ReadPositiveFloat(s, "enemy_hp_multiplier", 1);
    enemyMoveSpeedMultiplier = ReadPositiveFloat(s, "enemy_move_speed", 1);
    playerHpMultiplier = ReadPositiveFloat(s, "player_hp_multiplier", 1);
    // A negative stamina multiplier stays in force; only 0 (and no number at all) falls back.
    const float stamina = static_cast<float>(s.GetDouble("player_stamina_regen_multiplier"));
    // Infinity has to be caught before the clamp, which would turn it into 10. A finite -20
    // becomes -10.
    playerStaminaMultiplier = stamina == 0 || !std::isfinite(stamina)
                                  ? 1
                                  : ClampMultiplier("player_stamina_regen_multiplier", stamina);
    // The two switches have no fallback: whatever the service answers replaces the built-in value.
    is10Stage = s.GetBool("chapter_10_level");
    isTutorialOn = s.GetBool("tutorial_on");
}

void RemoteConfigManager::Awake() {
    instance = this;
}

void RemoteConfigManager::Start() {
    SetInitialValues();
    if (!service)
        service = std::make_unique<RemoteConfigService>(ServiceSettings::Current(), PrefsStore::Default());
    // Every status but Available ends here with a log line, so isConfigRead stays false and
    // onValuesRead is not raised.
    service->CheckDependencies([this](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            Initialize();
            return;
        }
        // No address is the ordinary offline start: the built-in values hold.
        if (status == DependencyStatus::UnavailableMissingConfiguration)
            log::Info("Remote configuration: no address is set; the built-in values hold");
        else
            log::Error("Could not resolve all remote configuration dependencies: {}",
                       DependencyStatusName(status));
    });
}

void RemoteConfigManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RemoteConfigManager::Initialize() {
    // Registered ahead of the fetch because the values are read even after a failed fetch.
    service->SetDefaults(DefaultValues(), [] { log::Info("RemoteConfig configured and ready!"); });
    log::Info("Fetching data...");
    service->Fetch([this](TaskOutcome outcome) { OnFetchComplete(outcome); });
}

void RemoteConfigManager::OnFetchComplete(TaskOutcome outcome) {
    switch (outcome) {
        case TaskOutcome::Canceled:
            log::Info("Fetch canceled.");
            break;
        case TaskOutcome::Faulted:
            log::Info("Fetch encountered an error.");
            break;
        case TaskOutcome::Completed:
            log::Info("Fetch completed successfully!");
            break;
    }
    // The outcome above is only logged; the service's own status decides whether fetched data is
    // activated.
    switch (service->Status()) {
        case LastFetchStatus::Pending:
            log::Info("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            if (service->Reason() == FetchFailureReason::Throttled)
                log::Info("Fetch throttled until {}", UtcText(service->ThrottledUntil()));
            else
                log::Info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Success:
            // The callback only logs; ApplyValues below does not wait for it.
            service->Activate([this] {
                log::Info("Remote data loaded and ready (last fetch time {}).",
                          UtcText(service->LastFetchTime()));
            });
            break;
    }
    // Reached after cancelled and failed fetches too, so isConfigRead means that the keys were
    // read, not that new data arrived.
    ApplyValues();
}

// Listeners are notified last, so they already find the new fields, the ad manager's interval and
// isConfigRead in place.
void RemoteConfigManager::ApplyValues() {
    ReadValues(service->Values());
    if (AdManager::instance) AdManager::instance->adIntervalSeconds = adInterval;
    isConfigRead = true;
    onValuesRead.Notify();
    log::Debug("Ad interval:{}", adInterval);
    log::Debug("revive:{}", playerReviveCount);
    log::Debug("rateus:{}", rateUsInterval);
    log::Debug("relic refresh:{}", relicRefreshCount);
    log::Debug("enemy damage:{}", enemyDamageMultiplier);
    log::Debug("enemy hp:{}", enemyHpMultiplier);
    log::Debug("enemy move speed:{}", enemyMoveSpeedMultiplier);
    log::Debug("player hp:{}", playerHpMultiplier);
    log::Debug("player stamina:{}", playerStaminaMultiplier);
    log::Debug("10stage:{}", is10Stage);
}
