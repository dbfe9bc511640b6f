/*
 * Turns a study's JSON run lines into Markdown reports with charts, a CSV table and a comparison
 * of several studies. Each writer starts from the raw lines and passes them through Parse, which
 * drops what RunLineProblem rejects, so the code after it can read members with plain defaults.
 * WriteStudyReport combines SummariseStudy's totals with tables it counts itself, while
 * WriteComparisonReport evaluates a shared list of figures career by career and pairs them across
 * variants. Careers, not single runs, are the unit that the bootstraps work on, so runs stay
 * grouped by career throughout.
 */
#include "app/study_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/study_plot.h"
#include "app/study_statistics.h"
#include "core/run_state.h"
#include "enemies/enemy_kinds.h"
#include "items/item_enums.h"
#include "items/loot_manager.h"
#include "platform/log.h"
#include "save/player_data.h"

namespace fs = std::filesystem;

namespace {

constexpr int RARITIES = 5;  // COMMON .. LEGENDARY

// `careers` points into `runs`, so `runs` must not grow once the map is filled. Moving a Study
// keeps the pointers good, since a moved vector hands over its elements in place; a copy would
// still point into the original.
struct Study {
    std::vector<nlohmann::json> runs;
    /// The runs of each career in order.
    std::map<int, std::vector<const nlohmann::json*>> careers;
};

Study Parse(const std::vector<std::string>& lines) {
    Study s;
    for (const auto& l : lines) {
        // With exceptions turned off, broken text gives a discarded value and the line is skipped.
        // `career` is checked here because RunLineProblem does not look at it.
        auto j = nlohmann::json::parse(l, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("career") || !j["career"].is_number_integer() ||
            !RunLineProblem(j).empty())
            continue;
        s.runs.push_back(std::move(j));
    }
    // A second pass, because push_back above may move the elements while the vector grows. Within
    // a career the runs keep the order of the lines, and the run-by-run tables rely on that order
    // being the order of play.
    for (const auto& r : s.runs) s.careers[r.value("career", 0)].push_back(&r);
    return s;
}

int RarityIndex(const std::string& name) {
    for (int i = 0; i < RARITIES; ++i)
        if (ItemRarityName(static_cast<ItemRarity>(i)) == name) return i;
    // SummariseStudy leaves a drop with such a name uncounted.
    return -1;
}

// Takes a fraction, not a percentage: 0.123 gives "12.3 %". PercentInterval expects its bounds in
// the same form, while Fixed and FixedInterval print values as they are.
std::string Percent(double f) {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f %%", 100 * f);
    return t;
}

std::string Fixed(double v, int digits = 1) {
    char t[32];
    std::snprintf(t, sizeof t, "%.*f", digits, v);
    return t;
}

/// A chart of one series per name (one unnamed series when there are none).
BarChart Chart(std::string title, std::string yLabel, std::vector<std::string> names = {}) {
    BarChart c;
    c.title = std::move(title);
    c.yLabel = std::move(yLabel);
    // Sized before `names` is moved away on the next line. Intervals are not sized here, so a
    // chart that wants them has to resize them itself before writing to intervals[0].
    c.series.resize(std::max<size_t>(1, names.size()));
    c.seriesNames = std::move(names);
    return c;
}

std::string PercentInterval(const Interval& i) {
    char t[64];
    std::snprintf(t, sizeof t, "%.1f–%.1f %%", 100 * i.low, 100 * i.high);
    return t;
}

std::string FixedInterval(const Interval& i, int digits = 1) {
    return Fixed(i.low, digits) + "–" + Fixed(i.high, digits);
}

/// The stage a player saw: stages 1..20 of a ten-stage run show as 1..10.
int ShownStage(const nlohmann::json& r) {
    return stage_rules::ShownStageNumber(r.value("stage", 0), r.value("tenStages", false));
}

/// True when every run was played in ten-stage mode (the charts then count 1..10).
bool AllTenStages(const Study& s) {
    // No runs must answer false, as the loop alone would call an empty study a ten-stage one. A
    // single run in the other mode is enough to make the charts count the full range.
    if (s.runs.empty()) return false;
    for (const auto& r : s.runs)
        if (!r.value("tenStages", false)) return false;
    return true;
}

// `careers` and `runs` are what was really played; the header supplies what was asked for, so a
// study cut short shows both numbers side by side. Empty texts become "?" or "unknown" to keep the
// table cells filled.
std::string HeaderSection(const StudyHeader& h, int careers, int runs) {
    std::string md = "## What was studied\n\n| | |\n|---|---|\n";
    auto row = [&](const std::string& k, const std::string& v) { md += "| " + k + " | " + v + " |\n"; };
    row("careers (runs)", std::to_string(careers) + " careers played (" + std::to_string(h.careers) +
                              " asked), " + std::to_string(runs) + " runs (" +
                              std::to_string(h.runsPerCareer) + " per career asked)");
    row("seed", std::to_string(h.seed));
    row("skill", Fixed(h.skill, 2));
    row("policies", "relics " + (h.relicPolicy.empty() ? std::string("?") : h.relicPolicy) +
                        ", between runs " + (h.metaPolicy.empty() ? std::string("?") : h.metaPolicy));
    row("varied values", h.tuning.empty() ? "none (the game's own values)" : h.tuning);
    row("slice", h.shard);
    row("game version, commit",
        (h.version.empty() ? "unknown" : h.version) + ", " + (h.commit.empty() ? "unknown" : h.commit));
    row("started, wall time, workers", (h.started.empty() ? "?" : h.started) + ", " + Fixed(h.wallSeconds) +
                                           " s, " + std::to_string(h.workers));
    row("interrupted",
        h.interrupted ? "**yes: Ctrl-C stopped it; only the runs finished by then are here**" : "no");
    if (!h.lostCareers.empty()) {
        std::string lost;
        for (int c : h.lostCareers) lost += (lost.empty() ? "" : ", ") + std::to_string(c);
        row("lost careers", "**a worker died; careers " + lost + " are missing or cut short**");
    }
    return md + "\n";
}

/// For each chapter, the number of runs each career played at it until its first win there (careers
/// that never won it are not counted).
std::map<int, std::vector<int>> RunsToBeat(const Study& s) {
    std::map<int, std::vector<int>> out;
    for (const auto& [career, runs] : s.careers) {
        // Both are fresh for each career. A career that loses chapter 1 twice, wins it, then loses
        // and wins chapter 2 adds 3 to chapter 1 and 2 to chapter 2. Later runs at a beaten
        // chapter are skipped, so replays do not change the count.
        std::map<int, int> tries;
        std::set<int> beaten;
        for (const auto* r : runs) {
            int c = r->value("chapter", 0);
            if (beaten.count(c)) continue;
            tries[c]++;
            if (r->value("won", false)) {
                beaten.insert(c);
                out[c].push_back(tries[c]);
            }
        }
    }
    return out;
}

}  // namespace

