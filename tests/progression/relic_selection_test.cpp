/*
 * Checks relics from their catalogue entries, through the random offer, to their effects in a
 * running stage. The first three tests need no stage; the others boot a scene with the real player
 * and interface through the `RelicStage` fixture. There a pick made with `ActivateRelic` has to
 * show up in several places that must agree: the player's counts, the pool that offers are drawn
 * from, the saved pick list and the icon grid. A test that starts with earlier picks fills
 * `stored` before it calls `Boot`, because the scene builder copies that list into the save.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/game_manager.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_body.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "enemies/phantom_sword.h"
#include "enemies/pool_manager.h"
#include "items/player_stats.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/resource_bars.h"
#include "progression/relic_catalogue.h"
#include "progression/relic_data.h"
#include "progression/relic_offer.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "support/frame_stepper.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

namespace {

// A stage with the real archer and the in-stage interface; `stored` is the run's picks before it starts.
struct RelicStage : ::testing::Test, FrameStepper {
    Engine engine;
    // The base is constructed before `engine`, so it is handed a callback that reaches the engine
    // through `this`; the callback may run only once the fixture is complete.
    RelicStage() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    PlayerManager* player = nullptr;
    IngameUIManager* ui = nullptr;
    std::vector<Relic> stored;

    // The static base health makes the numbers below predictable, such as 120 after Giant. It is
    // shared by the whole process, hence the reset in `TearDown`.
    void SetUp() override { PlayerStats::maxHp = 100; }
    void TearDown() override { PlayerStats::Reset(); }
    // Called by each test rather than from `SetUp`, so that a test can fill `stored` first.
    void Boot() {
        SceneManager::Register("RelicStage", [this](Scene& s) {
            s.CreateObject("CustomPhysicsManager")->AddComponent<CustomPhysicsManager>();
            // The picks go into the save before the player is built, so they are there when the
            // stage replays them.
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>()->playerData.relicList = stored;
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            s.CreateObject("PoolManager")->AddComponent<PoolManager>();
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            player = BuildPlayer(s);
            ui = BuildIngameUI(s);
            WireStageInterface();
        });
        engine.scenes.LoadSceneAsync("RelicStage", LoadSceneMode::Single);
        // The scene builder assigns `player` and `ui`, so they can be checked only after a frame
        // has carried out the load.
        Step();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(ui, nullptr);
        Step();
        // Drops the calls the manager has scheduled so far, so that none fires while a test lets
        // time run.
        GameManager::instance->CancelInvoke();
    }
    std::vector<Relic>& Stored() { return SaveLoadManager::instance->playerData.relicList; }
    bool InPool(Relic r) {
        auto& pool = player->availableRelicList;
        return std::find(pool.begin(), pool.end(), r) != pool.end();
    }
    // Looks the key up with `count` first, since `[]` on a missing relic would add an empty entry
    // to the interface's own map.
    Text* GridLabel(Relic r) { return ui->gridRelicDict.count(r) ? ui->gridRelicDict[r] : nullptr; }
};

}  // namespace

TEST(RelicCatalogue, NamesAndMaximumPicks) {
    // The stacking relics are written out here, apart from the catalogue, so a changed maximum
    // there fails until this list is changed too.
    std::set<Relic> twice{Relic::EXPLOSION,       Relic::MULTI_ARROW,   Relic::PIERCE,    Relic::COMBO_DAMAGE,
                          Relic::CHAIN_LIGHTNING, Relic::ARTHURS_CROWN, Relic::POWER_SHOT};
    for (int i = 0; i < static_cast<int>(Relic::count); ++i) {
        auto r = static_cast<Relic>(i);
        EXPECT_EQ(RelicMaxPicks(r), twice.count(r) ? 2 : 1) << RelicName(r);
        EXPECT_EQ(RelicFromName(RelicName(r)), r);
    }
    EXPECT_EQ(RelicName(Relic::MULTI_ARROW), "MULTI_ARROW");
    EXPECT_EQ(RelicName(Relic::count), "");
    EXPECT_EQ(RelicMaxPicks(Relic::count), 0);
}

TEST(RelicCatalogue, EveryRelicHasDataWithKnownTextsAndAnIcon) {
    Engine engine;
    LanguageManager lm;
    lm.Initialize("english");
    // No scene runs here, so the instance is set by hand. It points at a local object and has to
    // be cleared before that goes out of scope.
    LanguageManager::instance = &lm;
    for (int i = 0; i < static_cast<int>(Relic::count); ++i) {
        const RelicData& d = RelicData::Load(static_cast<Relic>(i));
        std::string name(RelicName(d.relic));
        EXPECT_EQ(d.titleKey, "relicName_" + name);
        EXPECT_EQ(d.descriptionKey, "relicDesc_" + name);
        EXPECT_EQ(lm.englishDictionary.count(d.titleKey), 1u) << d.titleKey;
        EXPECT_EQ(lm.englishDictionary.count(d.descriptionKey), 1u) << d.descriptionKey;
        // A relic that can be picked twice needs another text for its second pick, under the same
        // key with "2" added, as in relicDesc_PIERCE2.
        if (RelicMaxPicks(d.relic) == 2) {
            EXPECT_EQ(lm.englishDictionary.count(d.descriptionKey + "2"), 1u) << name;
        }
        EXPECT_GT(d.relicSprite.indices.size(), 30u) << name;
    }
    // Out of range: still something to show, never a crash.
    EXPECT_FALSE(RelicData::Load(static_cast<Relic>(99)).relicSprite.vertices.empty());
    LanguageManager::instance = nullptr;
}

TEST(RelicOffer, ThreeDifferentRelicsFromThePoolEachEquallyLikely) {
    // A fixed seed makes the counts below the same on each run.
    Random::InitState(7);
    std::vector<Relic> pool{Relic::EXPLOSION, Relic::GIANT, Relic::SEE_RED, Relic::BOUNCE, Relic::WEAKEN};
    std::map<Relic, int> seen;
    for (int n = 0; n < 2000; ++n) {
        std::vector<Relic> offer = DrawRelicOffer(pool);
        ASSERT_EQ(offer.size(), 3u);
        EXPECT_EQ(std::set<Relic>(offer.begin(), offer.end()).size(), 3u);
        for (Relic r : offer) seen[r]++;
    }
    EXPECT_EQ(pool.size(), 5u);  // the pool itself is untouched
    ASSERT_EQ(seen.size(), 5u);
    // 2000 offers of 3 fill 6000 places, so each of the 5 relics is expected 1200 times. The
    // tolerance of 120 is more than five standard deviations (about 22), so an even draw stays
    // well inside it.
    for (auto& [r, count] : seen) EXPECT_NEAR(count, 2000 * 3 / 5, 120) << RelicName(r);
    // A pool too small for three gives what it has.
    EXPECT_EQ(DrawRelicOffer({Relic::GIANT}).size(), 1u);
    EXPECT_TRUE(DrawRelicOffer({}).empty());
}

TEST_F(RelicStage, AStackingRelicStaysOfferedOnceWithItsSecondTextThenLeavesWithCountTwo) {
    Boot();
    ASSERT_EQ(player->availableRelicList.size(), 29u);
    player->ActivateRelic(Relic::MULTI_ARROW);
    EXPECT_TRUE(InPool(Relic::MULTI_ARROW));
    ASSERT_NE(GridLabel(Relic::MULTI_ARROW), nullptr);
    // The label holds the count and stays hidden at one pick; the second pick shows it as "2".
    EXPECT_FALSE(GridLabel(Relic::MULTI_ARROW)->gameObject->activeSelf());

    // The offer is passed in by hand to fix the slots: Multi Arrow is already held once and gets
    // its second text, while Pierce is not held and gets its first.
    ui->UpdateRelicSelectionUI({Relic::MULTI_ARROW, Relic::GIANT, Relic::PIERCE});
    EXPECT_EQ(ui->relicDescriptionTexts[0]->text, LanguageManager::Localize("relicDesc_MULTI_ARROW2"));
    EXPECT_EQ(ui->relicDescriptionTexts[2]->text, LanguageManager::Localize("relicDesc_PIERCE"));
    EXPECT_EQ(ui->relicTitleTexts[1]->text,
              LanguageManager::ToUpper(LanguageManager::Localize("relicName_GIANT")));

    player->ActivateRelic(Relic::MULTI_ARROW);
    EXPECT_FALSE(InPool(Relic::MULTI_ARROW));
    EXPECT_TRUE(GridLabel(Relic::MULTI_ARROW)->gameObject->activeSelf());
    EXPECT_EQ(GridLabel(Relic::MULTI_ARROW)->text, "2");
    EXPECT_EQ(ui->grid->transform().children().size(), 1u);  // one entry, with its count

    player->ActivateRelic(Relic::SEE_RED);  // a single-pick relic leaves at once
    EXPECT_FALSE(InPool(Relic::SEE_RED));
    EXPECT_EQ(Stored(), (std::vector<Relic>{Relic::MULTI_ARROW, Relic::MULTI_ARROW, Relic::SEE_RED}));
    for (int n = 0; n < 300; ++n)
        for (Relic r : DrawRelicOffer(player->availableRelicList))
            EXPECT_TRUE(r != Relic::MULTI_ARROW && r != Relic::SEE_RED);
}

TEST_F(RelicStage, GiantGrowsMaximumAndCurrentHealthByAFifth) {
    Boot();
    struct Case {
        double hp, maxHp, wantHp, wantMax;
    };
    // Current health gains the same amount as the maximum, not its own fifth: 60 of 100 becomes 80
    // of 120, where scaling would give 72.
    for (Case c : {Case{60, 100, 80, 120}, Case{100, 100, 120, 120}}) {
        // Clears the pick counts, so that the second case is a first pick again.
        player->relicList.fill(0);
        player->maxHp = c.maxHp;
        player->currentHp = c.hp;
        player->ActivateRelic(Relic::GIANT);
        EXPECT_DOUBLE_EQ(player->currentHp, c.wantHp);
        EXPECT_DOUBLE_EQ(player->maxHp, c.wantMax);
        ASSERT_NE(player->resourceBar, nullptr);
        // The bar keeps its own maximum, which has to follow the player's.
        EXPECT_DOUBLE_EQ(player->resourceBar->maxHp, c.wantMax);
    }
}

TEST_F(RelicStage, HealthAndHitGatedRelicsAreInactiveWhenTheirConditionFails) {
    Boot();
    player->ActivateRelic(Relic::SEE_RED);
    player->ActivateRelic(Relic::STEADY_AIM);
    player->currentHp = player->maxHp;
    // `HasRelic` asks whether the relic works right now, `GetRelicCount` whether it was picked; at
    // full health the two differ.
    EXPECT_FALSE(player->HasRelic(Relic::SEE_RED));
    EXPECT_EQ(player->GetRelicCount(Relic::SEE_RED), 1);
    player->currentHp = player->maxHp * 0.5;
    EXPECT_TRUE(player->HasRelic(Relic::SEE_RED));
    EXPECT_FALSE(player->HasRelic(Relic::ADRENALINE_RUSH));  // not held at all

    // A hit switches Steady Aim off. It is still off after 1.9 seconds and back by 2.1, which
    // places the delay between the two.
    player->lastGotHitTime = Time::Now();
    EXPECT_FALSE(player->HasRelic(Relic::STEADY_AIM));
    RunFor(1.9f);
    EXPECT_FALSE(player->HasRelic(Relic::STEADY_AIM));
    RunFor(0.2f);
    EXPECT_TRUE(player->HasRelic(Relic::STEADY_AIM));
}

TEST_F(RelicStage, APickFromTheOfferAppliesAtOnceAndStartsTheNextStage) {
    Boot();
    int started = GameManager::instance->stagesStarted;
    ui->OnRelicSelectButtonPressed(0);  // nothing on offer yet: ignored
    EXPECT_EQ(GameManager::instance->stagesStarted, started);

    ui->StartRelicSelection();
    ASSERT_EQ(ui->offeredRelics.size(), 3u);
    EXPECT_TRUE(ui->relicSelectionCanvasGroup->gameObject->activeSelf());
    // The panel is visible from the start but takes no input until its one-second fade-in is over.
    EXPECT_FALSE(ui->relicSelectionCanvasGroup->interactable);
    RunFor(1.05f);
    EXPECT_TRUE(ui->relicSelectionCanvasGroup->interactable);
    EXPECT_FLOAT_EQ(ui->relicSelectionCanvasGroup->alpha, 1.0f);

    Relic picked = ui->offeredRelics[1];
    ui->OnRelicSelectButtonPressed(1);
    EXPECT_EQ(player->GetRelicCount(picked), 1);
    EXPECT_EQ(Stored(), std::vector<Relic>{picked});
    // The stage starts with the press itself, without waiting for the panel to fade out.
    EXPECT_EQ(GameManager::instance->stagesStarted, started + 1);
    ui->OnRelicSelectButtonPressed(1);  // a second tap while it fades out takes nothing more
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_FALSE(ui->relicSelectionCanvasGroup->interactable);
    RunFor(1.05f);
    EXPECT_FALSE(ui->relicSelectionCanvasGroup->gameObject->activeSelf());
}

TEST_F(RelicStage, RedrawsAreCountedPerSelectionAndHideTheButtonAtTheLimit) {
    Boot();
    RemoteConfigManager::relicRefreshCount = 2;
    ui->StartRelicSelection();
    ui->RelicRefreshButton();  // no rewarded ad can be ready: nothing happens
    EXPECT_EQ(ui->refreshTime, 0);
    // Calls the redraw directly, past the button's ad check. With a limit of 2, the first redraw
    // leaves the button visible and the second hides it.
    ui->RelicRefresh();
    EXPECT_TRUE(ui->relicRefreshButton->activeSelf());
    ui->RelicRefresh();
    EXPECT_EQ(ui->refreshTime, 2);
    EXPECT_FALSE(ui->relicRefreshButton->activeSelf());
    EXPECT_EQ(ui->offeredRelics.size(), 3u);
    // A new selection starts counting from zero, so the button returns.
    ui->StartRelicSelection();
    EXPECT_TRUE(ui->relicRefreshButton->activeSelf());
    EXPECT_EQ(ui->refreshTime, 0);
}

TEST_F(RelicStage, StoredPicksAreReplayedWhenTheStageSceneStarts) {
    stored = {Relic::MULTI_ARROW, Relic::GIANT, Relic::MULTI_ARROW, Relic::INVUL_SHIELD};
    Boot();
    EXPECT_EQ(player->GetRelicCount(Relic::MULTI_ARROW), 2);
    EXPECT_EQ(player->GetRelicCount(Relic::GIANT), 1);
    EXPECT_DOUBLE_EQ(player->maxHp, 120);
    // Three of the 29 relics have left the pool: Giant and the shield after their single pick,
    // Multi Arrow after its second. The four picks make three grid entries for the same reason.
    EXPECT_EQ(player->availableRelicList.size(), 26u);
    EXPECT_EQ(Stored(), stored);  // rebuilt in the same order, not doubled
    EXPECT_EQ(ui->grid->transform().children().size(), 3u);
    EXPECT_EQ(GridLabel(Relic::MULTI_ARROW)->text, "2");
    // The shield cycle restarted: down first, up after its delay.
    EXPECT_FALSE(player->isInvul);
    RunFor(player->invulShieldDelayBetweenProcs + 0.1f);
    EXPECT_TRUE(player->isInvul);
}

TEST_F(RelicStage, TappingAGridEntryShowsTheFirstPickDescription) {
    Boot();
    player->ActivateRelic(Relic::PIERCE);
    // Picked twice so that a second text applies as well; the grid entry must still show the
    // first.
    player->ActivateRelic(Relic::PIERCE);
    auto* entry = ui->grid->transform().children()[0]->gameObject()->GetComponent<InGameUIRelicData>();
    ASSERT_NE(entry, nullptr);
    entry->ShowRelicInfo();
    EXPECT_TRUE(ui->relicInfo->activeSelf());
    EXPECT_TRUE(ui->relicSelectionGlow->gameObject->activeSelf());
    EXPECT_EQ(ui->relicInfoText->text, LanguageManager::Localize("relicDesc_PIERCE"));
    ui->HideRelicInfo();
    EXPECT_FALSE(ui->relicInfo->activeSelf());
}

TEST_F(RelicStage, TheCrownShowsThePhantomBlade) {
    Boot();
    // Makes a blade only if the player was built without one; either way it has to be hidden until
    // the crown is picked.
    if (!player->phantomBlade) player->phantomBlade = CreatePhantomSword(player->gameObject);
    EXPECT_FALSE(player->phantomBlade->gameObject->activeSelf());
    player->ActivateRelic(Relic::ARTHURS_CROWN);
    EXPECT_TRUE(player->phantomBlade->gameObject->activeSelf());
}
