/*
 * Keeps a table of best scores as JSON text in the preference store and, when a submit address is
 * set, also posts each accepted report over HTTP. Activate has to come before Authenticate, and a
 * report is accepted only once the posted sign-in step has run and only for the configured
 * identifier. A report reads the stored rows, sets unreadable text aside, inserts the new row and
 * writes the whole table back. That write alone decides the outcome handed to the caller; the HTTP
 * answer goes no further than the log.
 */
#include "platform/game_services.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/time.h"

namespace platform {
namespace {
bool IsValidLeaderboardId(const std::string& id) {
    // The length test also turns away an empty string, which all_of alone would accept.
    return id.size() == LocalGameServices::LEADERBOARD_ID_LENGTH &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
}
}  // namespace

// A malformed identifier is stored as an empty validId, which makes each Authenticate answer
// false.
LocalGameServices::LocalGameServices(const ServiceSettings& settings, PrefsStore& store)
    : submitUrl(settings.leaderboardSubmitUrl),
      validId(IsValidLeaderboardId(settings.leaderboardId) ? settings.leaderboardId : std::string()),
      store(store) {
    // No identifier at all is the ordinary offline game; a wrong one is a broken setting.
    if (settings.leaderboardId.empty())
        log::Info("Game services: no leaderboard identifier is set; scores stay in the local table");
    else if (validId.empty())
        log::Error("Game services: the leaderboard identifier setting is malformed");
    if (!submitUrl.empty()) http = std::make_unique<HttpClient>();
}

void LocalGameServices::Later(std::function<void()> fn) {
    main_thread::Post(alive, std::move(fn));
}

void LocalGameServices::Authenticate(std::function<void(bool success)> done) {
    // The outcome is fixed at the time of the call: an Activate that comes later does not change
    // an answer already queued.
    const bool ok = activated && !validId.empty();
    Later([this, ok, done = std::move(done)] {
        // The flag goes from false to true and not back, and it is set before `done` runs, so
        // `done` can already report a score.
        authenticated = authenticated || ok;
        if (done) done(ok);
    });
}

void LocalGameServices::Insert(std::vector<LeaderboardEntry>& rows, LeaderboardEntry entry) {
    rows.push_back(entry);
    // In a full table whose lowest score is 50, a new 50 with a later date sorts eleventh and is
    // cut below.
    std::stable_sort(rows.begin(), rows.end(), [](const LeaderboardEntry& a, const LeaderboardEntry& b) {
        return a.score != b.score ? a.score > b.score : a.date < b.date;
    });
    if (rows.size() > MAX_ENTRIES) rows.resize(MAX_ENTRIES);
}

std::vector<LeaderboardEntry> LocalGameServices::Scores(const std::string& id) const {
    std::vector<LeaderboardEntry> rows;
    auto text = store.GetString(StoreKey(id));
    if (!text) return rows;
    // The last argument turns exceptions off; text that does not parse gives a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        log::Error("Stored leaderboard is damaged; it starts again empty");
        return rows;
    }
    for (const auto& row : doc) {
        // A row without a whole-number score is skipped and the others still count. A missing date
        // becomes 0, which puts the row ahead of dated rows with the same score.
        if (!row.is_object() || !row.contains("score") || !row["score"].is_number_integer()) continue;
        const int64_t date =
            row.contains("date") && row["date"].is_number_integer() ? row["date"].get<int64_t>() : 0;
        // Going through Insert means the result is sorted and limited whatever order the text
        // holds.
        Insert(rows, {row["score"].get<int64_t>(), date});
    }
    return rows;
}

void LocalGameServices::KeepDamagedTable(const std::string& id) {
    // A table that does not read is about to be replaced: its text is kept beside it first.
    const std::string key = StoreKey(id);
    auto text = store.GetString(key);
    if (!text) return;
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // The same test as in Scores, so a backup is made for exactly the text that Scores reads as
    // damaged.
    if (!doc.is_discarded() && doc.is_array()) return;
    for (int n = 1; n <= MAX_BACKUPS; ++n) {
        const std::string backup = key + ".corrupt-" + std::to_string(n);
        const auto existing = store.GetString(backup);
        // Only a slot holding different text is passed over. Finding the same text counts as
        // already kept, so repeating the call does not use up another number.
        if (existing && *existing != *text) continue;
        if (existing || store.SetString(backup, *text))
            log::Warning("Stored leaderboard text is kept under \"{}\"", backup);
        return;
    }
}

void LocalGameServices::ReportScore(int64_t score, const std::string& id, std::function<void(bool)> done) {
    if (!authenticated || id != validId) {
        Later([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    const LeaderboardEntry entry{score, Time::WallClockSeconds()};
    std::vector<LeaderboardEntry> rows = Scores(id);
    // Has to run before the SetString below, which overwrites the damaged text.
    KeepDamagedTable(id);
    Insert(rows, entry);
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& r : rows) doc.push_back({{"score", r.score}, {"date", r.date}});
    const bool stored = store.SetString(StoreKey(id), doc.dump());
    if (http) {
        HttpRequest request;
        request.method = "POST";
        request.url = submitUrl;
        request.body = nlohmann::json{{"leaderboard", id}, {"score", score}, {"date", entry.date}}.dump();
        // The callback captures nothing of this object, so it does not depend on the object's
        // lifetime.
        http->Send(std::move(request), [](const HttpResponse& r) {
            // Integer division keeps the status class: 204 gives 2 and passes, 404 gives 4 and is
            // logged.
            if (!r.completed || r.status / 100 != 2)
                log::Warning("Leaderboard submit failed ({}); the score stays in the local table",
                             r.completed ? "status " + std::to_string(r.status) : r.error);
        });
    }
    Later([done = std::move(done), stored] {
        if (done) done(stored);
    });
}

void LocalGameServices::ShowLeaderboardUI(const std::string& id) {
    if (!authenticated) return;
    if (onShowLeaderboard) onShowLeaderboard(id);
}

}  // namespace platform
