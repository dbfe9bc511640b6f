// Quiver: command line, backend choice, and the main loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quiver: a 2D archery action game. Drag anywhere to draw the bow, release to shoot."};
    AppOptions options;
    options.host.headless = false;
    int seed = 0;
    std::string size = "1280x720", inputFile;
    std::vector<std::string> shots;
    double seconds = -1;
    cli.add_flag("--headless", options.host.headless,
                 "Run without a window (fixed 1/60 s frames, software drawing)");
    auto* seedOpt =
        cli.add_option("--seed", seed, "Seed of the global random generator (default: from the clock)");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the preference database, log and analytics file");
    cli.add_option("--size", size, "Screen size in pixels, WxH")->default_str("1280x720");
    cli.add_option("--seconds", seconds,
                   "Run this many seconds of unscaled time, then exit 0 (headless default: 10)");
    cli.add_option("--input", inputFile,
                   "Input script: lines of 'T press|move|release X Y' (pixels from bottom-left)");
    cli.add_option("--state-hash", options.stateHashFile,
                   "Write 'FRAME DIGEST' of the run's state to this file after every 60th frame");
    cli.add_option("--service", options.serviceSettings,
                   "KEY=VALUE, a service setting over the settings files (repeatable; see README)");
    cli.add_option("--screenshot", shots, "T:PATH, write a PNG of the frame shown at T seconds (repeatable)");
    CLI11_PARSE(cli, argc, argv);

    if (seedOpt->count() > 0) options.seed = seed;
    int w = 0, h = 0;
    char x = 0;
    std::istringstream sz(size);
    if (!(sz >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "--size must look like 1280x720 (got '%s')\n", size.c_str());
        return 2;
    }
    options.host.width = w;
    options.host.height = h;
    options.host.seconds = seconds >= 0 ? seconds : (options.host.headless ? 10.0 : -1.0);
    if (!inputFile.empty()) {
        std::ifstream in(inputFile);
        if (!in) {
            std::fprintf(stderr, "Input script %s cannot be read\n", inputFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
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
