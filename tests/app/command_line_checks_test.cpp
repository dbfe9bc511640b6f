/*
 * Feeds tables of good and bad option values to the command line checks and compares each verdict
 * with the expected one. The first test covers values that are parsed into numbers, the second
 * covers paths that are looked up on disk in a temporary folder. In both, a refusal must also
 * leave a message in `error`, since that text is what the user gets to see.
 */
#include "app/command_line_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "save/data_fixture.h"

using namespace command_line;

TEST(CommandLine, SecondsSizeAndSeedRefuseWhatTheyCannotHonour) {
    struct Case {
        const char* option;
        const char* value;
        bool accepted;
    };
    // The pairs sit on either side of each limit: 1000000 seconds pass and 1000001 do not, a width
    // of 64 passes and 63 does not, and a seed must fit a 32-bit int, so -2147483648 passes and
    // 2147483648 does not. The rest have trailing text, missing parts or the wrong form, such as a
    // capital X or a leading plus sign.
    const Case cases[] = {
        {"seconds", "12", true},       {"seconds", "2.5", true},
        {"seconds", "0", true},        {"seconds", "1000000", true},
        {"seconds", "inf", false},     {"seconds", "1e308", false},
        {"seconds", "nan", false},     {"seconds", "", false},
        {"seconds", "-1", false},      {"seconds", "5s", false},
        {"seconds", "1000001", false}, {"size", "1280x720", true},
        {"size", "64x8192", true},     {"size", "1280x720junk", false},
        {"size", "1280X720", false},   {"size", "1280x", false},
        {"size", "x720", false},       {"size", "63x720", false},
        {"size", "+1280x720", false},  {"size", "99999999999x720", false},
        {"seed", "1", true},           {"seed", "-2147483648", true},
        {"seed", "abc", false},        {"seed", "", false},
        {"seed", "12abc", false},      {"seed", "2147483648", false},
        {"seed", "1.5", false},
    };
    for (const Case& c : cases) {
        const std::string option = c.option;
        std::string error;
        // Starts false, so a row whose option matches none of the three parsers counts as refused.
        bool ok = false;
        double seconds = -7;
        int width = 0, height = 0, seed = 0;
        if (option == "seconds") ok = ParseSeconds(c.value, seconds, error);
        if (option == "size") ok = ParseSize(c.value, width, height, error);
        if (option == "seed") ok = ParseSeed(c.value, seed, error);
        EXPECT_EQ(ok, c.accepted) << "--" << option << " '" << c.value << "'";
        if (!c.accepted) {
            // The message must name both the option and the quoted value, so for the size "x720"
            // it has to contain --size and 'x720'.
            EXPECT_NE(error.find("--" + option), std::string::npos) << error;
            EXPECT_NE(error.find(std::string("'") + c.value + "'"), std::string::npos) << error;
        }
    }
    std::string error;
    int seed = 0;
    ParseSeed("abc", seed, error);
    EXPECT_NE(error.find("random generator"), std::string::npos) << "says what a seed is: " << error;
    // The table only checks the verdict, so this checks that width and height land in the right
    // outputs and are not swapped.
    int w = 0, h = 0;
    ASSERT_TRUE(ParseSize("800x600", w, h, error));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST(CommandLine, InputAndScreenshotPathsMustBeUsable) {
    TempDir dir;
    const std::string script = dir.path + "/play.txt";
    std::ofstream(script) << "1 press 10 10\n";
    std::filesystem::create_directory(dir.path + "/shots");
    struct Case {
        std::string input;          // empty: no input checked
        platform::Screenshot shot;  // empty path: no screenshot checked
        double seconds;
        bool accepted;
    };
    // A row fills in either the input or the screenshot, and the empty one is skipped below. Where
    // a screenshot is given, its first number is the moment it is taken: 11 in a run of 10 seconds
    // is refused, but with -1 the run has no set end and 11 is fine.
    const Case cases[] = {
        {script, {}, 10, true},
        {dir.path, {}, 10, false},  // a folder
        {dir.path + "/missing.txt", {}, 10, false},
        {"", {5, dir.path + "/a.png"}, 10, true},
        {"", {5, dir.path + "/shots/a.png"}, 10, true},
        {"", {5, dir.path + "/new/a.png"}, 10, true},          // its own missing folder is made
        {"", {5, dir.path + "/new/deeper/a.png"}, 10, false},  // nothing deeper
        {"", {11, dir.path + "/a.png"}, 10, false},            // after the run ends
        {"", {11, dir.path + "/a.png"}, -1, true},             // a window runs until closed
        {"", {5, dir.path + "/shots"}, 10, false},             // a folder
        {"", {5, script + "/a.png"}, 10, false},               // a file where the folder should be
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts true because the checks are optional here; only one that is actually called can
        // turn it false.
        bool ok = true;
        if (!c.input.empty()) ok = CheckInputFile(c.input, error);
        if (!c.shot.path.empty()) ok = CheckScreenshot(c.shot, c.seconds, error);
        EXPECT_EQ(ok, c.accepted) << c.input << c.shot.path << " at " << c.shot.time << ": " << error;
        if (!c.accepted) {
            EXPECT_FALSE(error.empty());
        }
    }
    // Two accepted or refused rows name paths under "new", so a check that created folders as a
    // side effect would leave it behind, and would also change the verdict of later rows.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/new")) << "checking makes no folders";
}
