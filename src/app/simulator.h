#pragma once
// The designer's balance study: careers of runs played headlessly, without drawing, by the autoplay
// archer, spread over worker processes, one JSON line per run, then a report. A career is one player
// from a fresh (or given) save through its runs; each career's seed comes from the study's seed and the
// career's number alone, so any slice of a study, on any machine and with any number of workers, plays
// exactly the same runs.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/relic_policy.h"

struct StudyOptions {
    int careers = 1;
    int runsPerCareer = 10;
    float skill = 0.9f;
    RelicPolicy relicPolicy;
    /// What the player does between runs on the screens that offer choices: "greedy" or "none".
    std::string metaPolicy = "greedy";
    uint64_t seed = 1;
    /// A data directory whose save every career starts from; empty: a fresh player.
    std::string startFrom;
    /// The game's assets (--assets); empty: found as the game finds them.
    std::string assetsDir;
    /// This machine's slice: shard `shardIndex` (1-based) of `shardCount`.
    int shardIndex = 1, shardCount = 1;
    /// Worker processes; 0: one per core.
    int jobs = 0;
    /// Where runs.jsonl, the report and its plots go.
    std::string outDir = "study";
    /// Draw a progress bar on the terminal.
    bool progress = true;
    /// Unscaled seconds after which a run that has not ended stops its career.
    double maxRunSeconds = 1800;
    /// Write into an `outDir` that already holds a study (its files are replaced).
    bool force = false;
    /// --vary: a tunable remote value and the values (JSON text: 1.2, 3, true) each played on every career.
    std::string varyKey;
    std::vector<std::string> varyValues;
    /// The remote value every career of this pass plays with (empty key: the game's own values).
    std::string tuningKey, tuningValue;
};

/// The remote values a study may vary, as the remote configuration names them.
const std::vector<std::string>& TunableKeys();
/// Reads "KEY=V1,V2,..." into `key` and `values`; false with `error` saying why (an unknown key, a value
/// that is not a number or true/false, fewer than two values, a value given twice).
bool ParseVary(const std::string& text, std::string& key, std::vector<std::string>& values,
               std::string& error);
/// The folder name of one value of a varied study inside its --out ("enemy_hp_multiplier=1.2").
std::string TuningFolder(const std::string& key, const std::string& value);

/// The seed of career `career` (0-based) of a study seeded with `studySeed`; positive and below 2^31.
int CareerSeed(uint64_t studySeed, int career);
/// The careers [first, last) of shard `k` (1-based) of `m`, out of `careers`.
std::pair<int, int> ShardRange(int careers, int k, int m);

/// Plays career `career` of the study in this process, in the data directory `workDir` (made, and
/// filled from the starting save when there is one), and hands each finished run's JSON line (no newline)
/// to `onRun`. Returns the number of runs played.
int PlayCareer(const StudyOptions& options, int career, const std::string& workDir,
               const std::function<void(const std::string&)>& onRun);

/// The whole study: workers, progress bar, the merged runs.jsonl and runs.csv, study.json (what was
/// studied) and the report in `outDir`; with a --vary, one such folder per value and a comparison report
/// on top. Refused (2) when `outDir` holds a study and `force` is off. Ctrl-C stops it with the runs
/// finished so far written and reported (130); a worker that dies has its unfinished careers named and
/// makes the exit code 1. The process exit code.
int RunStudy(const StudyOptions& options);

/// Joins the runs.jsonl files of shards into `outDir` (ordered by career and run, duplicates refused) and
/// writes its report. A line that is not a run (damaged, torn, a `career` or `run` that is not a whole
/// number in range) is named by file and line number and refuses the merge (1). The process exit code.
int MergeStudies(const std::vector<std::string>& inputs, const std::string& outDir, bool force = false);

/// Compares two finished studies played on the same career seeds: a comparison report in `outDir`.
/// Studies whose careers have other seeds are refused (1). The process exit code.
int CompareStudies(const std::string& first, const std::string& second, const std::string& outDir,
                   bool force = false);

/// Reads run lines (complete lines only; a torn last line and lines that are not runs are skipped and
/// logged), sorted by career and run.
std::vector<std::string> ReadRunLines(const std::vector<std::string>& paths);

/// The whole-number key of a run line; false with `error` naming the member at fault (the key's, or any
/// other member of the wrong type).
bool RunKey(const std::string& line, int& career, int& run, std::string& error);
