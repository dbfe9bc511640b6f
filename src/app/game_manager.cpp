/*
 * Runs one play session inside a chapter. After a short warm-up behind the loading mask, a loop
 * follows: a stage starts, its title fades and hands control to the player, the stage is cleared,
 * and the next number is chosen with or without a relic choice first. Notices on the published run
 * state drive the loop, while the per-frame update watches for the player's death. Both endings
 * meet in GameComplete, which turns the stage and chapter into rewards and resets the saved
 * progress. The stage number lives in the run state, and the saved record is updated from it only
 * at certain points.
 */
#include "app/game_manager.h"

#include <cmath>

#include "combat/part.h"
#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "core/language_manager.h"
#include "enemies/witch.h"
#include "flow/master_manager.h"
#include "items/loot_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "save/unseen_items.h"
#include "services/ad_manager.h"
#include "services/leaderboard_manager.h"
#include "services/rate_manager.h"
#include "services/remote_config_manager.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

namespace {
// Hands out the live record by reference, so edits take effect at once but reach storage only when
// SavePlayerData is called. The save manager must already exist, because nothing here checks for
// it.
PlayerData& Progress() {
    return SaveLoadManager::instance->playerData;
}
}  // namespace

// Publishing has to happen here, not in Start: the scene builder goes on to create scenery and
// interface that look up the published run, and WireStageInterface returns without subscribing if
// there is none.
void GameManager::Awake() {
    instance = this;
    run.Publish();
    roster.Publish();
    run.onStageCleared.Subscribe([this] { OnStageCompleted(); });
    run.onChapterWon.Subscribe([this] { GameComplete(true); });
    run.onRelicSelectionCompleted.Subscribe([this] { OnRelicSelectionCompleted(); });
    for (auto* o : gObjectsToClose)
        if (o) o->SetActive(true);
}

// The comparison keeps a newer manager's pointer intact if one has already replaced this object.
void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    run.Withdraw();
    roster.Withdraw();
}

// The backgrounds and the hidden witch are assigned by the scene builder after Awake has run, so
// work that needs them belongs here.
void GameManager::Start() {
    showChapterName = true;
    UpdateCamera();
    stage = std::clamp(Progress().currentStage, 1, MAXSTAGEPERCHAPTER);
    inStageTransition = true;
    // The delay lets the objects switched on in Awake and the witch's effects run for a moment
    // before they are put away.
    Invoke("EndWarmUp", 0.3f, [this] { EndWarmUp(); });
    if (!backgrounds.empty()) {
        // Chapters cycle through the sets: with three sets, chapter 4 gives 3 % 3 = 0, the first
        // again. The max keeps a chapter below 1 from turning into a huge unsigned index.
        size_t pick = static_cast<size_t>(std::max(0, Progress().currentChapter - 1)) % backgrounds.size();
        for (size_t i = 0; i < backgrounds.size(); ++i)
            if (backgrounds[i]) backgrounds[i]->SetActive(i == pick);
    }
    isStageLimitedto10 = RemoteConfigManager::is10Stage;
    Enemy::CalculateEdgePoints();
    if (Witch* w = lagSpikeProccer) {
        w->gameObject->SetActive(true);
        if (w->burnEffect) w->burnEffect->SetActive(true);
        if (w->silenceEffect) w->silenceEffect->SetActive(true);
        w->FakeEffect();
    }
}

