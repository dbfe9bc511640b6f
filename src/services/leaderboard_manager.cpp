/*
 * Routes leaderboard requests through the sign-in state. Start prepares the services and tries one
 * sign-in without opening the leaderboard; ShowLeaderboardUI opens it directly when signed in, or
 * else leaves that to SignIn's callback.
 */
#include "services/leaderboard_manager.h"

#include "platform/prefs.h"

using namespace platform;

void LeaderboardManager::Awake() {
    instance = this;
}

void LeaderboardManager::Start() {
    if (!services)
        services = std::make_unique<LocalGameServices>(ServiceSettings::Current(), PrefsStore::Default());
    services->Activate();
    if (!isAutoLoginTried) {
        isAutoLoginTried = true;
        SignIn(false);
    }
}

void LeaderboardManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LeaderboardManager::SignIn(bool isShowingLeaderboard) {
    // The flag is captured by value because the answer may come after this call returns.
    services->Authenticate([this, isShowingLeaderboard](bool success) {
        if (success && isShowingLeaderboard) services->ShowLeaderboardUI(LEADERBOARD_ID);
    });
}

void LeaderboardManager::ReportScoreToLeaderboard(int score) {
    if (!services || !services->IsAuthenticated()) return;
    services->ReportScore(score, LEADERBOARD_ID, {});
}

void LeaderboardManager::ShowLeaderboardUI() {
    if (!services) return;
    if (services->IsAuthenticated())
        services->ShowLeaderboardUI(LEADERBOARD_ID);
    else
        SignIn(true);
}
