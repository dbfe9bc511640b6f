#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "save/data_fixture.h"

using platform::PrefsStore;
using namespace std::string_literals;

TEST(PrefsStore, ValuesSurviveCloseAndReopen) {
    TempDir dir;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(dir.path));
        EXPECT_TRUE(store.SetString("playerData", "{\"gold\":1.0}"));
        EXPECT_TRUE(store.SetString("playerData", "{\"gold\":2.0}"));  // replaces
        EXPECT_TRUE(store.SetString("empty", ""));
        EXPECT_TRUE(store.SetString("text", "Ça va? 日本語 \"quotes\"\n\0end"s));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        EXPECT_FALSE(store.DeleteKey("gone"));
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path));
    EXPECT_EQ(reopened.GetString("playerData"), "{\"gold\":2.0}");
    EXPECT_EQ(reopened.GetString("empty"), "");
    EXPECT_EQ(reopened.GetString("text"), "Ça va? 日本語 \"quotes\"\n\0end"s);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_FALSE(reopened.GetString("never").has_value());
}

TEST(PrefsStore, UnopenableLocationFallsBackToMemory) {
    TempDir dir;
    const std::string blocker = dir.path + "/not-a-folder";
    std::ofstream(blocker) << "a file where the data folder should be";
    platform::log::ResetCounts();
    PrefsStore store;
    EXPECT_FALSE(store.Open(blocker));
    EXPECT_GE(platform::log::GetCounts().errors, 1);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.SetString("settingsData", "{}"));
    EXPECT_EQ(store.GetString("settingsData"), "{}");
}

TEST(PrefsStore, DamagedDatabaseIsLeftUntouched) {
    TempDir dir;
    const std::string file = dir.path + "/prefs.sqlite";
    const std::string garbage(4096, 'Q');
    std::ofstream(file, std::ios::binary) << garbage;
    platform::log::ResetCounts();
    {
        PrefsStore store;
        EXPECT_FALSE(store.Open(dir.path));
        EXPECT_GE(platform::log::GetCounts().errors, 1);
        EXPECT_TRUE(store.SetString("playerData", "{}"));  // kept in memory
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), garbage);
}
