#pragma once
// The summary of a balance study: headline numbers, tables and PNG plots, as report.md in the study's
// folder with its plots beside it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// What was studied, as study.json keeps it beside runs.jsonl and the report opens with it.
struct StudyHeader {
    int careers = 0, runsPerCareer = 0;
    uint64_t seed = 0;
    double skill = 0;
    std::string relicPolicy, metaPolicy;
    /// "KEY=VALUE" of the remote value this study played with, or empty.
    std::string tuning;
    /// "K/M", or "merged from N files".
    std::string shard = "1/1";
    std::string version, commit;
    /// When it started (UTC, ISO 8601), how long it took and how many workers played it.
    std::string started;
    double wallSeconds = 0;
    int workers = 0;
    bool interrupted = false;
    /// Careers a dead worker left unfinished.
    std::vector<int> lostCareers;

    nlohmann::json ToJson() const;
    /// Reads what it can of `j`; missing members keep their defaults.
    static StudyHeader FromJson(const nlohmann::json& j);
};

/// The game's version and the source's commit ("unknown" when it cannot be told).
std::string GameVersion();
std::string SourceCommit();

/// The figures the report is built on, computed from the run lines of a study.
struct StudySummary {
    int careers = 0;
    int runs = 0;
    /// Careers that won chapter 1 within their runs, over all careers that played chapter 1.
    double chapterOneBeaten = 0;
    int chapterOneCareers = 0, chapterOneBeatenCareers = 0;
    /// The enemy kind that took the most health from the player overall ("" when none did).
    std::string mostLethalKind;
    double goldPerRun = 0;
    double experiencePerRun = 0;
    /// Losses by the stage they ended on as the player saw it (1 .. 10 in ten-stage mode), index 1 .. 20
    /// (0 unused).
    std::vector<int> deathsByStage;
    /// Drops seen of each rarity, in ItemRarity order up to LEGENDARY, among lost runs.
    std::vector<int> lossDropsByRarity;
};

/// What is wrong with a run line's members (a `chapter` that is text, a `relics` that is no list of names),
/// or empty when every member the report reads has its type. `career` and `run` are the caller's to check.
std::string RunLineProblem(const nlohmann::json& run);

/// Reads the figures from run lines (JSON objects, as written by the simulator); damaged lines are skipped.
StudySummary SummariseStudy(const std::vector<std::string>& lines);

/// Writes report.md and its plots into `outDir`; false when something could not be written.
bool WriteStudyReport(const std::vector<std::string>& lines, const std::string& outDir,
                      const StudyHeader& header = {});

/// Writes runs.csv into `outDir`: one row per run, the health lost to each enemy kind in a column of its
/// own; false when it could not be written.
bool WriteRunsCsv(const std::vector<std::string>& lines, const std::string& outDir);

/// One tuning of a comparison: its label ("enemy_hp_multiplier=1.2"), header and run lines.
struct StudyVariant {
    std::string label;
    StudyHeader header;
    std::vector<std::string> lines;
};

/// Writes report.md of a comparison into `outDir`: each figure per variant with its 95 % interval, and its
/// difference to the first variant with a paired 95 % interval (careers with the same seed are the same
/// player); false when something could not be written.
bool WriteComparisonReport(const std::vector<StudyVariant>& variants, const std::string& outDir);
