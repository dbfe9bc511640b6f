#pragma once
// Signs the player in to the game services once, reports each run's score to the one leaderboard and
// shows it on request.
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/game_services.h"

class LeaderboardManager : public platform::Behaviour {
  public:
    static inline LeaderboardManager* instance = nullptr;

    /// The automatic sign-in has been tried by this object.
    bool isAutoLoginTried = false;
    /// The leaderboard's identifier (a setting).
    std::string LEADERBOARD_ID;
    /// The platform; made from the service settings before the first frame when not set.
    std::unique_ptr<platform::GameServices> services;

    /// Signs in (prompting allowed); on success with `isShowingLeaderboard`, shows the leaderboard.
    void SignIn(bool isShowingLeaderboard);
    /// Reports `score` when signed in; a score of a signed-out run is lost.
    void ReportScoreToLeaderboard(int score);
    /// Shows the leaderboard, signing in first when signed out.
    void ShowLeaderboardUI();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
