// The end of a run through the real app: the slow-motion death, then the results screen with its gold,
// experience, item, equip popup and outcome lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "harness.h"
#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/game_over_manager.h"

using namespace platform;

namespace {
// A reference to the live record, so tests both read it and change what the game sees. It is
// fetched anew on each call and needs SaveLoadManager::instance to exist.
PlayerData& Record() {
    return SaveLoadManager::instance->playerData;
}
Scene* GameScene() {
    return Engine::Current().scenes.GetSceneByName("GameScene");
}
// Gives false while the manager does not exist, so it can serve as a RunUntil predicate at any
// point of a run.
bool ScreenShown() {
    GameOverManager* m = GameOverManager::instance;
    return m && m->gameOverCanvasGroup->gameObject->activeSelf();
}
// Starts a run resumed at `stage` with the record set up by `prepare`, and plays until it is in play.
void StartRunAt(GameHarness& g, int stage, const std::function<void(PlayerData&)>& prepare = {}) {
    // The order matters: the record can be edited only once the save manager exists, and must be
    // edited before StartRun for the run to resume from it. `prepare` comes after the stage is
    // set, so it may override it. A failed assertion leaves only this helper, not the calling
    // test.
    ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
    Record().currentStage = stage;
    if (prepare) prepare(Record());
    ASSERT_TRUE(g.StartRun());
}
// The player falls to a blow that no dodge or revive saves.
void KillPlayer() {
    PlayerManager::instance->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
}
// The line under the outcome: where the next run begins, said as such.
std::string NextRunLine(const std::string& start) {
    // Upper case is applied last, so the inserted start is capitalised along with the sentence
    // around it.
    return LanguageManager::ToUpper(
        LanguageManager::Format(LanguageManager::Localize("nextRunStart"), {start}));
}
// Returns the whole log, or an empty string if the file cannot be opened, so a search in it then
// simply finds nothing.
std::string AnalyticsText(GameHarness& g) {
    std::ifstream in(g.dir / "analytics.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(ResultsScreen, ALostRunShowsTheResultsAfterTheDeathEffectWithExactGoldExperienceAndALevelUp) {
    GameHarness g;
    int levelBefore = 0;
    double goldBefore = 0;
    StartRunAt(g, 6, [&](PlayerData& r) {
        // Half a point short of the threshold, so a run worth 0.5 or more crosses it whatever the
        // starting level is.
        r.currentXp = PlayerData::GetNextLevelXP(r.currentLevel) - 0.5;  // the run's experience levels up
        levelBefore = r.currentLevel;
        goldBefore = r.gold;
    });
    int stage = GameManager::instance->stage;
    // Worked out before the blow, so the expected amount does not depend on anything the end of
    // the run writes to the record.
    double gold = GameManager::GoldForRun(stage, Record().currentChapter, false);
    KillPlayer();
    // Long enough for the interface to go down, yet short enough that the results are still to
    // come, which is checked separately below.
    g.RunFor(0.3);
    // The death effect: the whole stage interface is down and the results have not come yet.
    for (const char* name : {"HUDCanvas", "PlayerHUDCanvas", "IngameUICanvas"}) {
        GameObject* c = GameScene()->Find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->activeSelf()) << name << " stays up during the death effect";
    }
    EXPECT_FALSE(ScreenShown());
    g.Picture("death_effect");
    ASSERT_TRUE(g.RunUntil(ScreenShown, 5));
    GameOverManager* m = GameOverManager::instance;
    // The values on the screen move before they settle, the experience bar alone for two seconds,
    // so they are read well after that.
    g.RunFor(5);
    EXPECT_EQ(m->goldText->text, LanguageManager::NumberToString(gold, 1));
    EXPECT_DOUBLE_EQ(Record().gold, goldBefore + gold);
    EXPECT_EQ(m->levelText->text, LanguageManager::Format(LanguageManager::Localize("playerLevel"),
                                                          {std::to_string(levelBefore + 1)}));
    EXPECT_EQ(Record().currentLevel, levelBefore + 1);
    // After the level up the bar has to show progress within the new level, not stay full from the
    // old one.
    EXPECT_LT(m->xpFill->fillAmount, 1.0f);
    EXPECT_TRUE(m->lostObject->activeSelf());
    EXPECT_FALSE(m->wonObject->activeSelf());
    // A run item, no offers: the row holds the gold and the item.
    ASSERT_NE(m->droppedItems[0], nullptr);
    EXPECT_TRUE(m->item1Canvas->gameObject->activeSelf());
    // The expected place comes from LootPanelX with only its third flag set, so this pins which
    // layout case was chosen rather than the offset itself.
    EXPECT_FLOAT_EQ(m->lootPanelRect->anchoredPosition.x,
                    GameOverManager::LootPanelX(false, false, true, false));
    // The interface stays down behind the results.
    EXPECT_FALSE(GameScene()->Find("PlayerHUDCanvas")->activeSelf());
    g.Picture("results_lost");
}

TEST(ResultsScreen, ARunLostInItsFirstStageShowsNoItemAndCentresTheGold) {
    GameHarness g;
    StartRunAt(g, 1);
    KillPlayer();
    ASSERT_TRUE(g.RunUntil(ScreenShown, 5));
    g.RunFor(4);
    GameOverManager* m = GameOverManager::instance;
    EXPECT_EQ(m->droppedItems[0], nullptr);
    EXPECT_FALSE(m->item1Canvas->gameObject->activeSelf());
    // A plain number here, unlike the test above, so a change in the layout formula for gold alone
    // shows up.
    EXPECT_FLOAT_EQ(m->lootPanelRect->anchoredPosition.x, 125.0f);
}

TEST(ResultsScreen, TheLostLineCountsStagesAsTheStageTitleDoes) {
    struct Case {
        bool tenStages;
        int stage;
        const char* shown;
        const char* count;
    };
    // With ten stages each shown number covers two internal ones, (stage + 1) / 2 in whole
    // numbers: 11 becomes 6, 20 becomes 10 and 1 stays 1, all out of 10. Without it the stage is
    // shown as it is, out of 20.
    const Case cases[] = {
        {true, 11, "6", "10"}, {false, 11, "11", "20"}, {true, 1, "1", "10"}, {true, 20, "10", "10"}};
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    GameOverManager* m = GameOverManager::instance;
    // The flag is static and outlives the harness, so its value is kept here and put back after
    // the loop for the tests that run later in the same process.
    bool saved = RemoteConfigManager::is10Stage;
    for (const Case& c : cases) {
        // Set before the screen is filled, since the text under test depends on it.
        RemoteConfigManager::is10Stage = c.tenStages;
        m->InitializeGameOver(2, c.stage, false, 100, 1, 3, 0, nullptr);
        // Each screen waits for the one before it to have arrived.
        ASSERT_TRUE(g.RunUntil([m] { return m->resultsArrived; }, 10));
        g.Frame();
        EXPECT_EQ(m->lostText->text, LanguageManager::Format(LanguageManager::Localize("chapterFailed"),
                                                             {"2", c.shown, c.count}))
            << "stage " << c.stage;
        // The next run starts its chapter again from the first stage.
        EXPECT_EQ(m->stageText->text,
                  NextRunLine(LanguageManager::Format(LanguageManager::Localize("stage"), {"1"})));
    }
    RemoteConfigManager::is10Stage = saved;
}

TEST(ResultsScreen, AWonRunNamesTheChapterAndLogsItsCompletionForRecentInstalls) {
    struct Case {
        int chapterAfter;
        float installVersion;
        const char* nextKey;
        int nextNumber;
        bool logged;
    };
    // The first number is the chapter reached, so the completed one is one less: 2 reports chapter
    // 1 as completed. Chapter 6 is announced as torment 2, four less than its number. The versions
    // bracket the logging limit: 3.04 and 3.1 log the event, 3.0 does not.
    const Case cases[] = {
        {2, 3.04f, "chapter", 2, true}, {6, 3.1f, "torment", 2, true}, {3, 3.0f, "chapter", 3, false}};
    for (const Case& c : cases) {
        GameHarness g;
        ASSERT_TRUE(g.StartRun());
        // Has to be in the record before the results are set up, because the logging decision
        // depends on it.
        Record().installVersion = c.installVersion;
        GameOverManager* m = GameOverManager::instance;
        m->InitializeGameOver(c.chapterAfter, 20, true, 500, 10, 5, 0, nullptr);
        g.RunFor(1.5);
        std::string played = std::to_string(c.chapterAfter - 1);
        EXPECT_EQ(m->wonText->text, LanguageManager::ToUpper(LanguageManager::Format(
                                        LanguageManager::Localize("chapterCompleted"), {played})));
        EXPECT_EQ(m->stageText->text,
                  NextRunLine(LanguageManager::Format(LanguageManager::Localize(c.nextKey),
                                                      {std::to_string(c.nextNumber)})));
        std::string event = "c_final_lvl_completed_" + played + "_10";
        // Comparing the two booleans checks both directions: the event must be there for recent
        // installs and must be absent for the older one. For chapterAfter 2 the name searched for
        // ends in 1_10.
        EXPECT_EQ(AnalyticsText(g).find(event) != std::string::npos, c.logged) << event;
        if (c.chapterAfter == 2) g.Picture("results_won");
    }
}

TEST(ResultsScreen, EquippingTheRunsItemComparesItSavesTheItemStoreAndThenShowsItEquipped) {
    GameHarness g;
    StartRunAt(g, 8);
    KillPlayer();
    ASSERT_TRUE(g.RunUntil(ScreenShown, 5));
    g.RunFor(5);
    GameOverManager* m = GameOverManager::instance;
    // A copy of the pointer, because droppedItems[0] is given another item further down.
    ItemPtr item = m->droppedItems[0];
    ASSERT_NE(item, nullptr);
    g.TapOn(m->item1Image);
    ASSERT_TRUE(m->equipPopupObject->activeSelf());
    EXPECT_TRUE(m->equipButton->interactable);
    EXPECT_EQ(m->equipText->text, LanguageManager::Localize("equip"));
    EXPECT_NE(m->equipPopupDpsText->text, "");
    g.Picture("results_equip_popup");
    // Taken just before the tap, so the later comparison shows that equipping costs nothing.
    double gold = Record().gold;
    g.TapOn(m->equipButton);
    EXPECT_FALSE(m->equipPopupObject->activeSelf());
    // The item type's numeric value is the index of its equipment slot.
    auto slot = static_cast<size_t>(item->itemType);
    EXPECT_EQ(SaveLoadManager::instance->playerItemData.equippedItems[slot], item);
    // What is stored is what was equipped.
    SaveLoadManager::instance->LoadPlayerItemData();
    // The reload has replaced the data in memory, so this is the stored item. It is compared by
    // sprite name and level, as a loaded item need not be the same object.
    ItemPtr stored = SaveLoadManager::instance->playerItemData.equippedItems[slot];
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->itemSpriteName, item->itemSpriteName);
    EXPECT_EQ(stored->level, item->level);
    EXPECT_DOUBLE_EQ(Record().gold, gold);
    // The same item pressed again is the equipped one: nothing more to equip, and no difference.
    m->droppedItems[0] = stored;
    g.TapOn(m->item1Image);
    EXPECT_FALSE(m->equipButton->interactable);
    EXPECT_EQ(m->equipText->text, LanguageManager::Localize("equipped"));
    EXPECT_EQ(m->equipPopupDpsText->text, "-");
    EXPECT_EQ(m->equipPopupToughnessText->text, "-");
}

