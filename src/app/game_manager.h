#pragma once
// The stage and chapter loop of a run. Its class-level helpers are used from both scenes.

class GameManager {
public:
    /// Nothing can damage an enemy standing more than this many world units right of the player.
    static constexpr float ARROW_HIT_MIN_DISTANCE = 10.8f;

    /// The player level expected at `stage` of `chapter`: 0.25 × stage + 5 × chapter − 4.
    static float GetPlayerLevelFromStage(int chapter, int stage) {
        return 0.25f * static_cast<float>(stage) + static_cast<float>(5 * chapter - 4);
    }
};
