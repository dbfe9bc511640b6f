#pragma once
// The talent rules: points earned per level, the cost of the next point, the value of each point, learning
// and reset. The rules are class-level (the stage scene reads them after the menu scene is gone); the
// instance carries the talents screen's selection. The screen itself is built elsewhere and subscribes to
// OnTalentsChanged to refresh.
#include <array>
#include <cstdint>

#include "core/change_notification.h"
#include "platform/behaviour.h"
#include "save/player_data.h"

/// Index into PlayerData::talentPoints.
enum class Talents : int32_t {
    CritChance = 0,
    CritDamage = 1,
    HeadshotDamage = 2,
    FlatHp = 3,
    Dodge = 4,
    StaminaRegen = 5,
    GoldFind = 6,
};
static_assert(static_cast<int>(Talents::GoldFind) + 1 == PlayerData::TALENT_COUNT,
              "every talent has a slot in PlayerData::talentPoints");

class TalentsManager : public platform::Behaviour {
  public:
    // Percent points per learned point, by talent.
    static constexpr double CRIT_CHANCE_PER_LEVEL = 0.5;
    static constexpr double CRIT_DAMAGE_PER_LEVEL = 2.5;
    static constexpr double HEADSHOT_DAMAGE_PER_LEVEL = 2.5;
    static constexpr double HP_PERCENTAGE_PER_LEVEL = 2.5;
    static constexpr double DODGE_CHANCE_PER_LEVEL = 0.5;
    static constexpr double STAMINAREGEN_PERCENTAGE_PER_LEVEL = 0.5;
    static constexpr double GOLDFIND_PERCENTAGE_PER_LEVEL = 0.8;

    static inline TalentsManager* instance = nullptr;
    /// Fired after a point is learned or the talents are reset (the screen refreshes itself and its summary).
    static inline ChangeNotification OnTalentsChanged;

    std::array<double, PlayerData::TALENT_COUNT> statPercentagesPerlevel{};  // filled by Awake
    int32_t activeTalentIndex = -1;  // the selected talent, -1 for none
    bool isReady = false;

    TalentsManager() = default;
    ~TalentsManager() override;
    TalentsManager(const TalentsManager&) = delete;
    TalentsManager& operator=(const TalentsManager&) = delete;
    /// Publishes the instance and fills the per-point table.
    void Awake() override;

    /// Points granted on reaching level `lvl`: floor(lvl^0.4) in single precision.
    static int GetTalentPointsEarned(int lvl);
    /// Every point earned from level 2 up to the live record's level (0 with no record loaded).
    static int GetTotalTalentPoints();
    /// Cost of the next point of `talent` for the live record; 0 for an unknown talent.
    static int GetCostOfTalent(int talent);
    /// Points × per-point value of talent `index` for the live record, in percent points; 0 if unknown.
    static double GetTalentValue(int index);
    static int GetTalentResetGemCost() { return 1; }
    /// Learns one point of `talent` if the unspent points cover its cost, then saves the progress record and
    /// recomputes the player's statistics. Returns false and changes nothing otherwise.
    static bool LearnTalent(int talent);
    /// Clears every talent and returns every point ever earned to the unspent pool; saves the record.
    static void ResetTalent();

    /// The selected talent's value at `level` points; 0 while none is selected.
    double GetActiveTalentValue(int level) const;
    /// Selects a talent (out-of-range indexes are ignored).
    void OnTalentPressed(int index);
    /// The learn button's state: a talent is selected and its next point is affordable.
    bool IsLearnEnabled() const;
    /// Learns a point of the selected talent when the learn button would be enabled.
    void OnLearnPressed();

  private:
    static double PerPoint(int index);
};
