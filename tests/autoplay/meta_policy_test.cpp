// The screens between runs, played through the pointer by a named policy: `greedy` spends its talent
// points, wears its best items, upgrades, clears out and crafts, and keeps all of it after a restart;
// `none` changes nothing and plays; a popup nobody asked for is closed and Play still happens.
#include "autoplay/meta_policy.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "autoplay/autoplay_archer.h"
#include "combat/player_manager.h"
#include "core/run_state.h"
#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"
#include "scenarios/adverts.h"
#include "scenarios/harness.h"
#include "services/rate_manager.h"
#include "ui/ad_overlay.h"
#include "ui/game_over_manager.h"

namespace {

// The null checks come first because this is polled while a scene may still be loading and the
// managers don't exist yet. A published run or a scene switch in progress also counts as "not up",
// so a true result means the menu can be used now.
bool MenuUp() {
    return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
           !MasterManager::instance->IsSwitching() && !RunState::Published();
}

/// Lets the archer work the menu until a run has started, calling `watch` before each of its steps;
/// false when no run starts.
bool PlayFromMenu(GameHarness& g, AutoplayArcher& archer, const std::function<void()>& watch = {}) {
    // The predicate drives the game as well as testing it: each poll that finds no run gives the
    // archer one step and returns false. The run is checked before the step, so the archer never
    // acts in the run it has just started, and what the tests read afterwards is the work of the
    // menu alone. An empty `watch` is skipped.
    return g.RunUntil(
        [&] {
            if (RunState::Published()) return true;
            if (watch) watch();
            archer.Step(g->host());
            return false;
        },
        400);
}

AutoplaySettings Settings(MetaPolicy::Kind kind) {
    AutoplaySettings s;
    s.metaPolicy = kind;
    return s;
}

// A copy of the values a test compares, so that it outlives later changes to the save and the
// reboot. In the equipped items slot 0 is the bow and slot 1 the cloak.
struct Stored {
    int unspent = 0, learned = 0;
    int bowLevel = 0;
    bool cloakWorn = false;
    size_t inventory = 0;
    int upgrades = 0;
    double gold = 0;
};

Stored Snapshot() {
    // Reads the live data in memory, not the stored documents. Only a snapshot taken after a
    // reboot says anything about what was saved, which is why the greedy test takes a third one.
    const auto& d = SaveLoadManager::instance->playerData;
    const auto& items = SaveLoadManager::instance->playerItemData;
    Stored s;
    s.unspent = d.unSpentTalentPoints;
    s.learned = std::accumulate(d.talentPoints.begin(), d.talentPoints.end(), 0);
    s.bowLevel = items.equippedItems[0] ? items.equippedItems[0]->level : 0;
    s.cloakWorn = items.equippedItems[1] != nullptr;
    s.inventory = items.inventoryItems.size();
    // Counts upgrades on worn items only; empty slots are skipped, and an upgrade spent on an item
    // in the bag would not show here.
    for (const auto& item : items.equippedItems)
        if (item) s.upgrades += item->currentUpgradeCount;
    s.gold = d.gold;
    return s;
}

}  // namespace

