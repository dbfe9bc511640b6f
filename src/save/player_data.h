#pragma once
// The player's progress (stored under "playerData"): level and experience, currencies, talent points,
// chapter progress, the run in progress and pacing counters. Holds the experience curve and the level cap.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/change_notification.h"
#include "progression/relic.h"

class PlayerData {
  public:
    /// The level cap: experience gained there is discarded.
    static constexpr int32_t MAX_LEVEL = 50;
    static constexpr double XP_PER_LEVEL = 12.0;
    /// The number of talents (the values of Talents), each with its stored points.
    static constexpr int32_t TALENT_COUNT = 7;
    /// Highest chapter a stored record may hold: beyond it enemy health leaves double precision.
    static constexpr int32_t MAX_CHAPTER = 1000;

    // Stored fields, in document order. Constructed values are what a document without the member reads;
    // Initialize sets a new player's values.
    int32_t currentLevel = 0;
    std::optional<std::string> resetVersion;
    double currentXp = 0.0;
    int32_t gems = 0;
    double gold = 0.0;
    double shards = 0.0;
    int32_t unSpentTalentPoints = 0;
    std::array<int32_t, TALENT_COUNT> talentPoints{};  // indexed by Talents
    int32_t currentStage = 0;
    int32_t currentChapter = 0;
    int32_t maxChapter = 0;
    int32_t lastChapterRepeatCount = 0;
    std::vector<Relic> relicList;  // in the order taken; duplicates allowed
    double currentHp = 0.0;        // -1.0: the next stage starts at full health
    bool isRewardedResurrectionUsed = false;
    float time = 0.0f;
    bool isCraftItemButtonPressed = false;
    int32_t stageBeaten = 0;
    bool isRated = false;
    bool isFirstOpen = false;
    int32_t lastRatePopUpShowed = 0;
    int32_t maxStageReached = 0;
    float installVersion = 0.0f;  // 0 in records made before the field existed
    int32_t unseenItemCount = 0;

    // Called after the currency changed, in subscription order. Not stored.
    static inline ChangeNotification OnGoldChanged;
    static inline ChangeNotification OnShardsChanged;
    static inline ChangeNotification OnGemsChanged;

    /// A new player's values: level 1, stage and chapters 1, full health, version 3.05, first open.
    void Initialize();

    /// Experience needed for the next level: 12 at every level.
    static double GetNextLevelXP(double currentLevel);
    /// Adds experience and levels up; ignored at the cap, and for negative or non-finite amounts.
    void GainXP(double xp);
    /// One level-up: heirlooms of the live item store level too, talent points are granted.
    void LevelUp();

    /// gold += amount, then OnGoldChanged. Not saved. Non-finite amounts are ignored.
    void GainGold(double amount);
    /// gems += amount (saturating), then OnGemsChanged, then the record is saved.
    void GainGems(int32_t amount);
    /// shards += amount, then OnShardsChanged. Not saved. Non-finite amounts are ignored.
    void GainShards(double amount);
    bool CheckGold(double amount) const { return amount <= gold; }
    bool CheckGems(int32_t amount) const { return gems >= amount; }
    /// Spends if affordable and notifies; false and unchanged otherwise. None of these save.
    bool TryBuyWithGold(double amount);
    bool TryBuyWithGems(int32_t amount);
    bool TryBuyWithShards(double amount);

  private:
    bool IsLive() const;
};
