/*
 * Turns the JSON lines of a study into headline figures and a Markdown report with charts. Parse
 * sorts the runs by career, and both SummariseStudy and WriteStudyReport work from its result, the
 * latter parsing the lines again for its own tables. Runs keep the order of the input, so lines
 * must arrive in playing order within a career for the figures on first wins and progress to hold.
 * Fields absent from a line count as zero, false or empty.
 */
#include "app/study_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/study_plot.h"
#include "core/run_state.h"
#include "items/item_enums.h"
#include "items/loot_manager.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

constexpr int RARITIES = 5;  // COMMON .. LEGENDARY

// `careers` points into `runs`, so adding runs later or copying a Study would leave those pointers
// aimed at the wrong storage.
struct Study {
    std::vector<nlohmann::json> runs;
    /// The runs of each career in order.
    std::map<int, std::vector<const nlohmann::json*>> careers;
};

Study Parse(const std::vector<std::string>& lines) {
    Study s;
    for (const auto& l : lines) {
        // The false argument turns off exceptions: a malformed line comes back as discarded and is
        // skipped.
        auto j = nlohmann::json::parse(l, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("career")) continue;
        s.runs.push_back(std::move(j));
    }
    // Done in a second pass, because push_back can move the elements while the vector grows.
    for (const auto& r : s.runs) s.careers[r.value("career", 0)].push_back(&r);
    return s;
}

// Gives -1 for a name that matches no rarity; callers must test for it before indexing.
int RarityIndex(const std::string& name) {
    for (int i = 0; i < RARITIES; ++i)
        if (ItemRarityName(static_cast<ItemRarity>(i)) == name) return i;
    return -1;
}

// Takes a fraction, so 0.125 becomes "12.5 %".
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

