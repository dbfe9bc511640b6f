/*
 * Builds and runs a full-screen board of past runs, each row with its rank, score, the chapter and
 * stage reached, and the date. BuildLeaderboardOverlay creates the widgets once, hands them to the
 * overlay component and leaves the root hidden. Show then writes the given entries into those
 * fixed rows, fits the panel's height to them and makes the root visible, and Hide only switches
 * it off. Builder and Show share the layout constants, so row positions and panel height have to
 * change together.
 */
#include "ui/leaderboard_overlay.h"

#include <algorithm>

#include "core/language_manager.h"
#include "core/palette.h"
#include "platform/time.h"
#include "presentation/ui_factory.h"

using namespace platform;

namespace {
constexpr int SORTING_ORDER = 1500;
// Both the spacing of the rows and their share of the panel's height, so rows touch without a gap.
constexpr float ROW_HEIGHT = 56;
// Canvas units from the panel's top to the first row, and from the last row to the panel's foot (the close
// button stands 160 high there, with a gap above it): a full board of ten rows fits a 1080-unit screen.
constexpr float ROWS_TOP = 250, BELOW_ROWS = 200;
// The fewest rows the panel makes room for: an empty board says so in that room.
constexpr size_t MIN_ROWS = 3;
}  // namespace

void LeaderboardOverlay::Awake() {
    instance = this;
}

void LeaderboardOverlay::OnDestroy() {
    // Clears the pointer only if it is still this overlay's, so destroying an old one does not
    // unregister a newer one that has taken its place.
    if (instance == this) instance = nullptr;
}

std::string LeaderboardOverlay::DateText(int64_t epochSeconds) {
    // The day is the UTC one, so it can differ from the player's local date near midnight.
    return Time::UtcText(epochSeconds, "%Y-%m-%d");
}

std::string LeaderboardOverlay::ReachedText(int64_t score) {
    using L = LanguageManager;
    // Below zero, division and remainder would give a negative stage, so such a score reads as
    // zero: chapter 1, stage 0.
    if (score < 0) score = 0;
    // A chapter is worth 100 points and a stage 5. A score of 235 gives 235 / 100 + 1 = chapter 3
    // and 35 / 5 = stage 7.
    int64_t chapter = score / 100 + 1, stage = score % 100 / 5;
    // So 200, first read as chapter 3, stage 0, becomes chapter 2, stage 20. Chapter 1 has none
    // before it and keeps its stage 0.
    if (stage == 0 && chapter > 1) {  // a won chapter and a fall at the next one's first stage score alike
        --chapter;
        stage = 20;
    }
    return L::Format(L::Localize("chapter"), {std::to_string(chapter)}) + " · " +
           L::Format(L::Localize("stage"), {std::to_string(stage)});
}

// Entries are ranked by their position in `rows`; nothing is sorted here, so the caller passes
// them best first. Entries beyond ROWS are ignored, and unused rows are blanked so that nothing
// stays from an earlier showing.
void LeaderboardOverlay::Show(const std::vector<LeaderboardEntry>& rows) {
    for (size_t i = 0; i < ROWS; ++i) {
        const bool filled = i < rows.size();
        rankTexts[i]->text = filled ? std::to_string(i + 1) + "." : "";
        scoreTexts[i]->text =
            filled ? LanguageManager::NumberToString(static_cast<double>(rows[i].score), 0) : "";
        dateTexts[i]->text = filled ? DateText(rows[i].date) : "";
        reachedTexts[i]->text = filled ? ReachedText(rows[i].score) : "";
        // Only every second row has a backing, hence the check.
        if (rowBacks[i]) rowBacks[i]->SetActive(filled);
    }
    emptyText->gameObject->SetActive(rows.empty());
    // Clamped from both sides: no entries still give room for 3 rows, 7 give 7, and more than ROWS
    // give ROWS.
    const size_t shown = std::max(MIN_ROWS, std::min(rows.size(), ROWS));
    // Seven rows make 250 + 56 * 7 + 200 = 842 units. This replaces the height the panel was built
    // with.
    if (panel) panel->sizeDelta.y = ROWS_TOP + ROW_HEIGHT * static_cast<float>(shown) + BELOW_ROWS;
    root->SetActive(true);
}

void LeaderboardOverlay::Hide() {
    root->SetActive(false);
}

bool LeaderboardOverlay::IsShown() const {
    // False as well while the root has not been assigned yet.
    return root && root->activeSelf();
}