TEST(MetaPolicy, GreedySpendsAndWearsTheBestAndNoneChangesNothing) {
    for (MetaPolicy::Kind kind : {MetaPolicy::Kind::Greedy, MetaPolicy::Kind::None}) {
        const bool greedy = kind == MetaPolicy::Kind::Greedy;
        SCOPED_TRACE(greedy ? "greedy" : "none");
        GameHarness g;
        ASSERT_TRUE(g.RunUntil(MenuUp));
        // A level-10 player who has learned nothing, with a far better bow and a first cloak in the bag,
        // shards for an upgrade or two and gold for about two crafts.
        auto& save = *SaveLoadManager::instance;
        save.playerData.currentLevel = 10;
        save.playerData.unSpentTalentPoints = TalentsManager::GetTotalTalentPoints();
        ItemPtr bow = LootManager::GetItem(12, ItemType::BOW, ItemRarity::EPIC);
        // One and a half times the first upgrade's price: one upgrade is certainly affordable and
        // half its price is left over.
        save.playerData.shards = 1.5 * bow->CalculateUpgradeCost();
        save.playerData.gold = 2.5 * InventoryManager::GetCraftPrice(2);
        save.playerItemData.AddItemToInventory(bow);
        save.playerItemData.AddItemToInventory(LootManager::GetItem(10, ItemType::CLOAK, ItemRarity::RARE));
        // Player data and item data are saved by separate calls, so a change to either part of
        // this set-up needs its own save.
        save.SavePlayerData();
        save.SavePlayerItemData();
        const Stored before = Snapshot();
        // Pins the number of points this set-up grants, because the greedy check below counts from
        // the literal 14.
        ASSERT_EQ(before.unspent, 14);

        AutoplayArcher archer(Settings(kind));
        ASSERT_TRUE(PlayFromMenu(g, archer)) << "the menu ends in a run";
        const Stored after = Snapshot();
        const MetaPolicyTally& done = archer.meta.tally;
        if (!greedy) {
            EXPECT_EQ(after.unspent, before.unspent);
            EXPECT_EQ(after.learned, 0);
            EXPECT_EQ(after.bowLevel, 1) << "the starting bow is still worn";
            EXPECT_FALSE(after.cloakWorn);
            EXPECT_EQ(after.inventory, before.inventory);
            EXPECT_EQ(after.gold, before.gold);
            EXPECT_EQ(
                done.itemsEquipped + done.upgrades + done.dismantles + done.crafts + done.talentsLearned, 0);
            // The rest, including the restart, concerns only what the greedy policy changed.
            continue;
        }
        // Points are neither lost nor made up: what was learned and what is left must add up to
        // 14, so with 2 left over exactly 12 were learned.
        EXPECT_EQ(after.learned, 14 - after.unspent);
        // The policy need not reach zero points. It is done when even the cheapest talent costs
        // more than what is left, so each talent is checked.
        for (int t = 0; t < PlayerData::TALENT_COUNT; ++t)
            EXPECT_GT(TalentsManager::GetCostOfTalent(t), after.unspent) << "no talent is left affordable";
        EXPECT_EQ(after.bowLevel, 12) << "the better bow is worn";
        EXPECT_TRUE(after.cloakWorn);
        // The bag started with the bow and the cloak. Both must have moved to the worn slots, and
        // the bow they displaced and anything crafted must be worn or gone as well.
        EXPECT_EQ(after.inventory, 0u) << "nothing worse than the worn items is kept";
        EXPECT_GT(done.dismantles, 0) << "the starting bow at least was dismantled";
        EXPECT_GT(done.crafts, 0);
        EXPECT_GT(after.upgrades, 0) << "shards went into the worn items";
        for (int t = 0; t < ITEM_TYPE_COUNT; ++t)
            EXPECT_GT(InventoryManager::GetCraftPrice(t), after.gold)
                << "crafting went on while gold allowed";
        EXPECT_EQ(done.talentsLearned, after.learned);

        // All of it is in the stored documents: a restart reads it back.
        g.Boot();
        // The reboot replaces the managers, so the menu has to be up again before the new save
        // data can be read.
        ASSERT_TRUE(g.RunUntil(MenuUp));
        const Stored restarted = Snapshot();
        EXPECT_EQ(restarted.unspent, after.unspent);
        EXPECT_EQ(restarted.learned, after.learned);
        EXPECT_EQ(restarted.bowLevel, after.bowLevel);
        EXPECT_EQ(restarted.cloakWorn, after.cloakWorn);
        EXPECT_EQ(restarted.inventory, after.inventory);
        EXPECT_EQ(restarted.upgrades, after.upgrades);
    }
}

