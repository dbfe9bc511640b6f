/*
 * Grants talent points by level and spends them on talents, working on the progress record held by
 * SaveLoadManager::instance. The static rules look the record up on each call and need no
 * TalentsManager object. A change to the record is followed by recomputed statistics, a
 * notification and a save.
 */
#include "progression/talents_manager.h"

#include <cmath>

#include "items/inventory_manager.h"
#include "platform/log.h"
#include "save/save_load_manager.h"

namespace {
// In the order of the Talents values, because PerPoint indexes it by talent; swapped entries would
// compile and apply the wrong rate.
constexpr std::array<double, PlayerData::TALENT_COUNT> PER_POINT{
    TalentsManager::CRIT_CHANCE_PER_LEVEL,        TalentsManager::CRIT_DAMAGE_PER_LEVEL,
    TalentsManager::HEADSHOT_DAMAGE_PER_LEVEL,    TalentsManager::HP_PERCENTAGE_PER_LEVEL,
    TalentsManager::DODGE_CHANCE_PER_LEVEL,       TalentsManager::STAMINAREGEN_PERCENTAGE_PER_LEVEL,
    TalentsManager::GOLDFIND_PERCENTAGE_PER_LEVEL};

bool ValidTalent(int index) {
    return index >= 0 && index < PlayerData::TALENT_COUNT;
}

// The shared step curve of grants and costs: floor(n^0.4) in single precision.
int Curve(int n) {
    // The cast truncates, so results rise in steps: 5 gives 1 (1.90) and 6 gives 2 (2.05).
    return static_cast<int>(std::pow(static_cast<float>(n), 0.4f));
}

PlayerData* LiveRecord() {
    return SaveLoadManager::instance != nullptr ? &SaveLoadManager::instance->playerData : nullptr;
}
}  // namespace

TalentsManager::~TalentsManager() {
    // A newer object may have taken over the pointer in its Awake, and that one must stay
    // published.
    if (instance == this) instance = nullptr;
}

void TalentsManager::Awake() {
    instance = this;
    statPercentagesPerlevel = PER_POINT;
    isReady = true;
}

double TalentsManager::PerPoint(int index) {
    return ValidTalent(index) ? PER_POINT[static_cast<size_t>(index)] : 0.0;
}

int TalentsManager::GetTalentPointsEarned(int lvl) {
    return Curve(lvl);
}

int TalentsManager::GetTotalTalentPoints() {
    const PlayerData* record = LiveRecord();
    if (record == nullptr) return 0;
    int total = 0;
    // Level 1 grants nothing. At level 6 the sum is 1 + 1 + 1 + 1 + 2 = 6.
    for (int level = 2; level <= record->currentLevel; ++level) total += GetTalentPointsEarned(level);
    return total;
}

int TalentsManager::GetCostOfTalent(int talent) {
    const PlayerData* record = LiveRecord();
    if (record == nullptr || !ValidTalent(talent)) return 0;
    // Priced by the point about to be bought: with 5 held, the sixth costs 2.
    return Curve(record->talentPoints[static_cast<size_t>(talent)] + 1);
}

double TalentsManager::GetTalentValue(int index) {
    const PlayerData* record = LiveRecord();
    if (record == nullptr || !ValidTalent(index)) return 0.0;
    return record->talentPoints[static_cast<size_t>(index)] * PerPoint(index);
}

bool TalentsManager::LearnTalent(int talent) {
    PlayerData* record = LiveRecord();
    if (record == nullptr || !ValidTalent(talent)) return false;
    // Taken before the count rises, since the cost depends on the points held.
    const int cost = GetCostOfTalent(talent);
    if (record->unSpentTalentPoints < cost) return false;
    record->unSpentTalentPoints -= cost;
    record->talentPoints[static_cast<size_t>(talent)] += 1;
    SaveLoadManager::instance->SavePlayerData();
    // Recomputed before the notification, so subscribers find the new statistics.
    InventoryManager::CalculateEquippedStats(nullptr, true);
    OnTalentsChanged.Notify();
    return true;
}

void TalentsManager::ResetTalent() {
    PlayerData* record = LiveRecord();
    if (record == nullptr) {
        platform::log::Error("Talent reset asked for with no progress record loaded");
        return;
    }
    record->talentPoints = {};
    // The refund is derived from the level, not from what was paid.
    record->unSpentTalentPoints = GetTotalTalentPoints();
    InventoryManager::CalculateEquippedStats(nullptr, true);
    OnTalentsChanged.Notify();
    SaveLoadManager::instance->SavePlayerData();
}

double TalentsManager::GetActiveTalentValue(int level) const {
    return level * PerPoint(activeTalentIndex);
}

void TalentsManager::OnTalentPressed(int index) {
    if (ValidTalent(index)) activeTalentIndex = index;
}

bool TalentsManager::IsLearnEnabled() const {
    const PlayerData* record = LiveRecord();
    // The index check matters: GetCostOfTalent returns 0 for -1, which would pass as affordable.
    return record != nullptr && ValidTalent(activeTalentIndex) &&
           record->unSpentTalentPoints >= GetCostOfTalent(activeTalentIndex);
}

void TalentsManager::OnLearnPressed() {
    if (IsLearnEnabled()) LearnTalent(activeTalentIndex);
}
