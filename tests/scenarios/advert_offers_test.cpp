// The advert-paid offers of the results screen and the relic choice, through the pointer and the local ad
// network: each pays once and is saved, and none shows when no advert fills.
#include <gtest/gtest.h>

#include "adverts.h"
#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "harness.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

namespace {
PlayerData& Record() {
    return SaveLoadManager::instance->playerData;
}
size_t StoredItemCount() {
    return SaveLoadManager::instance->playerItemData.inventoryItems.size();
}
bool Shown(Component* c) {
    return c->gameObject->activeSelf();
}
// A run lost at stage 5, its results on screen with every step done.
void LoseRunAndWaitForResults(GameHarness& g) {
    ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
    Record().currentStage = 5;
    Record().isRewardedResurrectionUsed = true;  // no revive offer: the fall is final
    ASSERT_TRUE(g.StartRun());
    g.RunFor(2);  // the first adverts load
    PlayerManager::instance->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 2));
    g.RunFor(9);  // the slow-motion fall, then every step of the screen
}
}  // namespace

TEST(AdvertOffers, TheResultsOffersPayOnceEachAndAreSavedWhenAdvertsFill) {
    GameHarness g(1280, 720, 1, AdvertsFill);
    LoseRunAndWaitForResults(g);
    GameOverManager* m = GameOverManager::instance;
    ASSERT_TRUE(Shown(m->x2GoldCanvas));
    ASSERT_TRUE(Shown(m->bonusItemCanvas));
    EXPECT_TRUE(Shown(m->bonusItemAdVersionCanvas));
    EXPECT_FLOAT_EQ(m->lootPanelRect->anchoredPosition.x,
                    GameOverManager::LootPanelX(true, true, true, false));
    g.Picture("results_offers");

    double gold = Record().gold;
    g.TapOn(m->x2GoldCanvas);
    EXPECT_FALSE(Shown(m->x2GoldCanvas));
    WatchAdvert(g);
    EXPECT_EQ(m->goldText->text, LanguageManager::NumberToString(m->goldEarned * 4, 1));
    EXPECT_DOUBLE_EQ(Record().gold, gold + 3 * m->goldEarned);
    m->OnX4GoldRewardSuccessful();  // a second reward for the same screen
    EXPECT_DOUBLE_EQ(Record().gold, gold + 3 * m->goldEarned);

    size_t items = StoredItemCount();
    ASSERT_TRUE(g.RunUntil(RewardedReady, 5));
    g.TapOn(m->bonusItemAdVersionCanvas);
    WatchAdvert(g);
    ASSERT_NE(m->droppedItems[2], nullptr);
    EXPECT_TRUE(Shown(m->bonusItemItemVersionCanvas));
    EXPECT_EQ(StoredItemCount(), items + 1);
    m->OnBonusItemRewardSuccessful();
    EXPECT_EQ(StoredItemCount(), items + 1);

    // Both are in the stored documents.
    double paid = Record().gold;
    SaveLoadManager::instance->LoadPlayerData();
    SaveLoadManager::instance->LoadPlayerItemData();
    EXPECT_DOUBLE_EQ(Record().gold, paid);
    EXPECT_EQ(StoredItemCount(), items + 1);
}

TEST(AdvertOffers, WithoutAFilledAdvertTheResultsShowNoOffers) {
    GameHarness g;
    LoseRunAndWaitForResults(g);
    GameOverManager* m = GameOverManager::instance;
    EXPECT_FALSE(Shown(m->x2GoldCanvas));
    EXPECT_FALSE(Shown(m->bonusItemCanvas));
    EXPECT_FLOAT_EQ(m->lootPanelRect->anchoredPosition.x,
                    GameOverManager::LootPanelX(false, false, true, false));
}

TEST(AdvertOffers, TheRelicRedrawReplacesTheCardsAndItsButtonGoesAfterTheAllowedCount) {
    GameHarness g(1280, 720, 1, AdvertsFill);
    ASSERT_TRUE(g.StartRun());
    IngameUIManager* ui = IngameUIManager::instance;
    ui->StartRelicSelection();
    g.RunFor(1.2);
    ASSERT_TRUE(ui->relicSelectionCanvasGroup->interactable);
    for (int redraw = 1; redraw <= RemoteConfigManager::relicRefreshCount; ++redraw) {
        EXPECT_TRUE(ui->relicRefreshButton->activeSelf()) << "before redraw " << redraw;
        std::vector<Relic> before = ui->offeredRelics;
        ASSERT_TRUE(g.RunUntil(RewardedReady, 5));
        g.TapOn(ui->relicRefreshButton->GetComponent<Button>());
        WatchAdvert(g);
        EXPECT_EQ(ui->refreshTime, static_cast<float>(redraw));
        ASSERT_EQ(ui->offeredRelics.size(), 3u);
        EXPECT_NE(ui->offeredRelics, before) << "redraw " << redraw;
    }
    EXPECT_FALSE(ui->relicRefreshButton->activeSelf());
    // The next selection offers the redraw again.
    g.TapOn(ui->relicSelectionCanvasGroup->gameObject->transform.Find("RelicCard1")
                ->gameObject()
                ->GetComponent<Button>());
    ASSERT_TRUE(g.RunUntil(
        [] { return GameManager::instance->stagesStarted > 1 && !GameManager::instance->inStageTransition; },
        10));
    ui->StartRelicSelection();
    EXPECT_TRUE(ui->relicRefreshButton->activeSelf());
    EXPECT_EQ(ui->refreshTime, 0.0f);
}