// Returns an empty text when the line is usable. A missing member is accepted, since readers
// supply a default, but a present one of the wrong type is reported: json's value() throws on a
// type it cannot convert, and the reports call it without catching. A member newly read that way
// needs its check here.
std::string RunLineProblem(const nlohmann::json& run) {
    if (!run.is_object()) return "not a JSON object";
    // Call it for members known to be present: `run` is const, and indexing a const object by a
    // missing key is undefined in this json library.
    auto wrong = [&](const char* name, const char* wanted) {
        return std::string("'") + name + "' is " + run[name].dump() + ", not " + wanted;
    };
    // A null fails these checks as well; only causeOfDeath and item may be null.
    for (const char* name : {"chapter", "stage", "playerLevel", "seed"})
        if (run.contains(name) && !run[name].is_number_integer()) return wrong(name, "a whole number");
    for (const char* name : {"won", "tenStages"})
        if (run.contains(name) && !run[name].is_boolean()) return wrong(name, "true or false");
    for (const char* name : {"gold", "experience", "shards", "time", "gearLevel"})
        if (run.contains(name) && !run[name].is_number()) return wrong(name, "a number");
    if (run.contains("causeOfDeath") && !run["causeOfDeath"].is_string() && !run["causeOfDeath"].is_null())
        return wrong("causeOfDeath", "a name or null");
    if (run.contains("item") && !run["item"].is_null()) {
        const auto& item = run["item"];
        if (!item.is_object() || (item.contains("rarity") && !item["rarity"].is_string()) ||
            (item.contains("type") && !item["type"].is_string()) ||
            (item.contains("level") && !item["level"].is_number()))
            return wrong("item", "null or an object of rarity, type and level");
    }
    if (run.contains("relics")) {
        const auto& relics = run["relics"];
        bool names = relics.is_array();
        for (size_t i = 0; names && i < relics.size(); ++i) names = relics[i].is_string();
        if (!names) return wrong("relics", "a list of names");
    }
    for (const char* name : {"damageTaken", "meta"})
        if (run.contains(name)) {
            const auto& m = run[name];
            bool numbers = m.is_object();
            // Anything but an object starts at its own end, so the loop is not entered; otherwise
            // it stops at the first member that is not a number.
            for (auto it = numbers ? m.begin() : m.end(); numbers && it != m.end(); ++it)
                numbers = it->is_number();
            if (!numbers) return wrong(name, "an object of numbers");
        }
    return {};
}

// Gathers per-career facts first and per-run facts second. The gold and experience fields hold
// sums until the division near the end. With no runs they stay 0 and no division takes place.
StudySummary SummariseStudy(const std::vector<std::string>& lines) {
    Study s = Parse(lines);
    StudySummary sum;
    sum.careers = static_cast<int>(s.careers.size());
    sum.runs = static_cast<int>(s.runs.size());
    // Indexed by the stage number itself, hence one slot more than there are stages; slot 0 stays
    // unused.
    sum.deathsByStage.assign(stage_rules::MAXSTAGEPERCHAPTER + 1, 0);
    sum.lossDropsByRarity.assign(RARITIES, 0);
    std::map<std::string, double> damage;
    int playedOne = 0, beatOne = 0;
    for (const auto& [career, runs] : s.careers) {
        // The share is taken over careers that played chapter 1 at least once. Careers without
        // such a run count neither as beaten nor as failed.
        bool played = false, beat = false;
        for (const auto* r : runs)
            if (r->value("chapter", 0) == 1) {
                played = true;
                beat = beat || r->value("won", false);
            }
        playedOne += played;
        beatOne += beat;
    }
    sum.chapterOneBeaten = playedOne ? static_cast<double>(beatOne) / playedOne : 0;
    sum.chapterOneCareers = playedOne;
    sum.chapterOneBeatenCareers = beatOne;
    for (const auto& r : s.runs) {
        sum.goldPerRun += r.value("gold", 0.0);
        sum.experiencePerRun += r.value("experience", 0.0);
        if (auto d = r.find("damageTaken"); d != r.end() && d->is_object())
            for (auto it = d->begin(); it != d->end(); ++it) damage[it.key()] += it->get<double>();
        // Everything below concerns lost runs. Won runs have no stage of death, and their drops
        // would distort the rarity counts that are compared with the loot odds.
        if (r.value("won", false)) continue;
        int stage = ShownStage(r);
        // A missing or out-of-range stage is left out of the histogram, but the run's drop is
        // still counted below.
        if (stage >= 1 && stage <= stage_rules::MAXSTAGEPERCHAPTER)
            sum.deathsByStage[static_cast<size_t>(stage)]++;
        if (auto it = r.find("item"); it != r.end() && it->is_object()) {
            int i = RarityIndex(it->value("rarity", ""));
            if (i >= 0) sum.lossDropsByRarity[static_cast<size_t>(i)]++;
        }
    }
    if (sum.runs) {
        sum.goldPerRun /= sum.runs;
        sum.experiencePerRun /= sum.runs;
    }
    // The strict comparison gives a tie to the kind whose name sorts first, and leaves the name
    // empty when no damage was recorded.
    double most = 0;
    for (const auto& [kind, amount] : damage)
        if (amount > most) {
            most = amount;
            sum.mostLethalKind = kind;
        }
    return sum;
}