void GameManager::EndWarmUp() {
    for (auto* o : gObjectsToClose)
        if (o) o->SetActive(false);
    if (Witch* w = lagSpikeProccer) {
        w->currentHp = 0;
        w->GotHit(10, Vector3{}, 0, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
        w->LagSpikeProccerRagdollDeath();
        // The field is cleared now, so the delayed clean-up below works on its own captured
        // pointer.
        lagSpikeProccer = nullptr;
        // Its job is done once these effects have run behind the mask: put them away before the view opens.
        Invoke("HideWarmUp", 0.2f, [w] {
            if (w->ragdoll) w->ragdoll->Restart();
            for (Part* p : w->partList)
                for (auto* blood : p->bloodParticles) blood->system.Clear();
            if (w->bloodParticle) w->bloodParticle->system.Clear();
            w->gameObject->SetActive(false);
        });
    }
    // The game scene's ready hook waits for this flag. It is set before the delayed clean-up above
    // has run.
    isReady = true;
}

void GameManager::UpdateCamera() {
    if (!camera) return;
    // The orthographic size is half the view's height, so the width stays fixed and the height
    // follows the screen: at 1920 by 1080, 1080 * 12 / 1920 * 0.5 = 3.375.
    camera->orthographicSize =
        static_cast<float>(Screen::height) * targetCameraWidth / static_cast<float>(Screen::width) * 0.5f;
}

void GameManager::Update() {
    run.covers.Step();
    // The isFinished test matters although GameComplete also refuses a second run: the player
    // stays dead, and the ad pacing check ahead of that refusal would otherwise run every frame.
    if (PlayerManager::instance && PlayerManager::instance->isDead && !isFinished) GameComplete(false);
}

// ---- stages ---------------------------------------------------------------------------------------------

void GameManager::StartNewStage() {
    stagesStarted++;
    // OnStageCompleted compares against this value to decide whether the stage was cleared without
    // losing health.
    if (PlayerManager::instance) hpAtStageStart = PlayerManager::instance->currentHp;
    StartCoroutine(StageTitle());
}

// Timeline: fade in over the first second, start fading out at 2 s, return control at 2.5 s while
// the title is still fading, hide it at 3 s. The stage and health are recorded at 2.5 s, not when
// the previous stage was cleared.
Routine GameManager::StageTitle() {
    PlayerData& record = Progress();
    if (showChapterName) {
        int c = record.currentChapter;
        // Chapters 1 to 4 have names of their own; from 5 on they are numbered torments, so
        // chapter 5 reads as torment 1.
        std::string line =
            c < 5 ? LanguageManager::Localize(("chapter" + std::to_string(c) + "Name").c_str())
                  : LanguageManager::Format(LanguageManager::Localize("torment"), {std::to_string(c - 4)});
        if (chapterNameText) chapterNameText->text = line;
        showChapterName = false;
    } else {
        // With no chapter name above it, the stage number moves to the centre from the lowered
        // place it was built in.
        if (stageNameText) stageNameText->GetComponent<RectTransform>()->anchoredPosition = {};
        if (chapterNameText) chapterNameText->text.clear();
    }
    const std::string stageLine =
        LanguageManager::Format(LanguageManager::Localize("stageX"),
                                {std::to_string(stage_rules::ShownStageNumber(stage, isStageLimitedto10)),
                                 std::to_string(stage_rules::ShownStageCount(isStageLimitedto10))});
    if (stageNameText) stageNameText->text = stageLine;
    // The boss is announced by name as it arrives.
    if (stage == MAXSTAGEPERCHAPTER && chapterNameText) {
        // Replaces a chapter name set just above, which happens when a run resumes directly at the
        // boss stage.
        chapterNameText->text = LanguageManager::Localize("bossName");
        if (stageNameText) stageNameText->GetComponent<RectTransform>()->anchoredPosition = {0, -60};
    }
    if (stageLineText) {
        const int c = record.currentChapter;
        const std::string chapter =
            c > 4 ? LanguageManager::Format(LanguageManager::Localize("torment"), {std::to_string(c - 4)})
                  : LanguageManager::Format(LanguageManager::Localize("chapter"), {std::to_string(c)});
        stageLineText->text = LanguageManager::ToUpper(chapter + "  \u00b7  " + stageLine);
    }
    CanvasGroup* cg = stageNameCg;
    auto alpha = [cg] { return cg ? cg->alpha : 0.0f; };
    auto setAlpha = [cg](float a) {
        if (cg) cg->alpha = a;
    };
    // Stops any earlier fade, so that two tweens do not write the same alpha.
    stageNameTween.Kill();
    if (cg) cg->gameObject->SetActive(true);
    stageNameTween = TweenTo(alpha, setAlpha, 1.0f, 1.0f);
    co_await WaitForSeconds{2.0f};
    stageNameTween.Kill();
    stageNameTween = TweenTo(alpha, setAlpha, 0.0f, 1.0f).OnComplete([cg] {
        if (cg) cg->gameObject->SetActive(false);
    });
    co_await WaitForSeconds{0.5f};
    inStageTransition = false;
    if (isFinished) co_return;  // the run ended meanwhile and has written its record
    if (auto* player = PlayerManager::instance) {
        player->ChangeState(PlayerManager::State::Idle);
        record.currentHp = player->currentHp;
    }
    record.currentStage = stage;
    SaveLoadManager::instance->SavePlayerData();
    if (stage == MAXSTAGEPERCHAPTER && bossBarsCg) {
        CanvasGroup* boss = bossBarsCg;
        boss->gameObject->SetActive(true);
        boss->alpha = 0;
        TweenTo([boss] { return boss->alpha; }, [boss](float a) { boss->alpha = a; }, 1.0f, 1.0f);
    }
    co_await NextFrame{};
}

// With 20 stages, ten-stage mode plays 1, 3, 5 and so on to 17, then 20, with a relic choice after
// each clear. Otherwise an unhurt clear skips a stage and earns a choice (5 leads to 7), while a
// hurt one advances by one and offers it only after odd stages: 5 leads to 6 with a choice, 6 to 7
// without.
GameManager::NextStage GameManager::ChooseNextStage(int s, bool tenStageMode, bool noHealthLost) {
    if (tenStageMode) {
        if (s + 1 < MAXSTAGEPERCHAPTER) return {s == 17 ? 20 : s + 2, true};
        return {s + 1, true};
    }
    if (s + 1 < MAXSTAGEPERCHAPTER && noHealthLost) return {s + 2, true};
    return {s + 1, s % 2 == 1};
}

void GameManager::OnStageCompleted() {
    PlayerData& record = Progress();
    int s = stage;
    if (record.installVersion >= 3.04f)
        LootManager::SendAnalyticsEvent("c_final_lvl_completed_" + std::to_string(record.currentChapter) +
                                        "_" + std::to_string(stage_rules::TenStageNumber(s)));
    record.maxStageReached = 10 * record.currentChapter + s;
    record.stageBeaten += 1;
    inStageTransition = true;
    // Interstitials are paced by game time; the check comes before the stage number moves on.
    if (AdManager::instance) AdManager::instance->IngameCheckSession();
    auto* player = PlayerManager::instance;
    if (player) player->ChangeState(PlayerManager::State::Running);
    // Only the health at both ends of the stage counts, so damage healed back before the clear is
    // no loss. Without a player the result is false.
    bool noHealthLost = player && !(player->currentHp < hpAtStageStart);
    NextStage next = ChooseNextStage(s, isStageLimitedto10, noHealthLost);
    stage = next.stage;
    if (next.relicSelection) {
        if (IngameUIManager::instance)
            IngameUIManager::instance->StartRelicSelection();
        else
            StartNewStage();  // no in-stage interface (bare test scenes): straight on
    } else {
        Invoke("StartNewStage", 0.5f, [this] { StartNewStage(); });
    }
}

// ---- the run's end --------------------------------------------------------------------------------------

double GameManager::GoldForRun(int S, int c, bool isWon) {
    int n = isWon ? S : S - 1;
    if (n <= 0) return 0.0;
    const double share = static_cast<double>(0.7f);
    double gold = 0;
    for (int i = 1; i <= n; ++i) {
        // The early return above also keeps S = 0 from reaching this division.
        int t = static_cast<int>(static_cast<float>(i) / (0.25f * static_cast<float>(S)));
        gold += 100.0 * share * std::pow(1.04, 5 * c - 4 + t);
    }
    return gold;
}

double GameManager::XpForRun(int S, int c, bool isWon, int level, double xp, int maxChapter) {
    int n = isWon ? S : S - 1;
    double base = 0;
    if (n > 0) {
        int L = level;
        double X = xp;
        for (int i = 1; i <= n; ++i) {
            // A stage is worth 2 to the power of its expected level minus the player's, held
            // between 0.25 and 3. At chapter 1, level 1, stage 4 gives e = 1 and so 2 points.
            float e = 0.25f * static_cast<float>(i) + static_cast<float>(5 * c - 4 - L);
            float p = std::max(0.25f, std::min(std::pow(2.0f, e), 3.0f));
            X += p;
            // Simulates level-ups within the run, so each one halves the unclamped worth of later
            // stages. The real record is untouched; GainXP changes it later.
            if (X >= PlayerData::XP_PER_LEVEL) {
                X -= PlayerData::XP_PER_LEVEL;
                L += 1;
            }
            base += p;
        }
        if (n == MAXSTAGEPERCHAPTER) base *= 1.5;
    }
    if (maxChapter == 3)
        base *= 1.25;
    else if (maxChapter == 2)
        base *= 1.5;
    else if (maxChapter == 1)
        base *= 1.75;
    base = std::min(base, 24.0);
    // Replaying old chapters pays less, but the one just below the best is not cut. With best
    // chapter 5, chapter 4 divides by 1, chapter 3 by 2 and chapter 2 by 4.
    if (maxChapter > c) base /= std::pow(2.0, maxChapter - c - 1);
    return std::min(base, 24.0);
}

int GameManager::ScoreForRun(int S, int c, bool isWon) {
    // Losing at stage 7 of chapter 2 scores 200 + 30 - 100 = 130; losing at the very first stage
    // scores 0.
    return 100 * c + 5 * (isWon ? S : S - 1) - 100;
}

double GameManager::CalculateGoldGain(bool isWon) const {
    return GoldForRun(stage, Progress().currentChapter, isWon);
}

double GameManager::CalculateXPGain(bool isWon) const {
    const PlayerData& r = Progress();
    return XpForRun(stage, r.currentChapter, isWon, r.currentLevel, r.currentXp, r.maxChapter);
}

void GameManager::GameComplete(bool isWon) {
    // The pacing check runs at every end-of-run call, won or lost, even a repeated one.
    if (AdManager::instance) AdManager::instance->IngameCheckSession();
    if (isFinished) return;
    PlayerData& record = Progress();
    int playedStage = stage;
    int playedChapter = record.currentChapter;
    // Set before anything is reset, so a title routine still waiting sees it and does not write
    // its stage and health over the cleared record.
    isFinished = true;
    // The pause corner goes with the run: its menu path would write the finished run's stage back.
    if (IngameUIManager* ui = IngameUIManager::instance; ui && ui->pauseButton)
        ui->pauseButton->SetActive(false);
    // Both gains read the chapter and best chapter from the record, so they must be computed
    // before a win advances them below.
    double gold = CalculateGoldGain(isWon);
    double xp = CalculateXPGain(isWon);
    // Taken before the reset. It can lag behind playedStage, since the record receives a stage
    // only near the end of its title.
    int notedStage = record.currentStage;
    record.currentStage = 1;
    record.isRewardedResurrectionUsed = false;
    record.relicList.clear();
    record.currentHp = -1.0;
    record.time = 0;
    if (isWon) {
        record.currentChapter += 1;
        record.maxChapter = std::max(record.maxChapter, record.currentChapter);
        record.lastChapterRepeatCount = 0;
        if (SoundManager::instance) SoundManager::instance->PlayGameWon();
    } else {
        record.lastChapterRepeatCount += 1;
        if (SoundManager::instance) SoundManager::instance->PlayGameLost();
    }
    const int rateInterval = MasterManager::instance ? MasterManager::instance->rateStageInterval : 5;
    const bool rateDue =
        RateManager::instance && record.stageBeaten - record.lastRatePopUpShowed >= rateInterval;
    if (rateDue) {
        record.lastRatePopUpShowed = record.stageBeaten;
        SaveLoadManager::instance->SavePlayerData();
    }
    int k = isWon ? playedStage : playedStage - 1;
    if (LeaderboardManager::instance)
        LeaderboardManager::instance->ReportScoreToLeaderboard(
            ScoreForRun(playedStage, playedChapter, isWon));
    // Kept from before GainXP so the results screen receives the starting level and experience
    // along with the gain.
    int levelBefore = record.currentLevel;
    double xpBefore = record.currentXp;
    record.GainXP(xp);
    record.GainGold(gold);
    std::shared_ptr<Item> item;
    if (k >= 1) {
        // Uses the level reached after this run's experience, but the chapter that was played, not
        // the one a win has moved on to.
        item = LootManager::GetReward(record.currentLevel, playedChapter, k, isWon);
        record.unseenItemCount += 1;
        // Which item it was, for its mark on the items screen (the inventory's order cannot tell).
        if (item) UnseenItems::Note(*SaveLoadManager::instance->store, *item);
    }
    if (GameOverManager::instance)
        GameOverManager::instance->InitializeGameOver(record.currentChapter, notedStage, isWon, gold, xp,
                                                      levelBefore, xpBefore, item);
    // The prompt waits until the results have arrived, so it asks over a finished screen.
    if (rateDue)
        run.covers.Queue(
            StageCover::RatingPrompt,
            [] {
                if (RateManager::instance) RateManager::instance->Show();
            },
            [] { return !RateManager::instance || !RateManager::instance->IsShown(); });
    // Comes last so that the saved documents include the experience, gold and item granted above.
    SaveLoadManager::instance->SavePlayerData();
    SaveLoadManager::instance->SavePlayerItemData();
}
