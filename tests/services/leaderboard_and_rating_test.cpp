// The run's end as the leaderboard and the rating prompt see it, on the real game: scores kept across
// restarts, the board shown from a sign-in, the prompt's pacing and its answers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/url_opener.h"
#include "save/save_load_manager.h"
#include "scenarios/harness.h"
#include "services/analytics_service.h"
#include "services/leaderboard_manager.h"
#include "services/rate_manager.h"
#include "support/loopback_http_server.h"
#include "ui/game_over_manager.h"
#include "ui/leaderboard_overlay.h"

using namespace platform;

namespace {
// Looked up on each call, since a Boot in between brings up a new save manager that a kept
// reference would not follow.
PlayerData& Record() {
    return SaveLoadManager::instance->playerData;
}

// Ends a run that reached `stage` of `chapter`, through the stage loop's own end.
void EndRun(GameHarness& game, int chapter, int stage, bool won) {
    // The run is started first and the chapter and stage are set after it, just before the end, so
    // the score is worked out from these values. A failed ASSERT returns from this helper only.
    ASSERT_TRUE(game.StartRun());
    Record().currentChapter = chapter;
    GameManager::instance->stage = stage;
    GameManager::instance->GameComplete(won);
    game.Frame();
}

// The board as stored, read once the services of a (re)started game are up.
std::vector<int64_t> BoardScores(GameHarness& game) {
    std::vector<int64_t> scores;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The null
    // check below then turns a missing manager into an empty list.
    EXPECT_TRUE(game.RunUntil([] { return LeaderboardManager::instance != nullptr; }));
    auto* l = LeaderboardManager::instance;
    if (!l) return scores;
    for (const auto& row : l->services->Scores(l->LEADERBOARD_ID)) scores.push_back(row.score);
    return scores;
}

// The closure keeps its own copy of the settings, so the list passed in may be a temporary.
std::function<void(AppOptions&)> With(std::vector<std::string> settings) {
    return [settings](AppOptions& o) {
        o.serviceSettings.insert(o.serviceSettings.end(), settings.begin(), settings.end());
    };
}

int Count(const std::string& dir, const std::string& event) {
    std::ifstream in(dir + "/" + AnalyticsService::FILE_NAME);
    int n = 0;
    // The quotes around the name keep an event from matching a longer name that contains it. A
    // line adds at most one, and a file that cannot be opened gives 0.
    for (std::string line; std::getline(in, line);) n += line.find("\"" + event + "\"") != std::string::npos;
    return n;
}
}  // namespace

TEST(Leaderboard, RunScoresAreKeptBestFirstAcrossRestarts) {
    GameHarness game;
    struct Run {
        int chapter, stage;
        bool won;
        int64_t score;
    };
    // The scores are 100 for each chapter before the current one and 5 for each stage finished. A
    // loss at chapter 2, stage 7 gives 100 + 6 * 5 = 130, as stage 7 itself does not count; a loss
    // at chapter 3, stage 12 gives 200 + 11 * 5 = 255. The win at stage 20 counts all twenty
    // stages: 100.
    const Run runs[] = {{2, 7, false, 130}, {1, 20, true, 100}, {1, 1, false, 0}, {3, 12, false, 255}};
    int64_t best = -1;
    for (const Run& r : runs) {
        EndRun(game, r.chapter, r.stage, r.won);
        best = std::max(best, r.score);
        const auto scores = BoardScores(game);
        ASSERT_FALSE(scores.empty()) << r.score;
        EXPECT_EQ(scores.front(), best);
        // Restarting after every run means that the next round's best has to come from the stored
        // board, also when the new run scores less.
        game.Boot();
    }
    EXPECT_EQ(BoardScores(game), (std::vector<int64_t>{255, 130, 100, 0}));

    // Only the best ten stay.
    ASSERT_TRUE(game.RunUntil([] { return LeaderboardManager::instance->services->IsAuthenticated(); }));
    // Reported only once signed in. The twelve scores 1000 to 1011 join the four runs above;
    // keeping ten drops all four runs and the two lowest, 1000 and 1001.
    for (int i = 0; i < 12; ++i) LeaderboardManager::instance->ReportScoreToLeaderboard(1000 + i);
    game.Boot();
    const auto scores = BoardScores(game);
    ASSERT_EQ(scores.size(), LocalGameServices::MAX_ENTRIES);
    EXPECT_EQ(scores.front(), 1011);
    EXPECT_EQ(scores.back(), 1002);
}

