// The run through the real app: stage clears, the relic choice between stages, and resuming a run.
#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "flow/master_manager.h"
#include "flow/scene_names.h"
#include "harness.h"
#include "items/player_stats.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// True only when a stage is really running. Counting started stages rules out the time before the
// first one, when the transition flag alone could not tell. The pointers come first so it can be
// polled from the menu onwards.
bool InPlay() {
    return GameManager::instance && SpawnManager::instance && SpawnManager::instance->initialized &&
           GameManager::instance->stagesStarted > 0 && !GameManager::instance->inStageTransition;
}
// Loads the game straight through MasterManager instead of tapping the play button, but only once
// the menu takes taps.
void EnterStage(GameHarness& g) {
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    MasterManager::instance->LoadGame();
    ASSERT_TRUE(g.RunUntil(InPlay, 20));
}
// Clears the current stage as a flawless player would: the budget is spent and the field emptied.
void ClearStage() {
    // Only sets up the cleared state. The game notices it on the following frames, so the caller
    // has to run some before checking the outcome.
    SpawnManager* s = SpawnManager::instance;
    s->elitesKilled = s->eliteCount;
    // Loops over a copy, because a death may take the enemy out of enemyList and that would break
    // a loop over the list itself.
    for (Enemy* e : std::vector<Enemy*>(s->enemyList)) e->Die();
    // Zeroed after the deaths, so the budget ends at 0 whatever they changed in it.
    s->currentHp = 0;
}
}  // namespace

TEST(RunStage, AFlawlessStageTwoSkipsToStageFourThroughARelicChoice) {
    GameHarness g;
    EnterStage(g);
    EXPECT_EQ(GameManager::instance->stage, 1);
    // Enemies come on their own once the stage is in play.
    ASSERT_TRUE(g.RunUntil([] { return !SpawnManager::instance->enemyList.empty(); }, 5));
    EXPECT_EQ(SpawnManager::instance->enemyList.front()->type, EnemyType::WARRIOR);

    // The stage number alone does not rebuild the spawning state, so InitializeStage follows it.
    // Setting hpAtStageStart to the present health makes the stage count as flawless, which is
    // what earns the skip from 2 to 4.
    GameManager::instance->stage = 2;
    SpawnManager::instance->InitializeStage();
    GameManager::instance->hpAtStageStart = PlayerManager::instance->currentHp;
    ClearStage();
    g.Frame();
    g.Frame();
    EXPECT_EQ(GameManager::instance->stage, 4);
    IngameUIManager* ui = IngameUIManager::instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->relicSelectionCanvasGroup->gameObject->activeInHierarchy());
    ASSERT_EQ(ui->offeredRelics.size(), 3u);
    // The spawn budget is already that of stage 4 while the relic choice is still open.
    EXPECT_EQ(SpawnManager::instance->totalHp, 77);
    // Taken while the choice is open. The count must go up by exactly one after the tap, which
    // shows that the pick is what starts the stage.
    int started = GameManager::instance->stagesStarted;

    // Tapping the middle card as a player would, once the panel has faded in.
    g.RunFor(1.1);
    // Copied before the tap, so later changes to the offer do not matter. Index 1 matches the card
    // named RelicCard1.
    Relic picked = ui->offeredRelics[1];
    GameObject* card = g->engine().scenes.GetSceneByName(GAME_SCENE)->Find("RelicCard1");
    ASSERT_NE(card, nullptr);
    g.TapOn(card->GetComponent<Button>());
    EXPECT_EQ(PlayerManager::instance->GetRelicCount(picked), 1);
    EXPECT_EQ(GameManager::instance->stagesStarted, started + 1);
    // The record is compared only after the transition has ended, with the stage in play.
    ASSERT_TRUE(g.RunUntil([] { return !GameManager::instance->inStageTransition; }, 5));
    EXPECT_EQ(SaveLoadManager::instance->playerData.currentStage, 4);
    EXPECT_EQ(SaveLoadManager::instance->playerData.relicList, std::vector<Relic>{picked});
    EXPECT_FALSE(ui->relicSelectionCanvasGroup->gameObject->activeInHierarchy());
}

