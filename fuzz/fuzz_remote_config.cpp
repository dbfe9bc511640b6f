// The remote configuration document: any fetched text is either refused whole (not an object, or nested
// too deep) or read over the defaults, and every tunable value then lies in its range (the built-in value
// replaces one outside, a balance multiplier is held within its bounds).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/remote_config_service.h"
#include "platform/remote_config_values.h"
#include "services/remote_config_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using R = RemoteConfigManager;
    static const nlohmann::json defaults = R::DefaultValues();
    const std::string body(reinterpret_cast<const char*>(data), size);
    platform::RemoteConfigValues values;
    values.defaults = defaults;
    if (!platform::RemoteConfigService::Parse(body, values.active)) return 0;
    FUZZ_CHECK(values.active.is_object());
    R::SetInitialValues();
    R::ReadValues(values);
    FUZZ_CHECK(R::adInterval >= 1 && R::playerReviveCount >= 1 && R::rateUsInterval >= 1 &&
               R::relicRefreshCount >= 1);
    for (float m :
         {R::enemyDamageMultiplier, R::enemyHpMultiplier, R::enemyMoveSpeedMultiplier, R::playerHpMultiplier})
        FUZZ_CHECK(m >= R::MIN_BALANCE_MULTIPLIER && m <= R::MAX_BALANCE_MULTIPLIER);
    const float stamina = std::fabs(R::playerStaminaMultiplier);
    FUZZ_CHECK(stamina >= R::MIN_BALANCE_MULTIPLIER && stamina <= R::MAX_BALANCE_MULTIPLIER);
    return 0;
}