TEST(ResultsScreen, TheComparisonSaysBetterOrWorseAgainstTheEquippedItem) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    GameOverManager* m = GameOverManager::instance;
    // Slot 0 holds the bow, which both cases below are measured against.
    ItemPtr equipped = SaveLoadManager::instance->playerItemData.equippedItems[0];
    ASSERT_NE(equipped, nullptr) << "a new player starts with a bow";
    struct Case {
        double factor;
        const char* sign;
        size_t color;
        const char* picture;
    };
    const Case cases[] = {{3.0, "+%", 1, "results_item_better"}, {0.3, "-%", 2, "results_item_worse"}};
    for (const Case& c : cases) {
        // A copy, so that scaling its stats leaves the equipped bow unchanged as the base of the
        // comparison.
        auto bow = std::make_shared<Item>(*equipped);
        // Scales at most the first two stats, and fewer if the item has fewer. A factor of 3 must
        // read as a gain and 0.3 as a loss.
        for (size_t s = 0; s < 2 && s < bow->stats.size(); ++s) bow->stats[s].value *= c.factor;
        m->InitializeGameOver(1, 5, false, 100, 1, 3, 0, bow);
        g.RunFor(6);
        g.TapOn(m->item1Image);
        ASSERT_TRUE(m->equipPopupObject->activeSelf());
        // rfind with position 0 looks only at the start of the text, so this is a prefix test: the
        // sign and the percent mark come before the number.
        EXPECT_EQ(m->equipPopupDpsText->text.rfind(c.sign, 0), 0u) << m->equipPopupDpsText->text;
        EXPECT_EQ(m->equipPopupDpsText->color, m->statDiffColors[c.color]);
        g.Picture(c.picture);
        // Closed again so that the next case has to open the popup by its own tap.
        m->CloseEquipPopup();
    }
}

