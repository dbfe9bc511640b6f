#pragma once
// One run inside "GameScene": the stage number and titles, which stage follows a cleared one, the relic
// choice between stages, and the run's end with its gold, experience, score, loot and saves.
#include <memory>
#include <vector>

#include "core/run_state.h"
#include "enemies/enemy_roster.h"
#include "platform/behaviour.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"

class Item;
class Witch;

class GameManager : public platform::Behaviour {
  public:
    static constexpr int MAXSTAGEPERCHAPTER = stage_rules::MAXSTAGEPERCHAPTER;
    /// Visible world width of the stage camera.
    static constexpr float targetCameraWidth = 12;
    /// Nothing can damage an enemy standing more than this many world units right of the player.
    static constexpr float ARROW_HIT_MIN_DISTANCE = stage_rules::ARROW_HIT_MIN_DISTANCE;

    static inline GameManager* instance = nullptr;

    /// The run's shared state, published while this lives; the fields below are its members by name.
    RunState run;
    /// The stage's living enemies, published alongside the run state.
    EnemyRoster roster;
    int& stage = run.stage;
    bool& isFinished = run.isFinished;
    /// From a stage's completion until the next stage's title has gone.
    bool& inStageTransition = run.inStageTransition;
    bool isReady = false;
    double hpAtStageStart = 0;
    bool isStageLimitedto10 = true;
    bool showChapterName = true;
    platform::Camera*& camera = run.camera;
    platform::CanvasGroup* stageNameCg = nullptr;
    platform::CanvasGroup* bossBarsCg = nullptr;
    platform::Text* chapterNameText = nullptr;
    platform::Text* stageNameText = nullptr;
    /// The interface's line at the top: the chapter and the stage, while the stage is played.
    platform::Text* stageLineText = nullptr;
    platform::TweenHandle stageNameTween;
    platform::Image*& bossHpFill = run.bossHpFill;
    platform::Image*& bossShieldFill = run.bossShieldFill;
    std::vector<platform::GameObject*> backgrounds;
    std::vector<platform::GameObject*> gObjectsToClose;

    /// A hidden witch killed behind the loading mask, so the first burn, silence, blood and ragdoll of the
    /// run cost no visible frame.
    Witch* lagSpikeProccer = nullptr;

    /// Stages started in this scene (tests and the title routine read it).
    int stagesStarted = 0;

    /// Records the health at the stage's start and shows the stage's title.
    void StartNewStage();
    void OnRelicSelectionCompleted() { StartNewStage(); }
    /// The spawn director cleared a stage below 20: advance and go on, or open the relic choice.
    void OnStageCompleted();
    /// Ends the run (once): rewards, chapter advance, score, loot, results, saves.
    void GameComplete(bool isWon);
    double CalculateGoldGain(bool isWon) const;
    double CalculateXPGain(bool isWon) const;
    /// Sizes the camera so the view is always `targetCameraWidth` wide.
    void UpdateCamera();

    /// Gold of a run that reached `stage` of `chapter`.
    static double GoldForRun(int stage, int chapter, bool isWon);
    /// Experience of such a run for a player at `level` with `xp`, whose best chapter is `maxChapter`.
    static double XpForRun(int stage, int chapter, bool isWon, int level, double xp, int maxChapter);
    /// The leaderboard score of a run: 100 × chapter + 5 × (stage reached, minus 1 when lost) − 100.
    static int ScoreForRun(int stage, int chapter, bool isWon);
    /// The stage following cleared stage `s`, and whether the relic choice comes first.
    struct NextStage {
        int stage;
        bool relicSelection;
    };
    static NextStage ChooseNextStage(int s, bool tenStageMode, bool noHealthLost);

    /// The player level expected at `stage` of `chapter`: 0.25 × stage + 5 × chapter − 4.
    static float GetPlayerLevelFromStage(int chapter, int stage) {
        return stage_rules::GetPlayerLevelFromStage(chapter, stage);
    }

    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    platform::Routine StageTitle();
    void EndWarmUp();
};

/// Builds "GameScene": the stage, its camera and the run's managers.
void BuildGameScene(platform::Scene& scene);
/// Subscribes the stage interface (the death effect, the relic grid) to the published run's notices; call
/// once the stage loop and the interface exist.
void WireStageInterface();
