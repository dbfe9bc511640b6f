#pragma once
// The stage and chapter loop of a run. Its class-level helpers are used from both scenes.
#include "platform/behaviour.h"
#include "platform/renderer.h"
#include "platform/scene.h"

class GameManager : public platform::Behaviour {
public:
    /// Nothing can damage an enemy standing more than this many world units right of the player.
    static constexpr float ARROW_HIT_MIN_DISTANCE = 10.8f;

    static inline GameManager* instance = nullptr;
    bool isReady = false;
    /// The stage camera (orthographic).
    platform::Camera* camera = nullptr;
    /// Stages started in this scene (the stage loop counts from here).
    int stagesStarted = 0;

    /// Starts the stage at the progress record's current stage.
    void StartNewStage();

    /// The player level expected at `stage` of `chapter`: 0.25 × stage + 5 × chapter − 4.
    static float GetPlayerLevelFromStage(int chapter, int stage) {
        return 0.25f * static_cast<float>(stage) + static_cast<float>(5 * chapter - 4);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

/// Builds "GameScene": the stage, its camera and the run's managers.
void BuildGameScene(platform::Scene& scene);