LeaderboardOverlay* BuildLeaderboardOverlay(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "LeaderboardCanvas", SORTING_ORDER);
    GameObject* root = ui::CreateStretched(&canvas->transform, "Leaderboard");
    root->AddComponent<Image>()->color = Color(palette::INK.r, palette::INK.g, palette::INK.b, 0.8f);
    Image* panel = ui::CreatePanel(&root->transform, "Panel", {{0.5f, 0.5f}, {0, 0}, {1100, 960}},
                                   palette::SOLID_PANEL, 36);
    panel->outlineWidth = 4;
    panel->outlineColor = palette::ACCENT_DARK;
    Text* title = ui::CreateLabel(&panel->transform(), "Title", "", {{0.5f, 1}, {0, -46}, {800, 90}}, 64,
                                  palette::ACCENT);
    title->bold = true;
    ui::SetKey(title, "leaderboard", true);
    Text* yours = ui::CreateLabel(&panel->transform(), "Subtitle", "", {{0.5f, 1}, {0, -142}, {800, 44}}, 30,
                                  palette::PAPER);
    ui::SetKey(yours, "leaderboardYourRuns");
    Text* scoreHeader =
        ui::CreateLabel(&panel->transform(), "ScoreHeader", "", {{0.5f, 1}, {-200, -200}, {240, 44}}, 30,
                        palette::PAPER.WithAlpha(0.6f), TextAlign::Right);
    ui::SetKey(scoreHeader, "score", true);
    Text* reachedHeader =
        ui::CreateLabel(&panel->transform(), "ReachedHeader", "", {{0.5f, 1}, {110, -200}, {340, 44}}, 30,
                        palette::PAPER.WithAlpha(0.6f), TextAlign::Left);
    ui::SetKey(reachedHeader, "leaderboardReached", true);

    LeaderboardOverlay* overlay = root->AddComponent<LeaderboardOverlay>();
    overlay->root = root;
    overlay->panel = panel->GetComponent<RectTransform>();
    for (size_t i = 0; i < LeaderboardOverlay::ROWS; ++i) {
        // Row i hangs 56 units below the one before it: -250, -306, -362 and so on, measured from
        // the panel's top.
        const float y = -ROWS_TOP - ROW_HEIGHT * static_cast<float>(i);
        if (i % 2 == 0) {
            Image* back = ui::CreatePanel(&panel->transform(), "RowBack",
                                          {{0.5f, 1}, {0, y}, {1000, ROW_HEIGHT}}, Color(1, 1, 1, 0.06f), 10);
            back->raycastTarget = false;
            overlay->rowBacks[i] = back->gameObject;
        }
        overlay->rankTexts[i] =
            ui::CreateLabel(&panel->transform(), "Rank", "", {{0.5f, 1}, {-420, y}, {120, 52}}, 38,
                            palette::ACCENT, TextAlign::Left);
        overlay->scoreTexts[i] =
            ui::CreateLabel(&panel->transform(), "Score", "", {{0.5f, 1}, {-200, y}, {240, 52}}, 40,
                            palette::PAPER, TextAlign::Right);
        overlay->reachedTexts[i] =
            ui::CreateLabel(&panel->transform(), "Reached", "", {{0.5f, 1}, {110, y}, {340, 52}}, 32,
                            palette::PAPER, TextAlign::Left);
        // The chapter and stage text varies in length with the language, so it shrinks to stay on
        // one line and clear of the date column.
        overlay->reachedTexts[i]->bestFit = true;
        overlay->reachedTexts[i]->wrap = false;
        overlay->dateTexts[i] =
            ui::CreateLabel(&panel->transform(), "Date", "", {{0.5f, 1}, {390, y}, {200, 52}}, 28,
                            palette::PAPER, TextAlign::Right);
    }
    // The message fills the room of the MIN_ROWS rows, 3 * 56 = 168 units, starting where the
    // first row would. Show turns it on only for an empty list.
    overlay->emptyText = ui::CreateLabel(
        &panel->transform(), "Empty", "",
        {{0.5f, 1}, {0, -ROWS_TOP}, {800, ROW_HEIGHT * static_cast<float>(MIN_ROWS)}}, 40, palette::PAPER);
    ui::SetKey(overlay->emptyText, "leaderboardEmpty");
    Button* close = ui::CreateButton(&panel->transform(), "CloseButton", "", {{0.5f, 0}, {0, 60}, {320, 100}},
                                     palette::ACCENT, [overlay] { overlay->Hide(); });
    ui::SetKey(ui::ButtonLabel(close), "close", true);
    // Starts hidden, so nothing is seen until the first Show fills the rows.
    root->SetActive(false);
    return overlay;
}
