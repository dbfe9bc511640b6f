/*
 * Ties the persistent services to the game objects that act on their results. AddServiceManagers
 * copies the current settings into the managers it creates and gives them callbacks, which look up
 * the game's singletons when they run, not when they are wired. A finished rewarded ad ends in
 * GrantAdReward, which picks the receiver by placement number. Values read from the remote
 * configuration are passed on to the rating interval and the chapter label.
 */
#include "app/service_wiring.h"

#include "combat/player_manager.h"
#include "flow/master_manager.h"
#include "platform/prefs.h"
#include "platform/service_settings.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/analytics_uploader.h"
#include "services/leaderboard_manager.h"
#include "services/rate_manager.h"
#include "services/remote_config_manager.h"
#include "ui/ad_overlay.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/leaderboard_overlay.h"
#include "ui/rate_popup.h"
#include "ui/ui_manager.h"

using namespace platform;

// An unknown number falls to the default and grants nothing. The receivers are tested for null at
// the moment of the reward, because a screen can close while the ad plays; the talent reset is a
// static call and needs no such test.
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
        ads.showBanner = settings.adBanner != 0;
        ads.showInterstitials = settings.adInterstitials != 0;
        ads.network = CreateAdNetwork(settings);
        ads.onRewardEarned.Subscribe(GrantAdReward);
    });
    BuildAdOverlay(scene);

    scene.CreateObject("AnalyticsUploader")->AddComponentWith<AnalyticsUploader>([&](AnalyticsUploader& u) {
        u.url = settings.analyticsUploadUrl;
        u.batchSize = settings.analyticsBatchSize;
    });

    LeaderboardOverlay* board = BuildLeaderboardOverlay(scene);
    scene.CreateObject("LeaderboardManager")
        ->AddComponentWith<LeaderboardManager>([&](LeaderboardManager& l) {
            l.LEADERBOARD_ID = settings.leaderboardId;
            l.services = std::make_unique<LocalGameServices>(settings, PrefsStore::Default());
            // The lambda is stored inside the object that `services` points to, so the raw pointer
            // stays valid as long as the callback exists, while l.services remains the owner. The
            // overlay is captured by pointer too, hence it is built first.
            l.services->onShowLeaderboard = [board, services = l.services.get()](const std::string& id) {
                board->Show(services->Scores(id));
            };
        });

    scene.CreateObject("RateManager")->AddComponentWith<RateManager>([&](RateManager& rate) {
        rate.AndroidRatingURI = RateManager::StoreAddress(settings.storeHost);
        rate.applicationId = settings.applicationId;
        // Without a save manager the game counts as not rated, and markRated below then changes
        // nothing.
        rate.isRated = [] {
            return SaveLoadManager::instance && SaveLoadManager::instance->playerData.isRated;
        };
        rate.markRated = [] {
            if (!SaveLoadManager::instance) return;
            SaveLoadManager::instance->playerData.isRated = true;
            // The flag is set before this call so that the saved data include it.
            SaveLoadManager::instance->SavePlayerData();
        };
        BuildRatePopup(scene, rate);
    });

    // The subscription is made once, here, so the remote configuration manager must exist before
    // this function runs.
    if (RemoteConfigManager* config = RemoteConfigManager::instance)
        config->onValuesRead.Subscribe([] {
            if (MasterManager::instance)
                MasterManager::instance->rateStageInterval = RemoteConfigManager::rateUsInterval;
            // The chapter's stage label depends on the stage count just read.
            if (UIManager* menu = UIManager::instance) menu->UpdateChapter(menu->chapterNo);
        });
}