TEST(ResultsScreen, TheQuadrupleGoldRewardShowsFourTimesTheGoldAndAddsThreeTimesIt) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    GameOverManager* m = GameOverManager::instance;
    m->InitializeGameOver(1, 5, false, 250, 1, 3, 0, nullptr);
    g.RunFor(4);
    // Read once the screen is up and before the reward, so the difference is the reward alone: 3 *
    // 250 = 750 in the record, while the text shows 4 * 250 = 1000.
    double gold = Record().gold;
    m->OnX4GoldRewardSuccessful();
    EXPECT_EQ(m->goldText->text, LanguageManager::NumberToString(1000, 1));
    EXPECT_DOUBLE_EQ(Record().gold, gold + 750);
    // Loading again replaces the record in memory, so the second check proves that the reward was
    // saved and not just added.
    SaveLoadManager::instance->LoadPlayerData();
    EXPECT_DOUBLE_EQ(Record().gold, gold + 750);
}

TEST(ResultsScreen, TheExperienceBarShowsAnyGainInTheSameTwoSeconds) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    GameOverManager* m = GameOverManager::instance;
    // The threshold of level 3, matching the level 3 and 0 experience passed below, so the
    // expected fill is simply gain / next.
    double next = PlayerData::GetNextLevelXP(3);
    for (double gain : {2.0, 10.0}) {
        m->InitializeGameOver(1, 5, false, 100, gain, 3, 0, nullptr);
        // The bar starts to fill after about 1.5 seconds, and 1.0 more is half of its two seconds.
        // The further 1.2 below goes past the end. A gain of 10 should thus stand at 5 / next and
        // then at 10 / next.
        g.RunFor(1.5 + 1.0);
        float half = m->xpFill->fillAmount;
        g.RunFor(1.2);
        float full = m->xpFill->fillAmount;
        // Looser than the final check, because the bar is still moving here and the reading
        // depends on frame timing.
        EXPECT_NEAR(half, gain / 2 / next, 0.05) << gain;
        EXPECT_NEAR(full, gain / next, 0.02) << gain;
    }
}