TEST(RunStage, LeavingMidRunAndPlayingAgainResumesTheStageWithHealthAndRelics) {
    GameHarness g;
    EnterStage(g);
    GameManager::instance->stage = 5;
    PlayerManager::instance->ActivateRelic(Relic::GIANT);
    PlayerManager::instance->ActivateRelic(Relic::PIERCE);
    PlayerManager::instance->ActivateRelic(Relic::PIERCE);
    // Set after the relics, because GIANT changes the maximum health and activating it could touch
    // the current value too.
    PlayerManager::instance->currentHp = 70;
    IngameUIManager::instance->OnPauseButtonPressed();
    EXPECT_EQ(Time::timeScale, 0);
    IngameUIManager::instance->OnMenuButtonPressed();
    // Leaving through the menu button must undo the pause, or the time scale of 0 would carry over
    // into the menu.
    EXPECT_EQ(Time::timeScale, 1);
    ASSERT_TRUE(g.RunUntil([&] { return g->engine().scenes.IsLoaded(UI_SCENE) && MenuTakesTaps(); }, 10));

    // A restart of the app in between: only the stored record carries the run.
    g.Boot();
    EnterStage(g);
    EXPECT_EQ(GameManager::instance->stage, 5);
    // Fetched after the restart, as pointers taken before it belong to the earlier session.
    PlayerManager* player = PlayerManager::instance;
    EXPECT_DOUBLE_EQ(player->currentHp, 70);
    EXPECT_EQ(player->GetRelicCount(Relic::GIANT), 1);
    EXPECT_EQ(player->GetRelicCount(Relic::PIERCE), 2);
    // GIANT multiplies the maximum by 1.2: a base of 100 with a multiplier of 1 would give 120.
    // The restored 70 is therefore the saved health and not a refill.
    EXPECT_DOUBLE_EQ(player->maxHp, 1.2 * PlayerStats::maxHp * RemoteConfigManager::playerHpMultiplier);
    EXPECT_EQ(player->availableRelicList.size(), 27u);
    // One entry per kind of relic: GIANT and two PIERCE make two entries, and the repeat shows
    // only as the text "2".
    EXPECT_EQ(IngameUIManager::instance->gridRelicDict.size(), 2u);
    EXPECT_EQ(IngameUIManager::instance->gridRelicDict[Relic::PIERCE]->text, "2");
    // Rows unlocked up to the resumed stage are there at once (spartans from 1.4).
    bool spartan = false;
    // One spartan row among those available is enough, so the flag gathers over the whole list.
    for (auto* r : SpawnManager::instance->availableTrash) spartan |= r->template_.type == EnemyType::SPARTAN;
    EXPECT_TRUE(spartan);
}

TEST(RunStage, APauseFreezesTheStageAndItsCornerNeverStartsADraw) {
    GameHarness g;
    EnterStage(g);
    IngameUIManager* ui = IngameUIManager::instance;
    GameObject* pause = g->engine().scenes.GetSceneByName(GAME_SCENE)->Find("PauseButton");
    ASSERT_NE(pause, nullptr);
    g.TapOn(pause->GetComponent<Button>());
    EXPECT_TRUE(ui->isGamePuased);
    EXPECT_EQ(Time::timeScale, 0);
    // The tap on the button is a press on the stage as well, so the player still being idle shows
    // that it did not begin a draw.
    EXPECT_EQ(PlayerManager::instance->currentState, PlayerManager::State::Idle);
    // The sound switch flips the setting, its look, and the stored settings at once.
    bool soundWas = SaveLoadManager::instance->settingsData.isSoundOn;
    GameObject* sound = g->engine().scenes.GetSceneByName(GAME_SCENE)->Find("SoundSwitch");
    ASSERT_NE(sound, nullptr);
    g.TapOn(sound->GetComponent<Image>());
    EXPECT_EQ(SaveLoadManager::instance->settingsData.isSoundOn, !soundWas);
    // The sprite is recognised by its number of vertices, compared with the one for the new state.
    EXPECT_EQ(ui->soundSwitchImage->sprite.vertices.size(),
              (soundWas ? ui->switchOffSprite : ui->switchOnSprite).vertices.size());
    auto stored = SaveLoadManager::instance->store->GetString(SaveLoadManager::SETTINGS_DATA_KEY);
    ASSERT_TRUE(stored.has_value());
    // Searches the raw stored text, with no space after the colon. If sound was on, it must
    // contain "isSoundOn":false.
    EXPECT_NE(stored->find(std::string("\"isSoundOn\":") + (soundWas ? "false" : "true")), std::string::npos);
    GameObject* cont = g->engine().scenes.GetSceneByName(GAME_SCENE)->Find("ContinueButton");
    ASSERT_NE(cont, nullptr);
    // The button has to respond while the time scale is 0, since tapping it is what starts time
    // again.
    g.TapOn(cont->GetComponent<Button>());
    EXPECT_FALSE(ui->isGamePuased);
    EXPECT_EQ(Time::timeScale, 1);
}
