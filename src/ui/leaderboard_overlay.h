#pragma once
// The leaderboard's picture: the player's best scores with their rank, the chapter and stage each stands
// for and its date, on a solid panel over a dimmed screen, with a close button.
#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_services.h"
#include "platform/ui.h"

class LeaderboardOverlay : public platform::Behaviour {
  public:
    static constexpr size_t ROWS = platform::LocalGameServices::MAX_ENTRIES;
    static inline LeaderboardOverlay* instance = nullptr;

    platform::GameObject* root = nullptr;
    std::array<platform::Text*, ROWS> rankTexts{};
    std::array<platform::Text*, ROWS> scoreTexts{};
    std::array<platform::Text*, ROWS> dateTexts{};
    std::array<platform::Text*, ROWS> reachedTexts{};
    platform::Text* emptyText = nullptr;
    platform::RectTransform* panel = nullptr;
    /// The stripe behind each even row (null for odd rows), hidden with its row.
    std::array<platform::GameObject*, ROWS> rowBacks{};

    /// Fills the rows with `rows` (best first), hides the rows beyond them, fits the panel's height to what
    /// it shows and shows the overlay.
    void Show(const std::vector<platform::LeaderboardEntry>& rows);
    void Hide();
    bool IsShown() const;
    /// A date as the rows show it: YYYY-MM-DD, UTC.
    static std::string DateText(int64_t epochSeconds);
    /// What a run's score stands for, "Chapter 2 · Stage 7": the score is 100 per chapter beyond the first
    /// plus 5 per stage reached, so a chapter won reads as its 20th stage.
    static std::string ReachedText(int64_t score);

  protected:
    void Awake() override;
    void OnDestroy() override;
};

/// Builds the overlay (hidden) in its own canvas of `scene`.
LeaderboardOverlay* BuildLeaderboardOverlay(platform::Scene& scene);
