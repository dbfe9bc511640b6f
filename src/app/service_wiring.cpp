#include "app/service_wiring.h"

#include "combat/player_manager.h"
#include "flow/master_manager.h"
#include "platform/service_settings.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/remote_config_manager.h"
#include "ui/ad_overlay.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

void GrantAdReward(int type) {
    switch (type) {
        case AdManager::RESET_TALENT:
            TalentsManager::ResetTalent();
            break;
        case AdManager::REVIVE:
            if (PlayerManager::instance) PlayerManager::instance->Revive();
            break;
        case AdManager::RELIC_REFRESH:
            if (IngameUIManager::instance) IngameUIManager::instance->RelicRefresh();
            break;
        case AdManager::FREE_GEMS:
            if (SaveLoadManager::instance)
                SaveLoadManager::instance->playerData.GainGems(AdManager::FREE_GEMS_AMOUNT);
            break;
        case AdManager::X4_GOLD:
            if (GameOverManager::instance) GameOverManager::instance->OnX4GoldRewardSuccessful();
            break;
        case AdManager::BONUS_ITEM:
            if (GameOverManager::instance) GameOverManager::instance->OnBonusItemRewardSuccessful();
            break;
        default:
            break;
    }
}

void AddServiceManagers(Scene& scene) {
    const ServiceSettings& settings = ServiceSettings::Current();
    scene.CreateObject("AdManager")->AddComponentWith<AdManager>([&](AdManager& ads) {
        ads.sdkKey = settings.adSdkKey;
        ads.adPlatform = settings.adPlatform;
        ads.interstitialAdUnitId = settings.interstitialAdUnitId;
        ads.rewardedAdUnitId = settings.rewardedAdUnitId;
        ads.bannerAdUnitId = settings.bannerAdUnitId;
        ads.network = CreateAdNetwork(settings);
        ads.onRewardEarned.Subscribe(GrantAdReward);
    });
    BuildAdOverlay(scene);
    if (RemoteConfigManager* config = RemoteConfigManager::instance)
        config->onValuesRead.Subscribe([] {
            if (MasterManager::instance)
                MasterManager::instance->rateStageInterval = RemoteConfigManager::rateUsInterval;
        });
}
