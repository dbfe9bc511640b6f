#pragma once
// Watches a career's runs from outside, as a designer's notebook: when a run starts it notes the
// player's level, gear and purse; during it, the highest stage and which enemy kind hurt the player; when
// it ends, the outcome and what the results granted. It reads the game and never changes it.
#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/enemy_type.h"

class Item;

struct RunRecord {
    int chapter = 0;
    int stageReached = 0;
    bool won = false;
    /// The enemy kind that dealt the last blow ("" for a won run, or one lost without a wound).
    std::string causeOfDeath;
    /// Unscaled seconds from the first stage's start to the end of the run.
    double time = 0;
    double gold = 0, experience = 0, shards = 0;
    /// The item the results granted, or none.
    std::optional<std::string> itemRarity, itemType;
    int itemLevel = 0;
    std::vector<std::string> relicsTaken;
    int playerLevel = 0;
    /// The mean level of the equipped items at the start (0 with nothing equipped).
    double gearLevel = 0;
    /// Health lost to each enemy kind, indexed by EnemyType.
    std::array<double, static_cast<size_t>(EnemyType::count)> damageTaken{};
};

class RunObserver {
  public:
    /// Looks at the frame just run; call once after each frame.
    void Step();
    /// The record of the run that ended most recently, taken out (once per run).
    std::optional<RunRecord> TakeFinished();
    bool InRun() const { return inRun; }

  private:
    void Begin();
    void Finish();

    bool inRun = false;
    bool outcomeKnown = false;
    RunRecord current;
    std::optional<RunRecord> finished;
    double startTime = 0, lastHp = -1;
    double goldBefore = 0, xpBefore = 0, shardsBefore = 0;
    std::unordered_set<const Item*> itemsBefore;
};
