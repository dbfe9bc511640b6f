/*
 * Runs a headless host for 0.2 seconds with two timed screenshots, one missing a single folder
 * level and one missing two, then checks the exit code, the disk and the error count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "save/data_fixture.h"

using namespace platform;

TEST(HostScreenshots, AShotThatCannotBeWrittenFailsTheRunAndMakesNoFolderTree) {
    TempDir dir;
    Engine engine;
    HostOptions o;
    o.headless = true;
    o.seconds = 0.2;
    o.screenshots = {{0.05, dir.path + "/new/ok.png"}, {0.1, dir.path + "/deep/er/lost.png"}};
    auto host = Host::Create(o);
    ASSERT_NE(host, nullptr);
    // Reset after Create, so only errors from the run are counted.
    platform::log::ResetCounts();
    EXPECT_EQ(host->Run(engine), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/new/ok.png")) << "its own missing folder is made";
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/deep")) << "nothing deeper";
    EXPECT_EQ(platform::log::GetCounts().errors, 1);
}