TEST(Leaderboard, TheButtonShowsTheBoardOnlyAfterASuccessfulSignIn) {
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        bool shown;
    };
    const Case cases[] = {
        {"a well-formed identifier signs in", {}, true},
        {"a malformed identifier never signs in", {"leaderboardId=short"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(1280, 720, 1, With(c.settings));
        ASSERT_TRUE(game.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
        LeaderboardManager::instance->ShowLeaderboardUI();
        game->RunFor(0.5);
        ASSERT_NE(LeaderboardOverlay::instance, nullptr);
        EXPECT_EQ(LeaderboardOverlay::instance->IsShown(), c.shown);
        if (!c.shown) continue;
        EXPECT_TRUE(LeaderboardOverlay::instance->emptyText->gameObject->activeSelf()) << "no runs yet";
        // Relies on the close button being the first Button found under the overlay's root.
        game.TapOn(LeaderboardOverlay::instance->root->GetComponentInChildren<Button>());
        EXPECT_FALSE(LeaderboardOverlay::instance->IsShown()) << "the close button";
    }
}

TEST(Leaderboard, ScoresArePostedToTheSubmitAddressWhenOneIsSet) {
    LoopbackHttpServer server(LoopbackHttpServer::Answer(204, ""));
    GameHarness game(1280, 720, 1, With({"leaderboardSubmitUrl=" + server.Url("/scores")}));
    EndRun(game, 2, 7, false);
    // The post travels over a real socket, so the wait goes by the wall clock, up to 5 s, while
    // frames keep the game running.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Requests().empty() && std::chrono::steady_clock::now() < end) {
        game.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests().front();
    EXPECT_TRUE(request.starts_with("POST /scores")) << request;
    EXPECT_NE(request.find("\"score\":130"), std::string::npos) << request;
    EXPECT_EQ(BoardScores(game), std::vector<int64_t>{130}) << "the local table keeps it too";
}

TEST(RatePrompt, ComesBackEveryIntervalOfBeatenStagesUntilAFiveStarAnswer) {
    GameHarness game;
    url_opener::Reset();
    struct Step {
        int beaten;        // stageBeaten at the run's end
        int stars;         // the answer (0: closed without one)
        bool shown;        // the prompt appears
        bool storeOpened;  // the store page opens
    };
    // The prompt is due once 5 or more stages have been beaten since it was last due: 4 - 0 is too
    // few, 5 - 0 is enough, 9 - 5 is too few, 10 - 5 and 15 - 10 are enough.
    const Step steps[] = {
        {4, 0, false, false},   // a gap of 4 shows nothing
        {5, 4, true, false},    // at 5 it shows; four stars open nothing
        {9, 0, false, false},   // the gap restarts from 5
        {10, 0, true, false},   // closed without rating
        {15, 5, true, true},    // five stars open the store page
        {40, 0, false, false},  // never again, though the gap still restarts
    };
    int lastShown = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("stageBeaten " + std::to_string(s.beaten));
        ASSERT_TRUE(game.StartRun());
        Record().stageBeaten = s.beaten;
        GameManager::instance->GameComplete(false);
        // The prompt asks over the results once they have arrived.
        ASSERT_TRUE(game.RunUntil([] { return GameOverManager::instance->resultsArrived; }, 10));
        game.Frame();
        RateManager* rate = RateManager::instance;
        ASSERT_EQ(rate->IsShown(), s.shown);
        // The expected record moves whenever the gap is reached, whether or not the prompt
        // appears: at 40 it stays hidden because the game is already rated, yet the record goes
        // from 15 to 40.
        if (s.beaten - lastShown >= 5) lastShown = s.beaten;
        EXPECT_EQ(Record().lastRatePopUpShowed, lastShown);
        if (s.shown) {
            EXPECT_FALSE(rate->rateButton->interactable) << "no star chosen yet";
            if (s.stars > 0) {
                game.TapOn(rate->stars[static_cast<size_t>(s.stars - 1)]);
                EXPECT_EQ(rate->rateCount, s.stars);
                EXPECT_TRUE(rate->rateButton->interactable);
                game.TapOn(rate->rateButton);
            } else {
                rate->Close();
            }
            EXPECT_FALSE(rate->IsShown());
        }
        // The last opened address is not cleared between the steps, so it stays set after the
        // five-star answer. isRated covers the step at 40, which opens nothing itself.
        EXPECT_EQ(!url_opener::LastOpened().empty(), s.storeOpened || Record().isRated);
        // Back to the menu through a restart, which also proves what was saved.
        game.Boot();
        ASSERT_TRUE(game.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
        EXPECT_EQ(Record().lastRatePopUpShowed, lastShown);
    }
    EXPECT_TRUE(Record().isRated);
    EXPECT_EQ(url_opener::LastOpened(), "https://play.google.com/store/apps/details?id=com.quiver.archery");
    // One for each time it appeared: at 5, 10 and 15.
    EXPECT_EQ(Count(game.dir.string(), "c_show_rate_us"), 3);
}

TEST(RatePrompt, StarsPaintFromTheLeftAndTheBlinkStopsOnAChoice) {
    GameHarness game;
    ASSERT_TRUE(game.RunUntil(
        [] { return RateManager::instance && UIManager::instance && UIManager::instance->isReady; }));
    RateManager* rate = RateManager::instance;
    rate->Show();
    EXPECT_TRUE(rate->blinkTween.IsActive());
    game->RunFor(0.5);
    // Compared with the first star and not with a fixed colour, as the colour at this moment
    // depends on how far the blink has come.
    for (size_t i = 1; i < rate->stars.size(); ++i)
        EXPECT_EQ(rate->stars[i]->color, rate->stars[0]->color) << "all five blink together";
    // Going from 3 to 0 shows that painted stars are cleared again, and 5 then fills them all. The
    // first call ends the blink and the later ones must not revive it.
    for (int count : {3, 0, 5}) {
        rate->SetStars(count);
        EXPECT_FALSE(rate->blinkTween.IsActive());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rate->stars[static_cast<size_t>(i)]->color, i < count ? Color::White() : Color::Black())
                << count << " stars, star " << i;
    }
}

TEST(RatePrompt, WithoutAStoreHostTheAnswerOnlyWarns) {
    GameHarness game(1280, 720, 1, With({"storeHost="}));
    url_opener::Reset();
    ASSERT_TRUE(game.RunUntil(
        [] { return RateManager::instance && UIManager::instance && UIManager::instance->isReady; }));
    log::ResetCounts();
    RateManager::instance->Show();
    RateManager::instance->SetStars(5);
    RateManager::instance->Rate();
    EXPECT_EQ(log::LastMessage(), "Unable to open URL, invalid OS");
    EXPECT_TRUE(url_opener::LastOpened().empty());
    // No page was opened, so the answer does not count as a rating, although the prompt still
    // closes.
    EXPECT_FALSE(Record().isRated);
    EXPECT_FALSE(RateManager::instance->IsShown());
}

// A row says what its score stands for: the chapter and the stage reached; a chapter won and a fall at the
// next chapter's first stage score alike and read as the won chapter's 20th stage.
TEST(Leaderboard, ARowSaysTheChapterAndStageItsScoreStandsFor) {
    GameHarness game;
    ASSERT_TRUE(game.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
    // 135 is one full chapter of 100 and 35 / 5 = 7 stages into the next. An exact multiple of 100
    // belongs to the chapter it completes, so 100 reads as chapter 1, stage 20 and not as chapter
    // 2, stage 0. A score of 0 completes nothing and reads as chapter 1, stage 0.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "Chapter 1 · Stage 0"},    {30, "Chapter 1 · Stage 6"},  {95, "Chapter 1 · Stage 19"},
        {100, "Chapter 1 · Stage 20"}, {135, "Chapter 2 · Stage 7"}, {400, "Chapter 4 · Stage 20"},
    };
    for (const auto& [score, text] : cases) EXPECT_EQ(LeaderboardOverlay::ReachedText(score), text) << score;
    LeaderboardManager::instance->ReportScoreToLeaderboard(135);
    LeaderboardManager::instance->ShowLeaderboardUI();
    game->RunFor(0.2);
    EXPECT_EQ(LeaderboardOverlay::instance->rankTexts[0]->text, "1.");
    EXPECT_EQ(LeaderboardOverlay::instance->reachedTexts[0]->text, "Chapter 2 · Stage 7");
}

// A full board of ten runs shows every row above the close button, inside the screen; a short board hides
// the rows it has no runs for and its panel shrinks to them.
TEST(Leaderboard, AFullBoardFitsAboveItsCloseButtonAndAShortOneShowsOnlyItsRuns) {
    // A small 4:3 screen and a wide 21:9 one, so the layout is tried at both shapes.
    for (auto [w, h] : {std::pair{800, 600}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        GameHarness game(w, h);
        ASSERT_TRUE(game.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
        for (int score : {255, 130}) LeaderboardManager::instance->ReportScoreToLeaderboard(score);
        LeaderboardManager::instance->ShowLeaderboardUI();
        game->RunFor(0.2);
        LeaderboardOverlay* board = LeaderboardOverlay::instance;
        ASSERT_NE(board, nullptr);
        const float shortHeight = board->panel->sizeDelta.y;
        // The two runs fill rows 0 and 1, so row 4 has nothing to show.
        EXPECT_FALSE(board->rowBacks[4]->activeSelf()) << "no stripe for a row without a run";
        board->Hide();

        // Ten more scores on top of the two make twelve, more than the board keeps, so every row
        // has a run.
        for (int score = 0; score < 10; ++score)
            LeaderboardManager::instance->ReportScoreToLeaderboard(score * 10);
        LeaderboardManager::instance->ShowLeaderboardUI();
        game->RunFor(0.2);
        auto rectOf = [](platform::Component* c) {
            return c->gameObject->GetComponent<platform::RectTransform>()->WorldRect();
        };
        const platform::Rect last = rectOf(board->scoreTexts[LeaderboardOverlay::ROWS - 1]);
        const platform::Rect close = rectOf(board->root->GetComponentInChildren<platform::Button>());
        const platform::Rect panel = board->panel->WorldRect();
        EXPECT_FALSE(board->scoreTexts[LeaderboardOverlay::ROWS - 1]->text.empty());
        // y grows upwards, so the row's lower edge is compared with the button's upper edge, its y
        // plus its height.
        EXPECT_GT(last.y, close.y + close.height) << "the tenth row stands above the close button";
        EXPECT_GT(board->panel->sizeDelta.y, shortHeight);
        EXPECT_GE(panel.y, 0);
        EXPECT_LE(panel.y + panel.height, platform::Canvas::Size().y);
    }
}
