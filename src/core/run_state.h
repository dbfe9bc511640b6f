#pragma once
// What every room of a stage may read of the run it is part of: the stage number, the camera, whether the
// stage is between stages or the run is over, and the run's notices (the living enemies are the enemies
// room's EnemyRoster). The stage loop owns one and publishes it while it lives; outside a stage the quiet
// default answers (stage 1, no camera, nothing finished), so lower rooms need neither the stage loop nor
// invented fallbacks.
#include <cstdint>
#include <string>

#include "core/change_notification.h"
#include "core/enemy_type.h"
#include "core/relic_type.h"
#include "core/stage_covers.h"
#include "platform/math.h"

namespace platform {
class Camera;
class Image;
class Transform;
}  // namespace platform

struct RunState {
    int stage = 1;
    bool isFinished = false;
    /// From a stage's completion until the next stage's title has gone.
    bool inStageTransition = false;
    /// The boss's death has been reported: what the field still has in flight is spent.
    bool isBossDefeated = false;
    /// The pause popup is open.
    bool isGamePaused = false;
    /// A tutorial phase that explains the bars is on screen: touches start no draw.
    bool isTutorialBlockingDraws = false;
    platform::Camera* camera = nullptr;
    /// The boss bars of the stage screen (null until the stage builds them); the boss fills them.
    platform::Image* bossHpFill = nullptr;
    platform::Image* bossShieldFill = nullptr;
    /// Characters made while this state lives (from the game scene's start), counted by Character as each
    /// is made; each draws at 10 × its number, so a run draws and digests alike whatever ran before it.
    int sortingCount = 0;
    /// What covers the stage, one at a time; the stage loop steps it every frame.
    StageCovers covers;
    /// The view's corners have been measured with this run's camera (Enemy::CalculateEdgePoints).
    bool isEdgePointsCalculated = false;
    /// The spawn director cleared a stage below the last; the stage loop advances.
    ChangeNotification onStageCleared;
    /// The spawn director cleared the last stage; the stage loop ends the run as won.
    ChangeNotification onChapterWon;
    /// The player took a relic from the offer; the stage loop starts the next stage.
    ChangeNotification onRelicSelectionCompleted;
    /// The player has fallen (sent before its body comes apart); the results screen starts its effect.
    ChangeNotification onPlayerDied;
    /// The fallen player waits on the revive offer instead of dying; the stage interface opens it.
    ChangeNotification onReviveOffered;
    /// The player gained a relic, now held `count` times; the relic grid shows it.
    Notice<Relic, int> onRelicActivated;
    /// An enemy calls for another of `kind` (elite, past the spawning block); the spawn director serves it.
    Notice<EnemyType, bool, bool> onSpawnRequested;
    /// An enemy asks that every living enemy die at once (the boss's fall); the spawn director does it.
    ChangeNotification onKillAllRequested;
    /// The speech bubble is to follow `target` at `offset` (screen units), snapped there at once.
    Notice<platform::Transform*, platform::Vector3> onDialogueFollow;
    /// The speech bubble is to show `text` (timed: for `duration` s), typed at `letterDelay` s per unit.
    Notice<const std::string&, bool, float, float> onDialogueOpen;

    /// The published state, or null outside a stage.
    static RunState* Published() { return published; }
    /// The published state, or the quiet default.
    static const RunState& Current() { return published ? *published : quiet; }
    /// Makes this the state lower rooms read; the owner withdraws it before it goes.
    void Publish() { published = this; }
    void Withdraw() {
        if (published == this) published = nullptr;
    }

  private:
    static inline RunState* published = nullptr;
    static const RunState quiet;
};

inline const RunState RunState::quiet{};

/// The stage camera hangs from a holder that shakes about this fixed rest; the camera's own local position
/// carries the run to the right and the entrance height, so a shake cut short never moves the view for good.
namespace camera_rig {
inline constexpr platform::Vector3 HOLDER_REST{0, 2, -10};
/// The camera's height in play, and while the stage first comes in.
inline constexpr float PLAY_HEIGHT = 2;
inline constexpr float ENTRANCE_HEIGHT = 4;
}  // namespace camera_rig

/// The rules of a chapter's stages that fighting, loot and saves all read.
namespace stage_rules {
inline constexpr int MAXSTAGEPERCHAPTER = 20;
/// Nothing can damage an enemy standing more than this many world units right of the player.
inline constexpr float ARROW_HIT_MIN_DISTANCE = 10.8f;
/// The player level expected at `stage` of `chapter`: 0.25 × stage + 5 × chapter − 4.
inline float GetPlayerLevelFromStage(int chapter, int stage) {
    return 0.25f * static_cast<float>(stage) + static_cast<float>(5 * chapter - 4);
}
/// A chapter played as ten stages still runs stages 1 to 20 (every stage cleared skips one): the number a
/// player sees for `stage` is then (stage + 1) / 2, which analytics logs as the level too.
inline int TenStageNumber(int stage) {
    return (stage + 1) / 2;
}
/// The number a player sees for `stage`: its ten-stage number in ten-stage mode, else the stage itself.
inline int ShownStageNumber(int stage, bool tenStageMode) {
    return tenStageMode ? TenStageNumber(stage) : stage;
}
/// The stage count a player sees beside that number: 10 in ten-stage mode, else 20.
inline int ShownStageCount(bool tenStageMode) {
    return tenStageMode ? TenStageNumber(MAXSTAGEPERCHAPTER) : MAXSTAGEPERCHAPTER;
}
}  // namespace stage_rules
