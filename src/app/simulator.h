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
};

/// The seed of career `career` (0-based) of a study seeded with `studySeed`; positive and below 2^31.
int CareerSeed(uint64_t studySeed, int career);
/// The careers [first, last) of shard `k` (1-based) of `m`, out of `careers`.
std::pair<int, int> ShardRange(int careers, int k, int m);

/// Plays career `career` of the study in this process, in the data directory `workDir` (made, and
/// filled from the starting save when there is one), and hands each finished run's JSON line (no newline)
/// to `onRun`. Returns the number of runs played.
int PlayCareer(const StudyOptions& options, int career, const std::string& workDir,
               const std::function<void(const std::string&)>& onRun);

/// The whole study: workers, progress bar, the merged runs.jsonl and the report in `outDir`. Ctrl-C
/// stops it with the runs finished so far written and reported. The process exit code.
int RunStudy(const StudyOptions& options);

/// Joins the runs.jsonl files of shards into `outDir` (ordered by career and run, duplicates refused) and
/// writes its report. The process exit code.
int MergeStudies(const std::vector<std::string>& inputs, const std::string& outDir);

/// Reads run lines (complete lines only; a torn last line is skipped), sorted by career and run.
std::vector<std::string> ReadRunLines(const std::vector<std::string>& paths);