// Builds the whole report in `md`, saving each chart at the point where its link is added, and
// writes report.md last. A chart that fails does not stop the rest but makes the result false.
// `outDir` has to exist: an ofstream does not create folders.
bool WriteStudyReport(const std::vector<std::string>& lines, const std::string& outDir,
                      const StudyHeader& header) {
    Study s = Parse(lines);
    StudySummary sum = SummariseStudy(lines);
    const bool tenStages = AllTenStages(s);
    const int shownStages = stage_rules::ShownStageCount(tenStages);
    bool ok = true;
    auto plot = [&](const BarChart& chart, const std::string& name) {
        // SaveBarChart stands before `&& ok` on purpose: the other way round, one failure would
        // skip all later charts. The link holds the bare file name, so the report and its charts
        // can be moved together.
        ok = SaveBarChart(chart, (fs::path(outDir) / name).string()) && ok;
        return "![" + chart.title + "](" + name + ")\n\n";
    };
    std::string md = "# Balance study\n\n";
    if (header.interrupted)
        md += "**This study was interrupted: it holds only the runs finished by then.**\n\n";
    if (!header.lostCareers.empty()) md += "**A worker died: some careers are missing (see below).**\n\n";
    md += HeaderSection(header, sum.careers, sum.runs);
    md +=
        "Every rate carries its 95 % interval (Wilson's for shares; for means, a bootstrap over "
        "careers).\n\n";
    int chapterOneRuns = 0, chapterOneWins = 0;
    std::vector<RatioPart> goldParts, xpParts;
    for (const auto& [career, runs] : s.careers) {
        // One part per career, with its total in the numerator and its runs in the denominator.
        // Ten runs that earned 9000 gold give 9000 over 10. Runs of one career depend on each
        // other through the save, so the bootstrap is given whole careers instead of single runs.
        RatioPart g, x;
        for (const auto* r : runs) {
            if (r->value("chapter", 0) == 1) {
                chapterOneRuns++;
                chapterOneWins += r->value("won", false);
            }
            g.numerator += r->value("gold", 0.0);
            x.numerator += r->value("experience", 0.0);
            g.denominator += 1;
            x.denominator += 1;
        }
        goldParts.push_back(g);
        xpParts.push_back(x);
    }
    md += "## Headlines\n\n";
    md += "- Chance to beat chapter 1 within a career's runs: " + Percent(sum.chapterOneBeaten) + " (" +
          PercentInterval(WilsonInterval(sum.chapterOneBeatenCareers, sum.chapterOneCareers)) + ", " +
          std::to_string(sum.chapterOneBeatenCareers) + " of " + std::to_string(sum.chapterOneCareers) +
          " careers)\n";
    // This counts runs where the line above counts careers: one career that wins chapter 1 on its
    // third and last run is 1 of 1 there but 1 of 3 here.
    md += "- Win rate of a chapter-1 run: " +
          Percent(chapterOneRuns ? static_cast<double>(chapterOneWins) / chapterOneRuns : 0) + " (" +
          PercentInterval(WilsonInterval(chapterOneWins, chapterOneRuns)) + ", " +
          std::to_string(chapterOneWins) + " of " + std::to_string(chapterOneRuns) + " runs)\n";
    md += "- Most lethal enemy kind (health taken from the player): " +
          (sum.mostLethalKind.empty() ? std::string("none") : sum.mostLethalKind) + "\n";
    md += "- Gold per run: " + Fixed(sum.goldPerRun) + " (" + FixedInterval(BootstrapRatio(goldParts)) +
          "); experience per run: " + Fixed(sum.experiencePerRun) + " (" +
          FixedInterval(BootstrapRatio(xpParts)) + ")\n\n";

    // Win rate by chapter and gear level (gear rounded down to fives).
    md +=
        "## Win rate by chapter and gear level\n\n| chapter | gear level | runs | won | win rate | 95 % "
        "interval |\n|---|---|---|---|---|---|\n";
    // Maps a chapter and gear band to its runs and wins. An entry is created when its first run is
    // counted, so the divisions below have at least 1 underneath.
    std::map<std::pair<int, int>, std::pair<int, int>> rate;
    std::map<int, std::pair<int, int>> byChapter;
    for (const auto& r : s.runs) {
        // The cast drops the fraction and the integer division drops the rest: 13.7 becomes 13,
        // then 10, and is shown as the band 10–14.
        int gear = static_cast<int>(r.value("gearLevel", 0.0)) / 5 * 5;
        auto& [n, won] = rate[{r.value("chapter", 0), gear}];
        n++;
        won += r.value("won", false);
        auto& [cn, cw] = byChapter[r.value("chapter", 0)];
        cn++;
        cw += r.value("won", false);
    }
    for (const auto& [key, v] : rate)
        md += "| " + std::to_string(key.first) + " | " + std::to_string(key.second) + "–" +
              std::to_string(key.second + 4) + " | " + std::to_string(v.first) + " | " +
              std::to_string(v.second) + " | " + Percent(static_cast<double>(v.second) / v.first) + " | " +
              PercentInterval(WilsonInterval(v.second, v.first)) + " |\n";
    md += "\n";
    BarChart winRate = Chart("Win rate by chapter", "win rate of a run (%)");
    winRate.xLabel = "chapter (lines: 95 % interval)";
    winRate.intervals.resize(1);
    for (const auto& [chapter, v] : byChapter) {
        winRate.labels.push_back(std::to_string(chapter));
        winRate.series[0].push_back(100.0 * v.second / v.first);
        Interval i = WilsonInterval(v.second, v.first);
        winRate.intervals[0].push_back({100 * i.low, 100 * i.high});
    }
    winRate.emptyReason = "no runs were played";
    md += plot(winRate, "win_rate_by_chapter.png");

    BarChart deaths = Chart("Stage of death", "lost runs");
    deaths.xLabel = tenStages ? "stage the player saw (1–10, ten-stage chapters)" : "stage the player saw";
    for (int st = 1; st <= shownStages; ++st) {
        deaths.labels.push_back(std::to_string(st));
        deaths.series[0].push_back(sum.deathsByStage[static_cast<size_t>(st)]);
    }
    deaths.emptyReason = "no run was lost";
    md += "## Stage of death\n\n" + plot(deaths, "stage_of_death.png");

    // Runs needed to beat each chapter, and the chance that a career that reached it beat it at all.
    md +=
        "## Runs needed to beat each chapter\n\n| chapter | careers that played it | careers that beat it "
        "(95 % interval) | median runs | mean runs (95 % interval) |\n|---|---|---|---|---|\n";
    std::map<int, int> reached;
    for (const auto& [career, runs] : s.careers) {
        std::set<int> chapters;
        // The set makes a career count once for a chapter, however many runs it played there.
        for (const auto* r : runs) chapters.insert(r->value("chapter", 0));
        for (int c : chapters) reached[c]++;
    }
    auto toBeat = RunsToBeat(s);
    for (const auto& [chapter, played] : reached) {
        // Indexing adds an empty list for a chapter that was reached but not beaten; its row then
        // shows dashes instead of a median and mean.
        auto& v = toBeat[chapter];
        // The median below is read by position and needs sorted values. For an even count it is
        // the upper of the two middle ones: 2, 3, 5, 9 gives 5.
        std::sort(v.begin(), v.end());
        std::vector<double> values(v.begin(), v.end());
        const int beat = static_cast<int>(v.size());
        md += "| " + std::to_string(chapter) + " | " + std::to_string(played) + " | " + std::to_string(beat) +
              " (" + PercentInterval(WilsonInterval(beat, played)) + ") | " +
              (v.empty() ? std::string("—") : std::to_string(v[v.size() / 2])) + " | ";
        if (v.empty()) {
            md += "— |\n";
            continue;
        }
        // The midpoint of the interval stands in for the mean, which holds as long as
        // NormalMeanInterval is symmetric about it. The gold and experience table further down
        // relies on the same.
        const Interval mean = NormalMeanInterval(values);
        md += Fixed((mean.low + mean.high) / 2) + " (" + FixedInterval(mean) + ") |\n";
    }
    size_t longest = 0;
    for (const auto& [c, runs] : s.careers) longest = std::max(longest, runs.size());
    BarChart within = Chart("Careers that have beaten chapter 1, by run", "share of careers (%)");
    within.xLabel = "runs played in the career (lines: 95 % interval)";
    within.intervals.resize(1);
    within.emptyReason = "no career beat chapter 1";
    md += "\n| within runs | careers that beat chapter 1 | 95 % interval |\n|---|---|---|\n";
    {
        std::vector<int> firstWin;
        for (const auto& [c, runs] : s.careers) {
            // The 1-based position of the first chapter-1 win among all of the career's runs, or 0
            // when there is none. RunsToBeat differs in that it counts just the runs played at the
            // chapter.
            int at = 0;
            for (size_t i = 0; i < runs.size() && !at; ++i)
                if (runs[i]->value("chapter", 0) == 1 && runs[i]->value("won", false))
                    at = static_cast<int>(i) + 1;
            firstWin.push_back(at);
        }
        bool any = false;
        for (int at : firstWin) any = any || at > 0;
        for (size_t n = 1; n <= longest; ++n) {
            int count = 0;
            // A running total, so the curve cannot fall. First wins at 2, 0, 5 and 2 give 0 of 4
            // careers after one run, 2 of 4 after two and 3 of 4 after five. Careers without a
            // win, or with fewer runs, stay in the denominator.
            for (int at : firstWin) count += at > 0 && at <= static_cast<int>(n);
            const int64_t all = static_cast<int64_t>(firstWin.size());
            Interval i = WilsonInterval(count, all);
            within.labels.push_back(std::to_string(n));
            within.series[0].push_back(all ? 100.0 * count / static_cast<double>(all) : 0);
            within.intervals[0].push_back({100 * i.low, 100 * i.high});
            md += "| " + std::to_string(n) + " | " + Percent(all ? static_cast<double>(count) / all : 0) +
                  " | " + PercentInterval(i) + " |\n";
        }
        if (!any) {
            // Even with no wins, Wilson's interval has an upper end above 0, and the chart takes
            // its maximum from intervals too. Without clearing them it would be drawn as a normal
            // chart and not give its reason for being empty.
            within.series[0].clear();
            within.intervals[0].clear();
        }
    }
    md += "\n" + plot(within, "chapter_one_beaten.png");

    // Gold and experience per run over a career.
    // Two charts: on one scale, experience (tens a run) would vanish under gold (about a thousand).
    BarChart gold = Chart("Gold per run over a career", "mean gold per run");
    BarChart experience = Chart("Experience per run over a career", "mean experience per run");
    gold.xLabel = experience.xLabel = "run of the career";
    gold.emptyReason = experience.emptyReason = "no runs were played";
    md +=
        "## Gold and experience per run over a career\n\n| run | runs | gold (95 % interval) | experience "
        "(95 % interval) |\n|---|---|---|---|\n";
    for (size_t i = 0; i < longest; ++i) {
        // Careers shorter than this run are left out, so later rows may rest on fewer careers; the
        // count is printed in the row. As `longest` is the length of a real career, there is at
        // least one value.
        std::vector<double> g, x;
        for (const auto& [c, runs] : s.careers)
            if (i < runs.size()) {
                g.push_back(runs[i]->value("gold", 0.0));
                x.push_back(runs[i]->value("experience", 0.0));
            }
        Interval gi = NormalMeanInterval(g), xi = NormalMeanInterval(x);
        double gm = (gi.low + gi.high) / 2, xm = (xi.low + xi.high) / 2;
        gold.labels.push_back(std::to_string(i + 1));
        gold.series[0].push_back(gm);
        experience.labels.push_back(std::to_string(i + 1));
        experience.series[0].push_back(xm);
        md += "| " + std::to_string(i + 1) + " | " + std::to_string(g.size()) + " | " + Fixed(gm) + " (" +
              FixedInterval(gi) + ") | " + Fixed(xm) + " (" + FixedInterval(xi) + ") |\n";
    }
    md += "\n" + plot(gold, "gold_per_run.png");
    md += plot(experience, "experience_per_run.png");

    // Drops of lost runs against the odds the loot table states and the odds its draw gives.
    int drops = 0;
    for (int c : sum.lossDropsByRarity) drops += c;
    const double stated[RARITIES] = {LootManager::ITEM_DROP_CHANCE_COMMON / 100.0,
                                     LootManager::ITEM_DROP_CHANCE_RARE / 100.0,
                                     LootManager::ITEM_DROP_CHANCE_EPIC / 100.0, 0, 0};
    // Unlike the stated odds, which come from LootManager's constants, these are literals: a
    // change to the loot draw does not reach them by itself.
    const double drawn[RARITIES] = {0.79, 0.15, 0.06, 0, 0};
    BarChart rarity = Chart("Rarity of drops after a lost run", "share of drops (%)",
                            {"observed (lines: 95 % interval)", "stated odds", "odds of the draw"});
    rarity.xLabel = "rarity";
    // Just the first series, the observed shares, gets an interval; the two sets of odds are fixed
    // numbers.
    rarity.intervals.resize(1);
    rarity.emptyReason = "no lost run dropped an item";
    md += "## Rarity of drops\n\nDrops after lost runs (a won run always drops an epic item): " +
          std::to_string(drops) +
          ".\n\n| rarity | drops | observed | 95 % interval | stated | of the draw |\n"
          "|---|---|---|---|---|---|\n";
    std::vector<int64_t> observed;
    for (int i = 0; i < 3; ++i) {
        const int n = sum.lossDropsByRarity[static_cast<size_t>(i)];
        double f = drops ? static_cast<double>(n) / drops : 0;
        Interval ci = WilsonInterval(n, drops);
        observed.push_back(n);
        std::string name(ItemRarityName(static_cast<ItemRarity>(i)));
        rarity.labels.push_back(name);
        rarity.series[0].push_back(100 * f);
        rarity.intervals[0].push_back({100 * ci.low, 100 * ci.high});
        rarity.series[1].push_back(100 * stated[i]);
        rarity.series[2].push_back(100 * drawn[i]);
        md += "| " + name + " | " + std::to_string(n) + " | " + Percent(f) + " | " + PercentInterval(ci) +
              " | " + Percent(stated[i]) + " | " + Percent(drawn[i]) + " |\n";
    }
    if (drops == 0) {
        // The stated and drawn odds are above 0 even without a single drop, so all three series
        // are emptied to let the chart show its empty note.
        rarity.series = {{}, {}, {}};
        rarity.intervals = {{}};
    }
    {
        // Compares the counts of the first three rarities with the stated odds, not with those of
        // the draw. The text below looks at `drops` before `p`, so a study without drops gets no
        // verdict.
        const double p = ChiSquareGoodnessOfFitP(observed, {stated[0], stated[1], stated[2]});
        char t[64];
        std::snprintf(t, sizeof t, "%.3g", p);
        md += "\nAgainst the stated " + Fixed(100 * stated[0], 0) + "/" + Fixed(100 * stated[1], 0) + "/" +
              Fixed(100 * stated[2], 0) + " (χ² test, p = " + t + "): ";
        md += drops == 0 ? "no drops to test.\n"
              : p < 0.05 ? "**the gap is significant** (p < 0.05): the drops do not follow the stated odds.\n"
                         : "the gap lies within the noise (p ≥ 0.05).\n";
    }
    md += "\n" + plot(rarity, "drop_rarity.png");

    // Enemy kinds by the health they took.
    std::map<std::string, double> damage;
    std::map<std::string, int> kills;
    for (const auto& r : s.runs) {
        if (auto d = r.find("damageTaken"); d != r.end() && d->is_object())
            for (auto it = d->begin(); it != d->end(); ++it) damage[it.key()] += it->get<double>();
        if (auto c = r.find("causeOfDeath"); c != r.end() && c->is_string()) kills[c->get<std::string>()]++;
    }
    std::vector<std::pair<double, std::string>> ranked;
    for (const auto& [kind, amount] : damage) ranked.push_back({amount, kind});
    // Sorting through reverse iterators puts the largest amount first, and equal amounts in
    // reverse order of name.
    std::sort(ranked.rbegin(), ranked.rend());
    BarChart lethal = Chart("Health taken from the player by enemy kind", "health per run");
    lethal.xLabel = "enemy kind";
    lethal.emptyReason = "no enemy took any health";
    md +=
        "## Enemy kinds that deal the most damage\n\n| kind | health per run | final blows "
        "|\n|---|---|---|\n";
    for (const auto& [amount, kind] : ranked) {
        // Spread over all runs of the study, including those where the kind did no harm: 600
        // health over 200 runs is 3.0, even if it struck in ten of them.
        double perRun = sum.runs ? amount / sum.runs : 0;
        lethal.labels.push_back(kind);
        lethal.series[0].push_back(perRun);
        // Indexing gives 0 for a kind that wounded the player but did not land a final blow.
        md += "| " + kind + " | " + Fixed(perRun) + " | " + std::to_string(kills[kind]) + " |\n";
    }
    md += "\n" + plot(lethal, "enemy_damage.png");
    md += "Each wound is put down to the kind whose blow, missile or blast dealt it.\n\n";

    // Relics taken in won and lost runs: which picks go with a win.
    std::map<std::string, std::pair<int, int>> relics;  // won runs, lost runs that took it
    int wonRuns = 0, lostRuns = 0;
    for (const auto& r : s.runs) {
        const bool won = r.value("won", false);
        (won ? wonRuns : lostRuns)++;
        // A set, so that a relic listed twice in one run still counts as one run that took it.
        std::set<std::string> taken;
        if (auto it = r.find("relics"); it != r.end() && it->is_array())
            for (const auto& x : *it)
                if (x.is_string()) taken.insert(x.get<std::string>());
        for (const auto& name : taken) (won ? relics[name].first : relics[name].second)++;
    }
    BarChart relicChart = Chart("Relics taken in won and lost runs", "share of runs that took it (%)",
                                {"won runs", "lost runs"});
    relicChart.xLabel = "relic";
    relicChart.horizontal = true;
    relicChart.emptyReason = "no run took a relic";
    md +=
        "## Relics taken in won and lost runs\n\n| relic | won runs that took it | lost runs that took it "
        "|\n|---|---|---|\n";
    for (const auto& [name, v] : relics) {
        // Won and lost runs each have their own denominator, which makes the columns comparable
        // although their sizes differ: 6 of 10 won runs is 60 %, 15 of 40 lost runs is 37.5 %.
        // Without runs on a side the share is 0.
        const double w = wonRuns ? static_cast<double>(v.first) / wonRuns : 0;
        const double l = lostRuns ? static_cast<double>(v.second) / lostRuns : 0;
        relicChart.labels.push_back(name);
        relicChart.series[0].push_back(100 * w);
        relicChart.series[1].push_back(100 * l);
        md += "| " + name + " | " + Percent(w) + " (" + PercentInterval(WilsonInterval(v.first, wonRuns)) +
              ") | " + Percent(l) + " (" + PercentInterval(WilsonInterval(v.second, lostRuns)) + ") |\n";
    }
    md += "\n" + plot(relicChart, "relics_won_lost.png");

    std::ofstream out(fs::path(outDir) / "report.md", std::ios::trunc);
    out << md;
    // A stream that failed to open stays failed through the write, so this one check covers both.
    if (!out) {
        platform::log::Error("{}/report.md cannot be written", outDir);
        return false;
    }
    return ok;
}

