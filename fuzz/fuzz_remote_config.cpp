// The remote configuration document: any fetched text is either refused whole or read over the
// defaults, and every tunable value then lies in its range (the built-in value replaces one outside).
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
        FUZZ_CHECK(std::isfinite(m) && m > 0);
    FUZZ_CHECK(std::isfinite(R::playerStaminaMultiplier) && R::playerStaminaMultiplier != 0);
    return 0;
}