TEST(MetaPolicy, APopupNobodyAskedForIsClosedAndPlayStillHappens) {
    // `open` and `shown` look the managers up when called, not when the table is built, because no
    // game exists yet at that point and each case boots its own.
    struct Case {
        const char* name;
        MetaPolicy::Kind kind;
        std::function<void()> open;
        std::function<bool()> shown;
    } cases[] = {
        {"settings", MetaPolicy::Kind::None, [] { UIManager::instance->OnSettingsButtonPressed(); },
         [] { return UIManager::instance->settingsPopup->IsShown(); }},
        {"free gems", MetaPolicy::Kind::Greedy, [] { UIManager::instance->OpenRewardedGemPopUp(); },
         [] { return UIManager::instance->rewardedGemPopUp->IsShown(); }},
        {"rating", MetaPolicy::Kind::Greedy, [] { RateManager::instance->Show(); },
         [] { return RateManager::instance->IsShown(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness g;
        ASSERT_TRUE(g.RunUntil(MenuUp));
        c.open();
        g.RunFor(0.5);
        // Without this check a popup that never opened would look the same as one the policy had
        // closed.
        ASSERT_TRUE(c.shown()) << "the popup is up before the policy looks";
        AutoplayArcher archer(Settings(c.kind));
        bool closedOnTheMenu = false;
        // Watching before each step catches the popup hidden while the menu still stands. Looking
        // only after the run has started could not tell a closed popup from one that went away
        // with its scene. The `UIManager` test must stay in front, since `shown` follows pointers
        // that are gone once the menu is left.
        EXPECT_TRUE(PlayFromMenu(g, archer, [&] {
            if (UIManager::instance && UIManager::instance->isReady && !c.shown()) closedOnTheMenu = true;
        }));
        EXPECT_TRUE(closedOnTheMenu);
        // Exactly one, also under `none`: closing a popup in the way is not held to be a change to
        // the player's things.
        EXPECT_EQ(archer.meta.tally.popupsClosed, 1);
    }
}

TEST(MetaPolicy, GreedyWatchesTheAdvertsOnOfferAndNoneLetsThemGo) {
    for (MetaPolicy::Kind kind : {MetaPolicy::Kind::Greedy, MetaPolicy::Kind::None}) {
        const bool greedy = kind == MetaPolicy::Kind::Greedy;
        SCOPED_TRACE(greedy ? "greedy" : "none");
        GameHarness g(1280, 720, 1, AdvertsFill);
        ASSERT_TRUE(g.StartRun());
        // The adverts must be loaded before the fall, or there would be no revive to offer and
        // both policies would behave alike.
        ASSERT_TRUE(g.RunUntil(RewardedReady, 5));
        AutoplaySettings settings = Settings(kind);
        settings.startRuns = false;
        AutoplayArcher archer(settings);
        // The same polling as `PlayFromMenu`, but with an end chosen by the caller. `until` is
        // asked before each step, so the archer does nothing more once it holds.
        auto play = [&](const std::function<bool()>& until, double seconds) {
            return g.RunUntil(
                [&] {
                    if (until()) return true;
                    archer.Step(g->host());
                    return false;
                },
                seconds);
        };
        PlayerManager* player = PlayerManager::instance;
        player->GotHit(1e9, DamageType::NORMAL, false, platform::Color(0, 0, 0, 0));
        ASSERT_TRUE(player->isReviving) << "the fall offers the revive";
        // The greedy player watches the revive advert to its end and stands up; the other lets the
        // countdown run out and falls for good.
        ASSERT_TRUE(play([&] { return !player->isReviving; }, 30));
        EXPECT_EQ(player->isDead, !greedy);
        if (greedy) {
            // Marks the one revive as used so that the second fall is final. Both policies then
            // reach the check below dead, and share the rest of the test.
            SaveLoadManager::instance->playerData.isRewardedResurrectionUsed = true;
            // Waits for the advert to leave the screen before the next blow; the wait gives up
            // after five seconds.
            play([] { return !AdOverlay::instance->fullScreen->gameObject->activeSelf(); }, 5);
            g.RunFor(3.5);  // the revived archer's invulnerable moment
            player->GotHit(1e9, DamageType::NORMAL, false, platform::Color(0, 0, 0, 0));
        }
        ASSERT_TRUE(player->isDead);
        ASSERT_TRUE(play(
            [] {
                // Being visible is not enough: the results must also accept input before the
                // archer's choices there can be measured.
                platform::CanvasGroup* results = GameOverManager::instance->gameOverCanvasGroup;
                return results->gameObject->activeInHierarchy() && results->interactable;
            },
            30));
        GameOverManager* over = GameOverManager::instance;
        // Taken once the results are up, so the run's ordinary reward is already counted and only
        // what the adverts add is measured. `earned` is copied now because the results screen is
        // left before it is used.
        const double goldBefore = SaveLoadManager::instance->playerData.gold;
        const double earned = over->goldEarned;
        ASSERT_TRUE(play(MenuUp, 90)) << "the results end at the menu";
        const double paid = SaveLoadManager::instance->playerData.gold - goldBefore;
        EXPECT_EQ(archer.meta.tally.adsTaken, greedy ? 3 : 0) << "revive, quadruple gold and bonus item";
        // Quadruple gold adds three more shares to the one already paid: with 50 earned, the total
        // is 200 and the difference seen here is 150. Without the advert the difference is 0.
        EXPECT_DOUBLE_EQ(paid, greedy ? 3 * earned : 0);
    }
}

TEST(MetaPolicy, GreedyScrollsAFullBagToTheBestItemAtEveryScreenSize) {
    // Shapes of 16:9, 4:3 and 20:9, so the grid shows different amounts and the scroll and pointer
    // positions differ.
    struct Size {
        int width, height;
    } sizes[] = {{1280, 720}, {800, 600}, {2400, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        GameHarness g(size.width, size.height);
        ASSERT_TRUE(g.RunUntil(MenuUp));
        // Forty cloaks of one level keep the order they were added in, so the best one, bettered by an
        // upgrade and added last, sits far below the first screenful of the grid.
        auto& store = SaveLoadManager::instance->playerItemData;
        std::vector<ItemPtr> cloaks;
        for (int i = 0; i < 40; ++i)
            cloaks.push_back(LootManager::GetItem(8, ItemType::CLOAK, ItemRarity::RARE));
        auto best = std::max_element(cloaks.begin(), cloaks.end(), [](const ItemPtr& a, const ItemPtr& b) {
            return MetaPolicy::SetScore(a) < MetaPolicy::SetScore(b);
        });
        (*best)->Upgrade(InventoryManager::PrepareUpgradedStats(**best));
        // Moves the best cloak to the back, so `cloaks.back()` names it from here on. If it was at
        // index 12, items 12 and 39 change places; if it was last already, nothing happens.
        std::iter_swap(best, cloaks.end() - 1);
        for (const ItemPtr& cloak : cloaks) store.AddItemToInventory(cloak);
        // Guards the premise: if the grid listed the best cloak earlier, the test would pass
        // without any scrolling.
        ASSERT_EQ(store.GetTypeList(ItemType::CLOAK).back(), cloaks.back());

        AutoplayArcher archer(Settings(MetaPolicy::Kind::Greedy));
        ASSERT_TRUE(PlayFromMenu(g, archer));
        EXPECT_EQ(SaveLoadManager::instance->playerItemData.equippedItems[1], cloaks.back());
        EXPECT_EQ(archer.meta.tally.itemsEquipped, 1) << "the best cloak straight away, no detour";
        // The 39 lesser cloaks must be gone too, so the policy has to work through the whole bag
        // and not just its best item.
        EXPECT_TRUE(SaveLoadManager::instance->playerItemData.inventoryItems.empty());
    }
}
