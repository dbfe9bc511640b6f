// Quiver: command line, backend choice, and the main loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/app.h"
#include "app/command_line_checks.h"
#include "app/simulator.h"
#include "autoplay/autoplay_archer.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/service_settings.h"

namespace {

/// The options of `quiver simulate`, read into `study`.
struct SimulateCommand {
    // Options whose type CLI11 can convert and check directly are bound straight into this study;
    // the rest arrive as text first.
    StudyOptions study;
    // Held as text so that CheckSimulate can parse them after the command line is read and refuse
    // a bad value with a message of its own. The initial values double as the defaults that --help
    // prints.
    std::string relicPolicy = "greedy", shard = "1/1", out = "study", skill = "0.9", seed = "1";
    std::vector<std::string> merge, compare;
    std::string vary;
    bool quiet = false;
    // Set by AddSimulate; main asks it whether the subcommand was given.
    CLI::App* command = nullptr;
};

// Registers the subcommand and binds its options to the fields of s. CLI11 keeps references to
// those fields and writes them during parse, so s must stay alive and in place until parsing is
// done.
void AddSimulate(CLI::App& cli, SimulateCommand& s) {
    s.command = cli.add_subcommand("simulate", "Play careers headlessly with the autoplay archer and report");
    auto* c = s.command;
    // Option defaults apply only to options added afterwards, so this line has to precede the
    // add_option calls. Where the captured value would be empty or misleading, default_str
    // replaces the text shown in the help.
    c->option_defaults()->always_capture_default();  // --help shows each default
    c->add_option("--jobs", s.study.jobs, "Worker processes (default: one per core)")
        ->check(CLI::Range(1, 4096))
        ->default_str("one per core");
    c->add_option("--careers", s.study.careers, "Careers to play")->check(CLI::Range(1, 10000000));
    c->add_option("--runs-per-career", s.study.runsPerCareer, "Runs in each career")
        ->check(CLI::Range(1, 100000));
    c->add_option("--skill", s.skill, "The archer's skill, 0 (clumsy) to 1 (steady)");
    c->add_option("--relic-policy", s.relicPolicy, "random, greedy or fixed:NAME,NAME,...");
    c->add_option("--meta-policy", s.study.metaPolicy, "Between runs: greedy or none")
        ->check(CLI::IsMember({"greedy", "none"}));
    // Read as text because the accepted range is the whole unsigned 64-bit one; CheckSimulate
    // passes it to ParseStudySeed.
    c->add_option("--seed", s.seed, "Seed of the study, 0 to 2^64-1; every career's seed comes from it");
    c->add_option("--start-from", s.study.startFrom, "A data directory whose save every career starts from")
        ->check(CLI::ExistingDirectory)
        ->default_str("a fresh save");
    c->add_option("--shard", s.shard, "K/M: play only the K-th of M equal slices of the careers");
    c->add_option("--out", s.out, "Folder of runs.jsonl, report.md and the plots");
    c->add_option("--merge", s.merge, "Join these runs.jsonl files of shards into --out instead of playing")
        ->check(CLI::ExistingFile)
        ->default_str("");
    c->add_option("--vary", s.vary,
                  "KEY=V1,V2,...: play every career once per value of a tunable remote value and compare")
        ->default_str("");
    // With expected(2) the list holds either no folder or exactly two, which is what RunSimulate
    // relies on when it tests for a size of 2.
    c->add_option("--compare", s.compare,
                  "DIR DIR: compare two finished studies of the same seeds into --out")
        ->expected(2)
        ->check(CLI::ExistingDirectory)
        ->default_str("");
    c->add_flag("--force", s.study.force, "Replace the study already in --out")->default_str("");
    c->add_flag("--no-progress", s.quiet, "No progress bar on the terminal")->default_str("");
}

/// Checks and reads every value of `quiver simulate`; false (with the message written) for a usage error.
bool CheckSimulate(SimulateCommand& s) {
    // Each parser below fills this on failure and refuse prints it, so a refusing branch must set
    // it before calling refuse.
    std::string error;
    const auto refuse = [&error] {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    };
    // The checks short-circuit, so only the first failure is reported and error holds a single
    // message.
    if (!command_line::CheckOutputFolder("--out", s.out, error) ||
        !command_line::ParseFraction("--skill", s.skill, s.study.skill, error) ||
        !command_line::ParseStudySeed(s.seed, s.study.seed, error))
        return refuse();
    auto policy = RelicPolicy::Parse(s.relicPolicy, error);
    if (!policy) {
        // The policy parser's message is given the option's name here, so that the user can tell
        // which value was refused.
        error = "--relic-policy: " + error;
        return refuse();
    }
    s.study.relicPolicy = *policy;
    int k = 0, m = 0;
    char slash = 0;
    std::istringstream shard(s.shard);
    // Reading the last number to the end of the text sets eof, so anything left over is refused.
    // "2/4" gives k = 2 and m = 4 and passes; "2/4x" leaves the x unread, "5/4" has k > m and
    // "0/4" has k < 1, and all three are refused.
    if (!(shard >> k >> slash >> m) || slash != '/' || m < 1 || k < 1 || k > m || !shard.eof()) {
        error = "--shard must look like K/M with 1 <= K <= M (got '" + s.shard + "')";
        return refuse();
    }
    // The index stays 1-based, as typed: it runs from 1 to shardCount.
    s.study.shardIndex = k;
    s.study.shardCount = m;
    // An empty --vary means no comparison of values, and the study's vary fields keep their
    // defaults.
    if (!s.vary.empty() && !ParseVary(s.vary, s.study.varyKey, s.study.varyValues, error)) return refuse();
    return true;
}

// Picks one of three jobs and returns its result as the exit code. Joining is tested before
// comparing, and comparing before playing. It expects CheckSimulate to have succeeded, since the
// seed, skill, policy and shard in study are filled there.
int RunSimulate(SimulateCommand& s, const std::string& assetsDir) {
    s.study.outDir = s.out;
    s.study.assetsDir = assetsDir;
    // The flag is worded negatively on the command line and positively in the study, hence the
    // inversion.
    s.study.progress = !s.quiet;
    if (!s.merge.empty()) return MergeStudies(s.merge, s.out, s.study.force);
    if (s.compare.size() == 2) return CompareStudies(s.compare[0], s.compare[1], s.out, s.study.force);
    return RunStudy(s.study);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quiver: a 2D archery action game. Drag anywhere to draw the bow, release to shoot."};
    cli.set_version_flag("--version", std::string("quiver ") + QUIVER_VERSION);
    AppOptions options;
    options.host.headless = false;
    // The seed, seconds, size and skill are taken as text and parsed after cli.parse, so that a
    // bad value gets the same kind of message and the same exit code as the other checks.
    std::string seedText, secondsText, size = "1280x720", inputFile, skillText = "0.9";
    std::vector<std::string> shots;
    // A negative value means that --seconds was not given; the default is chosen once it is known
    // whether the run is headless.
    double seconds = -1;
    cli.add_flag("--headless", options.host.headless,
                 "Run without a window (fixed 1/60 s frames, software drawing)");
    // The returned option handles are kept so that count() can tell an option that was given from
    // one left at its default.
    auto* seedOpt = cli.add_option(
        "--seed", seedText, "Seed of the global random generator, a whole number (default: from the clock)");
    auto* dataDirOpt = cli.add_option("--data-dir", options.dataDir,
                                      "Folder of the preference database, log and analytics file");
    auto* assetsOpt = cli.add_option(
        "--assets", options.assetsDir,
        "Folder of the game's assets (default: QUIVER_ASSETS, then beside the program, then installed)");
    auto* sizeOpt = cli.add_option("--size", size, "Screen size in pixels, WxH")->default_str("1280x720");
    auto* secondsOpt =
        cli.add_option("--seconds", secondsText,
                       "Run this many seconds of unscaled time, then exit 0 (headless default: 10)");
    cli.add_option("--input", inputFile,
                   "Input script: lines of 'T press|move|release X Y' (pixels from bottom-left)");
    auto* stateHashOpt =
        cli.add_option("--state-hash", options.stateHashFile,
                       "Write 'FRAME DIGEST' of the run's state to this file after every 60th frame");
    cli.add_option("--service", options.serviceSettings,
                   "KEY=VALUE, a service setting over the settings files (repeatable; see README)");
    cli.add_option("--screenshot", shots, "T:PATH, write a PNG of the frame shown at T seconds (repeatable)");
    bool autoplay = false;
    float skill = 0.9f;
    cli.add_flag("--autoplay", autoplay, "The game plays itself through the pointer");
    cli.add_option("--skill", skillText, "Skill of --autoplay, 0 (clumsy) to 1 (steady)")->default_str("0.9");
    // Declared in main because the parser holds references into it until parsing ends.
    SimulateCommand simulate;
    AddSimulate(cli, simulate);
    // A usage error exits 2 whichever check caught it; help and the version exit 0.
    try {
        // CLI11 reports help and version requests as exceptions too. Success derives from
        // ParseError, so its handler must come first, or --help would exit with 2.
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; the library's own exit code is dropped in favour of 2.
        cli.exit(e);
        return 2;
    }

    // Every value is checked before anything starts: a refusal names the option and exits 2.
    std::string error;
    const auto refuse = [&error] {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    };
    // Only a folder named explicitly is checked here, and a bad one is a usage error with exit
    // code 2. Failing to find assets by the default search is a start failure and exits with 1.
    if (assetsOpt->count() > 0 && !platform::Resources::HoldsAssets(options.assetsDir)) {
        std::fprintf(stderr, "--assets '%s' holds no game assets (no %s)\n", options.assetsDir.c_str(),
                     platform::Resources::MissingAsset(options.assetsDir).c_str());
        return 2;
    }
    // This pass checks only the shape and the key of each setting; the values are tried further
    // down, by ApplyOverrides.
    for (const std::string& setting : options.serviceSettings) {
        const size_t eq = setting.find('=');
        if (eq == std::string::npos || eq == 0 || !platform::ServiceSettings::Knows(setting.substr(0, eq))) {
            // A setting without a usable key is printed whole. With an unknown key only the part
            // before '=' is printed, so "foo=bar" is reported as 'foo'.
            std::fprintf(
                stderr, "--service must look like KEY=VALUE with a known KEY (got '%s')\n",
                eq == std::string::npos || eq == 0 ? setting.c_str() : setting.substr(0, eq).c_str());
            return 2;
        }
    }
    // The assets are found once, after the command line is known good: without them there is no game.
    const auto locateAssets = [&options] {
        // Locate receives the --assets value, empty if none was given, and the result replaces it,
        // so later code sees the folder actually in use.
        options.assetsDir = platform::Resources::Locate(options.assetsDir);
        if (options.assetsDir.empty()) {
            std::fprintf(stderr, "Quiver cannot start: its assets were not found (give --assets DIR)\n");
            return false;
        }
        platform::Resources::SetRoot(options.assetsDir);
        return true;
    };
    // The subcommand leaves here, so the checks below apply to the game alone.
    if (simulate.command->parsed()) {
        if (!CheckSimulate(simulate)) return 2;
        // Joining or comparing finished studies plays nothing and needs no assets.
        if (simulate.merge.empty() && simulate.compare.empty() && !locateAssets()) return 1;
        return RunSimulate(simulate, options.assetsDir);
    }
    if (dataDirOpt->count() > 0 && !command_line::CheckDataDirectory(options.dataDir, error)) return refuse();
    if (stateHashOpt->count() > 0 &&
        !command_line::CheckWritableFile("--state-hash", options.stateHashFile, error))
        return refuse();
    // Checked even without --autoplay, so a malformed --skill is refused in either case.
    if (!command_line::ParseFraction("--skill", skillText, skill, error)) return refuse();
    int seed = 0;
    // options.seed stays unset unless the option was given, which keeps an explicit 0 distinct
    // from no seed at all.
    if (seedOpt->count() > 0) {
        if (!command_line::ParseSeed(seedText, seed, error)) return refuse();
        options.seed = seed;
    }
    if (!command_line::ParseSize(size, options.host.width, options.host.height, error)) return refuse();
    if (secondsOpt->count() > 0 && !command_line::ParseSeconds(secondsText, seconds, error)) return refuse();
    // Must precede the screenshot checks, which use the length of the run. With --seconds 5 the
    // value is 5; without it a headless run gets 10 and a windowed one gets -1.
    options.host.seconds = seconds >= 0 ? seconds : (options.host.headless ? 10.0 : -1.0);
    // A trial run on a temporary object that is discarded afterwards; it only finds out whether
    // the values are accepted. The settings themselves travel on in options.serviceSettings.
    if (platform::ServiceSettings checked; !checked.ApplyOverrides(options.serviceSettings)) {
        std::fprintf(stderr, "--service: a setting was refused (the message above names it)\n");
        return 2;
    }
    if (!inputFile.empty()) {
        // The check runs first for its more precise message; the stream is still tested after
        // opening, because the open itself can fail.
        if (!command_line::CheckInputFile(inputFile, error)) return refuse();
        std::ifstream in(inputFile);
        if (!in) {
            std::fprintf(stderr, "Input script %s cannot be read\n", inputFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!platform::ParseInputScript(text.str(), options.host.input, error)) {
            std::fprintf(stderr, "Input script %s, %s\n", inputFile.c_str(), error.c_str());
            return 2;
        }
    }
    for (const auto& s : shots) {
        platform::Screenshot shot;
        if (!platform::ParseScreenshot(s, shot)) {
            std::fprintf(stderr, "--screenshot must look like T:PATH (got '%s')\n", s.c_str());
            return 2;
        }
        // Each shot is checked against the settled run length and stored only after it passes.
        if (!command_line::CheckScreenshot(shot, options.host.seconds, error)) return refuse();
        options.host.screenshots.push_back(shot);
    }
    if (!locateAssets()) return 1;
    options.rememberWindow = !options.host.headless;
    options.sizeGiven = sizeOpt->count() > 0;
    std::unique_ptr<AutoplayArcher> archer;
    // Null until the App exists. The frame hook tests it, so a call made while App is being
    // constructed would do nothing.
    App* running = nullptr;
    if (autoplay) {
        AutoplaySettings settings;
        settings.skill = skill;
        // Without --seed the archer plays with seed 1, so its own random choices do not depend on
        // the clock.
        settings.seed = static_cast<uint64_t>(options.seed.value_or(1));
        settings.metaPolicy = MetaPolicy::Kind::Greedy;  // a demonstration shows the menus at work too
        archer = std::make_unique<AutoplayArcher>(settings);
        // The hook captures archer and running by reference. Both are declared before app and are
        // therefore destroyed after it, so the references hold for as long as app can call the
        // hook.
        options.beforeFrame = [&] {
            if (running) archer->Step(running->host());
        };
    }
    // Copies or reads the finished options, so everything in them, the hook included, has to be
    // set before this line.
    App app(options);
    running = &app;
    // A failed start exits with 1, unlike the usage errors above. The hint about --headless is
    // added only when a window was asked for.
    if (!app.ok()) {
        std::fprintf(stderr, "Quiver could not start%s\n",
                     options.host.headless ? "" : " a window; try --headless");
        return 1;
    }
    return app.Run();
}