/// For each chapter, the number of runs each career played at it until its first win there (careers
/// that never won it are not counted).
std::map<int, std::vector<int>> RunsToBeat(const Study& s) {
    std::map<int, std::vector<int>> out;
    for (const auto& [career, runs] : s.careers) {
        std::map<int, int> tries;
        std::set<int> beaten;
        for (const auto* r : runs) {
            int c = r->value("chapter", 0);
            // Runs at a chapter after its first win are ignored. Lost, lost, won, won at chapter 1
            // therefore gives 3 for that career.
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

StudySummary SummariseStudy(const std::vector<std::string>& lines) {
    Study s = Parse(lines);
    StudySummary sum;
    sum.careers = static_cast<int>(s.careers.size());
    sum.runs = static_cast<int>(s.runs.size());
    // One extra slot lets the stage number serve as the index; slot 0 stays unused.
    sum.deathsByStage.assign(stage_rules::MAXSTAGEPERCHAPTER + 1, 0);
    sum.lossDropsByRarity.assign(RARITIES, 0);
    std::map<std::string, double> damage;
    int playedOne = 0, beatOne = 0;
    for (const auto& [career, runs] : s.careers) {
        bool played = false, beat = false;
        for (const auto* r : runs)
            if (r->value("chapter", 0) == 1) {
                played = true;
                beat = beat || r->value("won", false);
            }
        // Careers without a run at chapter 1 are left out of the share: with 4 that played it and
        // 3 that beat it, the result is 0.75.
        playedOne += played;
        beatOne += beat;
    }
    sum.chapterOneBeaten = playedOne ? static_cast<double>(beatOne) / playedOne : 0;
    for (const auto& r : s.runs) {
        // These two fields hold totals until the loop ends, and are divided by the number of runs
        // afterwards.
        sum.goldPerRun += r.value("gold", 0.0);
        sum.experiencePerRun += r.value("experience", 0.0);
        if (auto d = r.find("damageTaken"); d != r.end() && d->is_object())
            for (auto it = d->begin(); it != d->end(); ++it) damage[it.key()] += it->get<double>();
        // Everything below in this loop counts lost runs only; gold, experience and damage above
        // count won runs too.
        if (r.value("won", false)) continue;
        int stage = r.value("stage", 0);
        // A stage outside the chapter's range is not counted, which also keeps the index within
        // the vector.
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
    // The comparison is strict and the map is ordered by name, so on a tie the alphabetically
    // first kind stays. With no damage above zero the name remains empty.
    double most = 0;
    for (const auto& [kind, amount] : damage)
        if (amount > most) {
            most = amount;
            sum.mostLethalKind = kind;
        }
    return sum;
}

bool WriteStudyReport(const std::vector<std::string>& lines, const std::string& outDir) {
    Study s = Parse(lines);
    StudySummary sum = SummariseStudy(lines);
    bool ok = true;
    auto plot = [&](const BarChart& chart, const std::string& name) {
        // SaveBarChart stands before `&& ok` so that it still runs after an earlier chart failed.
        // The link goes into the text either way, and is relative to the report.
        ok = SaveBarChart(chart, (fs::path(outDir) / name).string()) && ok;
        return "![" + chart.title + "](" + name + ")\n\n";
    };
    std::string md = "# Balance study\n\n";
    md += std::to_string(sum.careers) + " careers, " + std::to_string(sum.runs) + " runs.\n\n";
    md += "## Headlines\n\n";
    md += "- Chance to beat chapter 1 within a career's runs: " + Percent(sum.chapterOneBeaten) + "\n";
    md += "- Most lethal enemy kind (health taken from the player): " +
          (sum.mostLethalKind.empty() ? std::string("none") : sum.mostLethalKind) + "\n";
    md += "- Gold per run: " + Fixed(sum.goldPerRun) +
          "; experience per run: " + Fixed(sum.experiencePerRun) + "\n\n";

    // Win rate by chapter and gear level (gear rounded down to fives).
    md +=
        "## Win rate by chapter and gear level\n\n| chapter | gear level | runs | won | win rate "
        "|\n|---|---|---|---|---|\n";
    std::map<std::pair<int, int>, std::pair<int, int>> rate;
    for (const auto& r : s.runs) {
        // Integer division does the rounding: gear level 12.7 becomes 12, then 10, and is shown as
        // 10–14.
        int gear = static_cast<int>(r.value("gearLevel", 0.0)) / 5 * 5;
        // A new key starts at zero runs and zero wins. As the run is counted at once, no row below
        // divides by zero.
        auto& [n, won] = rate[{r.value("chapter", 0), gear}];
        n++;
        won += r.value("won", false);
    }
    for (const auto& [key, v] : rate)
        md += "| " + std::to_string(key.first) + " | " + std::to_string(key.second) + "–" +
              std::to_string(key.second + 4) + " | " + std::to_string(v.first) + " | " +
              std::to_string(v.second) + " | " + Percent(static_cast<double>(v.second) / v.first) + " |\n";
    md += "\n";

    // The single empty series is filled through series[0], and without series names the chart has
    // no legend.
    BarChart deaths{"Stage of death", "lost runs", {}, {{}}, {}};
    for (int st = 1; st <= stage_rules::MAXSTAGEPERCHAPTER; ++st) {
        deaths.labels.push_back(std::to_string(st));
        deaths.series[0].push_back(sum.deathsByStage[static_cast<size_t>(st)]);
    }
    md += "## Stage of death\n\n" + plot(deaths, "stage_of_death.png");

    // Runs needed to beat each chapter.
    md +=
        "## Runs needed to beat each chapter\n\n| chapter | careers that beat it | median runs | mean runs "
        "|\n|---|---|---|---|\n";
    auto toBeat = RunsToBeat(s);
    // A chapter enters this map only with its first win, so `v` is never empty here.
    for (auto& [chapter, v] : toBeat) {
        std::sort(v.begin(), v.end());
        double mean = 0;
        for (int x : v) mean += x;
        mean /= static_cast<double>(v.size());
        // For an even count the median is the upper of the two middle values: 2, 3, 5, 8 gives 5,
        // beside a mean of 4.5.
        md += "| " + std::to_string(chapter) + " | " + std::to_string(v.size()) + " | " +
              std::to_string(v[v.size() / 2]) + " | " + Fixed(mean) + " |\n";
    }
    size_t longest = 0;
    for (const auto& [c, runs] : s.careers) longest = std::max(longest, runs.size());
    BarChart within{"Careers that have beaten chapter 1, by run", "share of careers (%)", {}, {{}}, {}};
    {
        std::vector<int> firstWin;
        for (const auto& [c, runs] : s.careers) {
            // Position of the first chapter 1 win among all of the career's runs, counted from 1,
            // with 0 for none. Unlike RunsToBeat, runs at other chapters count here too.
            int at = 0;
            for (size_t i = 0; i < runs.size() && !at; ++i)
                if (runs[i]->value("chapter", 0) == 1 && runs[i]->value("won", false))
                    at = static_cast<int>(i) + 1;
            firstWin.push_back(at);
        }
        // The curve is cumulative. First wins at 2, none and 4 give 0 % after run 1, 33.3 % after
        // runs 2 and 3, and 66.7 % after run 4. Careers without a win stay in the divisor, even
        // those that never played chapter 1.
        for (size_t n = 1; n <= longest; ++n) {
            int count = 0;
            for (int at : firstWin) count += at > 0 && at <= static_cast<int>(n);
            within.labels.push_back(std::to_string(n));
            within.series[0].push_back(
                firstWin.empty() ? 0 : 100.0 * count / static_cast<double>(firstWin.size()));
        }
    }
    md += "\n" + plot(within, "chapter_one_beaten.png");

    // Gold and experience per run over a career.
    // Two charts: on one scale, experience (tens a run) would vanish under gold (about a thousand).
    BarChart gold{"Gold per run over a career", "mean gold per run", {}, {{}}, {}};
    BarChart experience{"Experience per run over a career", "mean experience per run", {}, {{}}, {}};
    md +=
        "## Gold and experience per run over a career\n\n| run | runs | gold | experience "
        "|\n|---|---|---|---|\n";
    for (size_t i = 0; i < longest; ++i) {
        double g = 0, x = 0;
        int n = 0;
        // Averages only the careers that reached this run. With careers of 2 and 3 runs, the third
        // row rests on one career, so late rows can be noisier.
        for (const auto& [c, runs] : s.careers)
            if (i < runs.size()) {
                g += runs[i]->value("gold", 0.0);
                x += runs[i]->value("experience", 0.0);
                n++;
            }
        gold.labels.push_back(std::to_string(i + 1));
        gold.series[0].push_back(n ? g / n : 0);
        experience.labels.push_back(std::to_string(i + 1));
        experience.series[0].push_back(n ? x / n : 0);
        md += "| " + std::to_string(i + 1) + " | " + std::to_string(n) + " | " + Fixed(n ? g / n : 0) +
              " | " + Fixed(n ? x / n : 0) + " |\n";
    }
    md += "\n" + plot(gold, "gold_per_run.png");
    md += plot(experience, "experience_per_run.png");

    // Drops of lost runs against the odds the loot table states and the odds its draw gives.
    int drops = 0;
    // Adds up all five rarities though the table lists three, so a drop of a higher rarity would
    // lower the listed shares.
    for (int c : sum.lossDropsByRarity) drops += c;
    // The constants are percentages; dividing by 100 gives fractions like those in `drawn`.
    const double stated[RARITIES] = {LootManager::ITEM_DROP_CHANCE_COMMON / 100.0,
                                     LootManager::ITEM_DROP_CHANCE_RARE / 100.0,
                                     LootManager::ITEM_DROP_CHANCE_EPIC / 100.0, 0, 0};
    // Written out as numbers, so a change to the loot draw does not reach this column by itself.
    const double drawn[RARITIES] = {0.79, 0.15, 0.06, 0, 0};
    BarChart rarity{"Rarity of drops after a lost run",
                    "share of drops (%)",
                    {},
                    {{}, {}, {}},
                    {"observed", "stated odds", "odds of the draw"}};
    md += "## Rarity of drops\n\nDrops after lost runs (a won run always drops an epic item): " +
          std::to_string(drops) +
          ".\n\n| rarity | drops | observed | stated | of the draw |\n|---|---|---|---|---|\n";
    for (int i = 0; i < 3; ++i) {
        // Without any drops the observed share is 0 instead of a division by zero.
        double f = drops ? static_cast<double>(sum.lossDropsByRarity[static_cast<size_t>(i)]) / drops : 0;
        std::string name(ItemRarityName(static_cast<ItemRarity>(i)));
        rarity.labels.push_back(name);
        rarity.series[0].push_back(100 * f);
        rarity.series[1].push_back(100 * stated[i]);
        rarity.series[2].push_back(100 * drawn[i]);
        md += "| " + name + " | " + std::to_string(sum.lossDropsByRarity[static_cast<size_t>(i)]) + " | " +
              Percent(f) + " | " + Percent(stated[i]) + " | " + Percent(drawn[i]) + " |\n";
    }
    md += "\n" + plot(rarity, "drop_rarity.png");

    // Enemy kinds by the health they took.
    std::map<std::string, double> damage;
    std::map<std::string, int> kills;
    for (const auto& r : s.runs) {
        // Tallied again because the summary keeps only the name of the worst kind, not the
        // amounts.
        if (auto d = r.find("damageTaken"); d != r.end() && d->is_object())
            for (auto it = d->begin(); it != d->end(); ++it) damage[it.key()] += it->get<double>();
        if (auto c = r.find("causeOfDeath"); c != r.end() && c->is_string()) kills[c->get<std::string>()]++;
    }
    std::vector<std::pair<double, std::string>> ranked;
    for (const auto& [kind, amount] : damage) ranked.push_back({amount, kind});
    // Sorting through reverse iterators puts the largest amount first; equal amounts come in
    // reverse order of name.
    std::sort(ranked.rbegin(), ranked.rend());
    BarChart lethal{"Health taken from the player by enemy kind", "health per run", {}, {{}}, {}};
    md +=
        "## Enemy kinds that deal the most damage\n\n| kind | health per run | final blows "
        "|\n|---|---|---|\n";
    // Rows come from the damage tally, so a kind named only as a cause of death gets none. A kind
    // without final blows shows 0.
    for (const auto& [amount, kind] : ranked) {
        // Divides by all runs, not just those in which the kind appeared.
        double perRun = sum.runs ? amount / sum.runs : 0;
        lethal.labels.push_back(kind);
        lethal.series[0].push_back(perRun);
        md += "| " + kind + " | " + Fixed(perRun) + " | " + std::to_string(kills[kind]) + " |\n";
    }
    md += "\n" + plot(lethal, "enemy_damage.png");
    md += "Each wound is put down to the kind whose blow, missile or blast dealt it.\n";

    // Opening a stream does not create directories, so `outDir` must exist by now. A failed open
    // also shows up in the test after writing.
    std::ofstream out(fs::path(outDir) / "report.md", std::ios::trunc);
    out << md;
    if (!out) {
        platform::log::Error("{}/report.md cannot be written", outDir);
        return false;
    }
    // False here means that the report was written but at least one chart was not.
    return ok;
}
