// The window's remembered place: what is stored reads back, and damaged or absurd text opens the default
// window instead of one off the screen, without touching the game's own documents.
#include "platform/window_settings.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "save/data_fixture.h"

using namespace platform;

// A width of 0 is how Read says that no usable placement is known, both for an empty store and for
// text it rejects.
TEST(WindowSettings, APlacementReadsBackAndBadTextReadsAsUnknown) {
    TempDir dir;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir.path));
    EXPECT_EQ(window_settings::Read(store).width, 0) << "nothing stored yet";

    // A neighbouring document in the same store, compared again after Write to show that saving
    // the window leaves it alone.
    store.SetString("settingsData", R"({"isSoundOn":true})");
    // The negative x is deliberate: such a position is legitimate and must not be mistaken for
    // damage.
    WindowPlacement placed{-40, 120, 1000, 640, true, true};
    ASSERT_TRUE(window_settings::Write(store, placed));
    const WindowPlacement back = window_settings::Read(store);
    EXPECT_EQ(back.x, -40);
    EXPECT_EQ(back.y, 120);
    EXPECT_EQ(back.width, 1000);
    EXPECT_EQ(back.height, 640);
    EXPECT_TRUE(back.positioned && back.fullscreen);
    EXPECT_EQ(store.GetString("settingsData").value_or(""), R"({"isSoundOn":true})");

    struct Case {
        const char* text;
        int width;
        bool positioned;
        int warnings;
    };
    // A bad position costs only the position: the size is kept, positioned is false and nothing is
    // logged. A bad size, a fractional one included, or text that is not a JSON object discards
    // the whole placement with one warning.
    const Case cases[] = {
        {R"({"width":900,"height":500})", 900, false, 0},
        {R"({"width":900,"height":500,"x":"left","y":3})", 900, false, 0},
        {R"({"width":900,"height":500,"x":5000000,"y":3})", 900, false, 0},
        {R"({"width":20,"height":500})", 0, false, 1},
        {R"({"width":900,"height":99999})", 0, false, 1},
        {R"({"width":900.5,"height":500})", 0, false, 1},
        {R"([1280,720])", 0, false, 1},
        {"{not json", 0, false, 1},
    };
    for (const Case& c : cases) {
        // The raw text goes in under the key directly, bypassing Write, so that Read meets
        // malformed input.
        store.SetString(window_settings::KEY, c.text);
        log::ResetCounts();
        const WindowPlacement p = window_settings::Read(store);
        EXPECT_EQ(p.width, c.width) << c.text;
        EXPECT_EQ(p.positioned, c.positioned) << c.text;
        EXPECT_EQ(log::GetCounts().warnings, c.warnings) << c.text;
    }
}
