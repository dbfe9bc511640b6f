#pragma once
// The summary of a balance study: headline numbers, tables and PNG plots, as report.md in the study's
// folder with its plots beside it.
#include <string>
#include <vector>

/// The figures the report is built on, computed from the run lines of a study.
struct StudySummary {
    int careers = 0;
    int runs = 0;
    /// Careers that won chapter 1 within their runs, over all careers that played chapter 1.
    double chapterOneBeaten = 0;
    /// The enemy kind that took the most health from the player overall ("" when none did).
    std::string mostLethalKind;
    double goldPerRun = 0;
    double experiencePerRun = 0;
    /// Losses by the stage they ended on, index 1 .. 20 (0 unused).
    std::vector<int> deathsByStage;
    /// Drops seen of each rarity, in ItemRarity order up to LEGENDARY, among lost runs.
    std::vector<int> lossDropsByRarity;
};

/// Reads the figures from run lines (JSON objects, as written by the simulator); damaged lines are skipped.
StudySummary SummariseStudy(const std::vector<std::string>& lines);

/// Writes report.md and its plots into `outDir`; false when something could not be written.
bool WriteStudyReport(const std::vector<std::string>& lines, const std::string& outDir);
