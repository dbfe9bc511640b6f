// Quiver: command line, backend choice, and the main loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/command_line_checks.h"
#include "platform/log.h"
#include "platform/resources.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quiver: a 2D archery action game. Drag anywhere to draw the bow, release to shoot."};
    AppOptions options;
    options.host.headless = false;
    std::string seedText, secondsText, size = "1280x720", inputFile;
    std::vector<std::string> shots;
    double seconds = -1;
    cli.add_flag("--headless", options.host.headless,
                 "Run without a window (fixed 1/60 s frames, software drawing)");
    auto* seedOpt = cli.add_option(
        "--seed", seedText, "Seed of the global random generator, a whole number (default: from the clock)");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the preference database, log and analytics file");
    cli.add_option(
        "--assets", options.assetsDir,
        "Folder of the game's assets (default: QUIVER_ASSETS, then beside the program, then installed)");
    cli.add_option("--size", size, "Screen size in pixels, WxH")->default_str("1280x720");
    auto* secondsOpt =
        cli.add_option("--seconds", secondsText,
                       "Run this many seconds of unscaled time, then exit 0 (headless default: 10)");
    cli.add_option("--input", inputFile,
                   "Input script: lines of 'T press|move|release X Y' (pixels from bottom-left)");
    cli.add_option("--state-hash", options.stateHashFile,
                   "Write 'FRAME DIGEST' of the run's state to this file after every 60th frame");
    cli.add_option("--screenshot", shots, "T:PATH, write a PNG of the frame shown at T seconds (repeatable)");
    CLI11_PARSE(cli, argc, argv);

    // Every value is checked before anything starts: a refusal names the option and exits 2.
    std::string error;
    const auto refuse = [&error] {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    };
    int seed = 0;
    if (seedOpt->count() > 0) {
        if (!command_line::ParseSeed(seedText, seed, error)) return refuse();
        options.seed = seed;
    }
    if (!options.assetsDir.empty() && !platform::Resources::HoldsAssets(options.assetsDir)) {
        std::fprintf(stderr, "--assets %s holds no game assets (no Languages/english.txt)\n",
                     options.assetsDir.c_str());
        return 2;
    }
    if (!command_line::ParseSize(size, options.host.width, options.host.height, error)) return refuse();
    if (secondsOpt->count() > 0 && !command_line::ParseSeconds(secondsText, seconds, error)) return refuse();
    options.host.seconds = seconds >= 0 ? seconds : (options.host.headless ? 10.0 : -1.0);
    if (!inputFile.empty()) {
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
        if (!command_line::CheckScreenshot(shot, options.host.seconds, error)) return refuse();
        options.host.screenshots.push_back(shot);
    }
    App app(options);
    if (!app.ok()) {
        std::fprintf(stderr, "Quiver could not start%s\n",
                     options.host.headless ? "" : " a window; try --headless");
        return 1;
    }
    return app.Run();
}
