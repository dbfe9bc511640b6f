#pragma once
// Scenario helpers for the local ad network: boots where every advert fills, and watching one through.
#include <gtest/gtest.h>

#include "app/app.h"
#include "harness.h"
#include "platform/ad_network.h"
#include "services/ad_manager.h"

/// Boot options under which every advert load fills.
inline void AdvertsFill(AppOptions& o) {
    o.serviceSettings.push_back("adFillRate=1");
}
inline platform::LocalAdNetwork& LocalAds() {
    return static_cast<platform::LocalAdNetwork&>(*AdManager::instance->network);
}
inline bool RewardedReady() {
    return AdManager::instance && AdManager::instance->IsRewardedAdAvailable();
}
/// Watches the advert on screen to its end and closes it, as a player would.
inline void WatchAdvert(GameHarness& g) {
    ASSERT_TRUE(g.RunUntil([] { return LocalAds().Current().has_value(); }, 2));
    ASSERT_TRUE(g.RunUntil([] { return LocalAds().CanClose(); }, 10));
    LocalAds().Close();
    g.RunFor(0.1);
}
