// The revive offer through the real app: its countdown over the frozen stage, giving up, its last offer of
// a run, and the invulnerable return of a revived archer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "adverts.h"
#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "harness.h"
#include "platform/ad_network.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/remote_config_manager.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

namespace {
// What the archer's fall does when a revive is on offer.
void OfferRevive() {
    // Opens the offer without an advert being ready: the flag is raised first, then the panel is
    // shown. Fall() further down goes through GotHit instead, where the offer depends on an
    // advert.
    PlayerManager::instance->isReviving = true;
    IngameUIManager::instance->ActivateRewardedResurection();
}
bool OfferShown() {
    // Reads the panel object's active switch, not its fade, so it can be asked right after the
    // offer opens, with no frame stepped.
    return IngameUIManager::instance->resurrectionCanvasGroup->gameObject->activeSelf();
}
bool ReviveUsed() {
    return SaveLoadManager::instance->playerData.isRewardedResurrectionUsed;
}
}  // namespace

TEST(ReviveOffer, LeftAloneItCountsDownOverTheFrozenStageThenTheArcherFallsAndTheRunEnds) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    IngameUIManager* ui = IngameUIManager::instance;
    PlayerManager* player = PlayerManager::instance;
    OfferRevive();
    // The stage clock stands still from here, yet the countdown below has to move on, so it must
    // go by unscaled time.
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(ReviveUsed()) << "with two revives allowed the first offer is not the last";
    g.RunFor(0.6);
    // One number a second, starting at 5: after 0.6 s it still shows 5, after 4.5 s it shows 1,
    // and by 5.1 s the offer has closed.
    EXPECT_EQ(ui->countDown->text, "5");
    g.Picture("revive_offer");
    g.RunFor(3.9);
    EXPECT_EQ(ui->countDown->text, "1");
    EXPECT_TRUE(OfferShown());
    EXPECT_FALSE(player->isDead);
    g.RunFor(0.6);
    EXPECT_FALSE(OfferShown());
    EXPECT_FALSE(ui->isRewardedResurrectionActive);
    EXPECT_TRUE(player->isDead);
    EXPECT_FALSE(player->isReviving);
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 2));
}

TEST(ReviveOffer, GivingUpThroughItsButtonEndsTheRun) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    OfferRevive();
    g.RunFor(0.6);  // the offer fades in
    // The button is looked up by its path below the offer's canvas group, so renaming or moving it
    // in the scene means changing the path here too.
    Button* giveUp =
        IngameUIManager::instance->resurrectionCanvasGroup->gameObject->transform.Find("Box/GiveUpButton")
            ->gameObject()
            ->GetComponent<Button>();
    g.TapOn(giveUp);
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(PlayerManager::instance->isDead);
    EXPECT_EQ(Time::timeScale, 0.4f) << "the slow-motion death follows";
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 2));
}

TEST(ReviveOffer, TheOfferThatReachesTheAllowedCountMarksTheRunsReviveUsed) {
    struct Case {
        int allowed;
        int taken;
        bool last;
    };
    // The offer is the last when the revives taken plus this one reach the allowed count: 1 + 1
    // reaches 2 and 0 + 1 reaches 1, while 0 + 1 of 2 and 1 + 1 of 3 leave one to spare.
    const Case cases[] = {{2, 0, false}, {2, 1, true}, {1, 0, true}, {3, 1, false}};
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    IngameUIManager* ui = IngameUIManager::instance;
    // The count is static and outlives the harness, so it is put back at the end. Inside the loop
    // stand EXPECTs alone, because a failed ASSERT would return before the restore.
    int saved = RemoteConfigManager::playerReviveCount;
    for (const Case& c : cases) {
        // A last offer leaves this flag set, and the case {3, 1, false} follows one that does, so
        // it has to be cleared for each round.
        SaveLoadManager::instance->playerData.isRewardedResurrectionUsed = false;
        RemoteConfigManager::playerReviveCount = c.allowed;
        ui->reviveTime = c.taken;
        OfferRevive();
        EXPECT_EQ(ReviveUsed(), c.last) << c.allowed << " allowed, " << c.taken << " taken";
        ui->OnGiveupButtonPressedOrTimeFinished();
        EXPECT_FALSE(OfferShown());
        // Giving up kills the archer; the next round needs a living one to make the offer to. No
        // frame is stepped in the loop, so the rounds follow one another within the same instant.
        PlayerManager::instance->isDead = false;
    }
    RemoteConfigManager::playerReviveCount = saved;
}

