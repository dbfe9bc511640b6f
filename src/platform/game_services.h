#pragma once
// The game services platform: sign-in, score reports and the leaderboard's display. `LocalGameServices`
// keeps each leaderboard in the preference store (the best scores with their dates), and when a submit
// address is set also posts each reported score there over HTTP. Answers arrive on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "platform/prefs.h"
#include "platform/service_settings.h"

namespace platform {

/// One row of a leaderboard.
struct LeaderboardEntry {
    int64_t score = 0;
    int64_t date = 0;  // seconds since the epoch, UTC
};

class GameServices {
  public:
    virtual ~GameServices() = default;
    /// Displays leaderboard `id`; set by whoever draws it.
    std::function<void(const std::string& id)> onShowLeaderboard;

    /// Makes the platform ready for sign-in.
    virtual void Activate() = 0;
    /// Signs the player in (prompting allowed); `done` gets the outcome on the main thread.
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    /// Reports `score` to leaderboard `id`; `done` gets whether it was accepted. Refused while signed out.
    virtual void ReportScore(int64_t score, const std::string& id, std::function<void(bool)> done) = 0;
    /// Shows leaderboard `id` (through onShowLeaderboard); nothing while signed out.
    virtual void ShowLeaderboardUI(const std::string& id) = 0;
    /// The rows of leaderboard `id`, best first.
    virtual std::vector<LeaderboardEntry> Scores(const std::string& id) const = 0;
};

class LocalGameServices : public GameServices {
  public:
    static constexpr size_t MAX_ENTRIES = 10;
    static constexpr size_t LEADERBOARD_ID_LENGTH = 18;

    LocalGameServices(const ServiceSettings& settings, PrefsStore& store);

    void Activate() override { activated = true; }
    /// Succeeds once activated with a well-formed leaderboard identifier setting (18 letters and digits).
    void Authenticate(std::function<void(bool success)> done) override;
    bool IsAuthenticated() const override { return authenticated; }
    void ReportScore(int64_t score, const std::string& id, std::function<void(bool)> done) override;
    void ShowLeaderboardUI(const std::string& id) override;
    std::vector<LeaderboardEntry> Scores(const std::string& id) const override;

    /// Adds a row to `rows`, keeping the best MAX_ENTRIES (higher score first, the earlier of equal scores
    /// first).
    static void Insert(std::vector<LeaderboardEntry>& rows, LeaderboardEntry entry);
    /// The preference key of leaderboard `id`.
    static std::string StoreKey(const std::string& id) { return "leaderboard." + id; }
    static constexpr int MAX_BACKUPS = 1000;
    /// Keeps a stored table that does not read under "<key>.corrupt-<n>" before it is replaced.
    void KeepDamagedTable(const std::string& id);
    /// Scores posted and not yet answered by the submit address.
    size_t SubmitsInFlight() const { return http ? http->InFlight() : 0; }

  private:
    void Later(std::function<void()> fn);
    std::string submitUrl;
    std::string validId;
    PrefsStore& store;
    bool activated = false;
    bool authenticated = false;
    std::unique_ptr<HttpClient> http;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace platform