namespace {

std::string CsvField(const std::string& text) {
    // Text without a comma, quote or line break passes unchanged. Otherwise it is wrapped in
    // quotes and inner quotes are doubled: a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Null becomes an empty cell and true or false becomes 1 or 0, so that won runs can be summed in a
// spreadsheet. Lists and objects go in as quoted JSON text.
std::string CsvValue(const nlohmann::json& v) {
    if (v.is_null()) return "";
    if (v.is_string()) return CsvField(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    return CsvField(v.dump());
}

}  // namespace

// The heading and the rows are built by separate code and must keep the same order: the plain
// columns, the item's three, the relics, one damage column per enemy kind, then the meta columns.
// Looping over the same arrays keeps the two in step, but the item and relic columns are matched
// by hand.
bool WriteRunsCsv(const std::vector<std::string>& lines, const std::string& outDir) {
    static const char* plain[] = {"career",     "run",    "seed",         "chapter",  "stage",
                                  "tenStages",  "won",    "causeOfDeath", "time",     "gold",
                                  "experience", "shards", "playerLevel",  "gearLevel"};
    static const char* meta[] = {"equipped", "upgrades", "dismantled",  "crafted",
                                 "talents",  "ads",      "popupsClosed"};
    std::string csv;
    for (const char* c : plain) csv += std::string(c) + ",";
    csv += "itemRarity,itemType,itemLevel,relics";
    for (const auto& kind : EnemyKinds()) csv += ",damage_" + std::string(kind.name);
    for (const char* m : meta) csv += ",meta_" + std::string(m);
    csv += "\n";
    Study s = Parse(lines);
    for (const auto& r : s.runs) {
        std::string row;
        for (const char* c : plain) row += (r.contains(c) ? CsvValue(r[c]) : "") + ",";
        // A missing item and a null one both end up as "no object" and leave three empty cells, so
        // the columns after them do not shift.
        const auto item = r.value("item", nlohmann::json());
        const bool hasItem = item.is_object();
        row += (hasItem ? CsvValue(item.value("rarity", nlohmann::json())) : "") + ",";
        row += (hasItem ? CsvValue(item.value("type", nlohmann::json())) : "") + ",";
        row += (hasItem ? CsvValue(item.value("level", nlohmann::json())) : "") + ",";
        std::string relics;
        // Joined with semicolons to stay inside one column. Unlike in the report, a relic listed
        // twice is written twice.
        if (auto it = r.find("relics"); it != r.end() && it->is_array())
            for (const auto& x : *it)
                relics += (relics.empty() ? "" : ";") + (x.is_string() ? x.get<std::string>() : x.dump());
        row += CsvField(relics);
        const auto damage = r.value("damageTaken", nlohmann::json::object());
        for (const auto& kind : EnemyKinds()) {
            auto it = damage.is_object() ? damage.find(std::string(kind.name)) : damage.end();
            // A kind absent from damageTaken did no damage, so it gets a 0, whereas an absent
            // plain or meta value gets an empty cell.
            row += "," + (damage.is_object() && it != damage.end() ? CsvValue(*it) : std::string("0"));
        }
        const auto m = r.value("meta", nlohmann::json::object());
        for (const char* k : meta) row += "," + (m.is_object() && m.contains(k) ? CsvValue(m[k]) : "");
        csv += row + "\n";
    }
    // Binary mode keeps the line ends as written on every platform.
    std::ofstream out(fs::path(outDir) / "runs.csv", std::ios::binary | std::ios::trunc);
    out << csv;
    if (!out) {
        platform::log::Error("{}/runs.csv cannot be written", outDir);
        return false;
    }
    return true;
}

nlohmann::json StudyHeader::ToJson() const {
    // The keys have to match those FromJson reads; a field added here alone is lost on reading.
    // The braces make an object because each element is a pair that starts with a string.
    return {{"careers", careers},
            {"runsPerCareer", runsPerCareer},
            {"seed", seed},
            {"skill", skill},
            {"relicPolicy", relicPolicy},
            {"metaPolicy", metaPolicy},
            {"tuning", tuning},
            {"shard", shard},
            {"version", version},
            {"commit", commit},
            {"started", started},
            {"wallSeconds", wallSeconds},
            {"workers", workers},
            {"interrupted", interrupted},
            {"lostCareers", lostCareers}};
}

StudyHeader StudyHeader::FromJson(const nlohmann::json& j) {
    StudyHeader h;
    // Reads one member into a field of whatever type the field has. A missing key leaves the
    // default, and so does a value of the wrong type, because get throws before the assignment; it
    // is logged and the other members are still read.
    auto read = [&](const char* key, auto& out) {
        try {
            if (j.contains(key)) out = j[key].get<std::decay_t<decltype(out)>>();
        } catch (const nlohmann::json::exception&) {
            platform::log::Warning("study.json: '{}' cannot be read; left out", key);
        }
    };
    read("careers", h.careers);
    read("runsPerCareer", h.runsPerCareer);
    read("seed", h.seed);
    read("skill", h.skill);
    read("relicPolicy", h.relicPolicy);
    read("metaPolicy", h.metaPolicy);
    read("tuning", h.tuning);
    read("shard", h.shard);
    read("version", h.version);
    read("commit", h.commit);
    read("started", h.started);
    read("wallSeconds", h.wallSeconds);
    read("workers", h.workers);
    read("interrupted", h.interrupted);
    read("lostCareers", h.lostCareers);
    return h;
}

std::string GameVersion() {
    // The version is whatever a freshly initialised player is given as installVersion, printed
    // with two decimals, so 1.2 reads "1.20".
    PlayerData fresh;
    fresh.Initialize();
    return Fixed(fresh.installVersion, 2);
}

std::string SourceCommit() {
    // The source folder is fixed when the program is built, but git runs at the time of the call
    // and describes the tree as it is then, with "-dirty" added for uncommitted changes. Its error
    // output is dropped, so a failure shows up as empty text and ends as "unknown".
    std::string command =
        std::string("git -C '") + QUIVER_SOURCE_DIR + "' describe --always --dirty --abbrev=12 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[64];
        while (std::fgets(buf, sizeof buf, pipe)) text += buf;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.empty() ? "unknown" : text;
}

namespace {

/// One figure of a comparison, computed per career so that two tunings can be paired career by career.
struct Figure {
    const char* name;
    bool share;  // a proportion (shown in %, Wilson's interval), else a mean (bootstrap)
    // Gives one career's numerator and denominator, not a finished ratio, so that careers can be
    // pooled and resampled. A career with nothing to say about the figure returns the part as it
    // was created.
    std::function<RatioPart(const std::vector<const nlohmann::json*>&)> ofCareer;
};

const std::vector<Figure>& Figures() {
    // Built once and then shared. The order matters: the first entry is also the headline of the
    // comparison. For a share, numerator and denominator must be counts, as they are rounded to
    // whole numbers for Wilson's interval.
    static const std::vector<Figure> figures = {
        {"win rate of a chapter-1 run", true,
         [](const auto& runs) {
             RatioPart p;
             for (const auto* r : runs)
                 if (r->value("chapter", 0) == 1) {
                     p.denominator += 1;
                     p.numerator += r->value("won", false);
                 }
             return p;
         }},
        {"careers that beat chapter 1 within their runs", true,
         [](const auto& runs) {
             RatioPart p;
             for (const auto* r : runs)
                 if (r->value("chapter", 0) == 1) {
                     // Assigned, not added, so a career weighs 1 however often it played or won. A
                     // loss followed by two wins at chapter 1 gives 1 over 1 here and 2 over 3 in
                     // the figure above.
                     p.denominator = 1;
                     if (r->value("won", false)) p.numerator = 1;
                 }
             return p;
         }},
        {"win rate of any run", true,
         [](const auto& runs) {
             RatioPart p;
             for (const auto* r : runs) {
                 p.denominator += 1;
                 p.numerator += r->value("won", false);
             }
             return p;
         }},
        {"stage reached in chapter 1 (as the player saw it)", false,
         [](const auto& runs) {
             RatioPart p;
             for (const auto* r : runs)
                 if (r->value("chapter", 0) == 1) {
                     p.denominator += 1;
                     // The number shown to the player is used so that ten-stage and longer runs
                     // are measured as they appeared on screen.
                     p.numerator += ShownStage(*r);
                 }
             return p;
         }},
        {"gold per run", false,
         [](const auto& runs) {
             RatioPart p;
             for (const auto* r : runs) {
                 p.denominator += 1;
                 p.numerator += r->value("gold", 0.0);
             }
             return p;
         }},
        {"experience per run", false,
         [](const auto& runs) {
             RatioPart p;
             for (const auto* r : runs) {
                 p.denominator += 1;
                 p.numerator += r->value("experience", 0.0);
             }
             return p;
         }},
    };
    return figures;
}

}  // namespace

// The first variant is the baseline that the others are measured against. Variants are parsed, cut
// down to the careers they share, and each figure is then computed per career in the same order,
// so that entry i of any two variants is the same career. With no variants, a short report is
// still written.
bool WriteComparisonReport(const std::vector<StudyVariant>& variants, const std::string& outDir) {
    std::string md = "# Balance study: a comparison\n\n";
    if (variants.empty()) {
        md += "Nothing was played.\n";
    } else {
        std::vector<Study> studies;
        for (const auto& v : variants) studies.push_back(Parse(v.lines));
        // Only careers every variant played are paired.
        std::vector<int> careers;
        // Starting from the first study's careers is enough, since a career missing there cannot
        // be in all of them. Leaving the rest out also makes the at() calls below find every
        // career they ask for.
        for (const auto& [career, runs] : studies[0].careers) {
            bool everywhere = true;
            for (const auto& st : studies) everywhere = everywhere && st.careers.count(career);
            if (everywhere) careers.push_back(career);
        }
        bool interrupted = false;
        for (const auto& v : variants) interrupted = interrupted || v.header.interrupted;
        if (interrupted) md += "**This study was interrupted: it holds only the runs finished by then.**\n\n";
        md += "Each value played the same " + std::to_string(careers.size()) +
              " careers (the same seeds, so career K is the same player under each value). Each figure "
              "shows its 95 % interval; a difference to the first value carries a paired 95 % interval "
              "(a bootstrap over careers), and one whose interval holds 0 lies within the noise.\n\n";
        // What was studied: the first value's settings, every value, the time all of them took.
        StudyHeader all = variants[0].header;
        // The header began as a copy of the first variant's; these two fields are emptied so that
        // the loop can rebuild them from all variants.
        all.tuning.clear();
        all.wallSeconds = 0;
        int runs = 0;
        for (size_t v = 0; v < variants.size(); ++v) {
            all.tuning += (v ? ", " : "") + variants[v].label;
            all.wallSeconds += variants[v].header.wallSeconds;
            all.interrupted = all.interrupted || variants[v].header.interrupted;
            all.lostCareers.insert(all.lostCareers.end(), variants[v].header.lostCareers.begin(),
                                   variants[v].header.lostCareers.end());
            // Counts all usable runs of each variant, even those of careers left out of the
            // pairing, while the career count in the table is that of the shared ones.
            runs += static_cast<int>(studies[v].runs.size());
        }
        md += HeaderSection(all, static_cast<int>(careers.size()), runs);
        md += "Values compared:";
        for (const auto& v : variants) md += " `" + v.label + "`";
        md += " (each in its own folder, with its own report and runs).\n\n";
        md += "## Headline\n\n";
        {
            const Figure& f = Figures()[0];
            std::vector<std::vector<RatioPart>> parts(variants.size());
            for (size_t v = 0; v < variants.size(); ++v)
                for (int c : careers) parts[v].push_back(f.ofCareer(studies[v].careers.at(c)));
            // Starts at 1, as the baseline is not compared with itself; a lone variant leaves the
            // headline without entries.
            for (size_t v = 1; v < variants.size(); ++v) {
                // The change is given in percentage points, not as a relative change: 12.0 % to
                // 15.5 % reads "+3.5 points". It is called real when the paired interval leaves
                // out 0.
                const double a = Ratio(parts[0]), b = Ratio(parts[v]);
                const Interval d = BootstrapPairedDifference(parts[0], parts[v]);
                char t[256];
                std::snprintf(t, sizeof t, "%+.1f points (95 %% interval %+.1f to %+.1f)", 100 * (b - a),
                              100 * d.low, 100 * d.high);
                md += "- The " + std::string(f.name) + " goes from " + Percent(a) + " with `" +
                      variants[0].label + "` to " + Percent(b) + " with `" + variants[v].label + "`: " + t +
                      ", " + (d.Contains(0) ? "within the noise.\n" : "a real difference.\n");
            }
        }
        md += "\n";
        for (const auto& figure : Figures()) {
            md += std::string("## ") + figure.name +
                  "\n\n| value | figure | 95 % interval | difference to `" + variants[0].label +
                  "` | 95 % interval of the difference | verdict |\n|---|---|---|---|---|---|\n";
            std::vector<std::vector<RatioPart>> parts(variants.size());
            for (size_t v = 0; v < variants.size(); ++v)
                for (int c : careers) parts[v].push_back(figure.ofCareer(studies[v].careers.at(c)));
            const double base = Ratio(parts[0]);
            for (size_t v = 0; v < variants.size(); ++v) {
                const double value = Ratio(parts[v]);
                // Pooled over careers, because Wilson's interval works on total counts. They are
                // kept as doubles in RatioPart, hence the rounding below.
                double num = 0, den = 0;
                for (const auto& p : parts[v]) {
                    num += p.numerator;
                    den += p.denominator;
                }
                // Shares and means need different intervals: wins out of runs go to Wilson's
                // formula, whereas gold or stages have no such count and are resampled career by
                // career.
                const Interval ci = figure.share ? WilsonInterval(static_cast<int64_t>(std::llround(num)),
                                                                  static_cast<int64_t>(std::llround(den)))
                                                 : BootstrapRatio(parts[v]);
                auto show = [&](double x) { return figure.share ? Percent(x) : Fixed(x); };
                auto showInterval = [&](const Interval& i) {
                    return figure.share ? PercentInterval(i) : FixedInterval(i);
                };
                md += "| `" + variants[v].label + "` | " + show(value) + " | " + showInterval(ci) + " | ";
                if (v == 0) {
                    md += "— | — | the baseline |\n";
                    continue;
                }
                const Interval d = BootstrapPairedDifference(parts[0], parts[v]);
                // Adds a plus sign to gains; losses bring their own minus and 0 has no sign.
                // Shares are scaled to points, so 0.035 becomes "+3.5 points", and means keep
                // their unit.
                auto signedText = [&](double x) {
                    std::string t = figure.share ? Fixed(100 * x) + " points" : Fixed(x);
                    return (x > 0 ? "+" : "") + t;
                };
                md +=
                    signedText(value - base) + " | " + signedText(d.low) + " to " + signedText(d.high) +
                    " | " +
                    (d.Contains(0) ? std::string("within the noise") : std::string("**a real difference**")) +
                    " |\n";
            }
            md += "\n";
        }
    }
    std::ofstream out(fs::path(outDir) / "report.md", std::ios::trunc);
    out << md;
    if (!out) {
        platform::log::Error("{}/report.md cannot be written", outDir);
        return false;
    }
    return true;
}