TEST(ReviveOffer, ARevivedArcherStandsAtFullStrengthAndShrugsOffHitsForThreeSeconds) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    PlayerManager* player = PlayerManager::instance;
    // Nearly empty health and stamina make the refill visible; from full values the checks below
    // would prove nothing.
    player->currentHp = 1;
    player->currentStamina = 0;
    OfferRevive();
    player->Revive();  // the reward of the revive advert
    // The offer froze the stage, so the revive has to set the clock going again as well as heal.
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(player->isReviving);
    EXPECT_DOUBLE_EQ(player->currentHp, player->maxHp);
    EXPECT_GE(player->currentStamina, 100.0);
    g.RunFor(2.5);
    // Half the health is enough to show in currentHp but cannot kill, so the same hit serves both
    // before and after the protection ends.
    player->GotHit(player->maxHp / 2, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(player->currentHp, player->maxHp) << "still invulnerable";
    // 2.5 s and 0.7 s make 3.2 s since the revive, just past the three seconds of protection.
    g.RunFor(0.7);
    player->GotHit(player->maxHp / 2, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    EXPECT_LT(player->currentHp, player->maxHp);
    EXPECT_FALSE(player->isDead);
}

namespace {
void Fall() {
    // The damage is far beyond the archer's health, so one hit is a fall. During the
    // invulnerability after a revive it would be shrugged off, so callers wait that out first.
    PlayerManager::instance->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
}
}  // namespace

TEST(ReviveOffer, AFallWithAnAdvertReadyOffersTheReviveAndWatchingItBringsTheArcherBack) {
    GameHarness g(1280, 720, 1, AdvertsFill);
    ASSERT_TRUE(g.StartRun());
    // The fall leads to an offer only when a rewarded advert has loaded, so the hit has to wait
    // for it.
    ASSERT_TRUE(g.RunUntil([] { return RewardedReady(); }, 5));
    PlayerManager* player = PlayerManager::instance;
    Fall();
    EXPECT_TRUE(player->isReviving);
    EXPECT_FALSE(player->isDead);
    ASSERT_TRUE(OfferShown());
    g.RunFor(0.6);
    g.TapOn(
        IngameUIManager::instance->resurrectionCanvasGroup->gameObject->transform.Find("Box/ReviveButton")
            ->gameObject()
            ->GetComponent<Button>());
    WatchAdvert(g);
    EXPECT_FALSE(player->isReviving);
    EXPECT_FALSE(player->isDead);
    EXPECT_DOUBLE_EQ(player->currentHp, player->maxHp);
    EXPECT_TRUE(player->isInvulnerable);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(IngameUIManager::instance->reviveTime, 1);
    // The second fall is offered again, and that offer is the run's last.
    g.RunFor(3.5);
    // The 3.5 s above outlast the invulnerability, which would otherwise swallow the second fall.
    // The next advert also has to be loaded by then.
    ASSERT_TRUE(g.RunUntil([] { return RewardedReady(); }, 5));
    Fall();
    ASSERT_TRUE(OfferShown());
    // One revive taken plus this offer makes the two allowed by default.
    EXPECT_TRUE(ReviveUsed());
    IngameUIManager::instance->OnRevivePressed();
    WatchAdvert(g);
    g.RunFor(3.5);
    Fall();
    EXPECT_TRUE(player->isDead) << "no third offer";
    EXPECT_FALSE(OfferShown());
}

TEST(ReviveOffer, AnAdvertClosedBeforeItsRewardLeavesTheArcherToFall) {
    GameHarness g(1280, 720, 1, AdvertsFill);
    ASSERT_TRUE(g.StartRun());
    ASSERT_TRUE(g.RunUntil([] { return RewardedReady(); }, 5));
    Fall();
    IngameUIManager::instance->OnRevivePressed();
    // Current() holds a value once the advert is on screen; closing has to wait for that.
    ASSERT_TRUE(g.RunUntil([] { return LocalAds().Current().has_value(); }, 2));
    LocalAds().Close();  // the back key, long before the end
    // No reward arrives, so the pending revive has to turn into a death and then into the end of
    // the run; both take some frames and are polled.
    ASSERT_TRUE(g.RunUntil([] { return PlayerManager::instance->isDead; }, 2));
    ASSERT_TRUE(g.RunUntil([] { return GameManager::instance->isFinished; }, 2));
}

TEST(ReviveOffer, WithoutAnAdvertAFallIsFinal) {
    GameHarness g;  // no advert ever fills
    ASSERT_TRUE(g.StartRun());
    g.RunFor(3);
    // With no offer to open, the hit itself sets isDead; no frame passes before the checks.
    Fall();
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(PlayerManager::instance->isDead);
}
