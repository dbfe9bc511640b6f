// Unchanged frames are not drawn again: only a change of picture, size or clear colour, or an explicit
// invalidation, draws.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/shapes.h"

using namespace platform;

TEST(GraphicsSkip, OnlyAChangedFrameIsDrawnAgain) {
    auto gfx = Graphics::Offscreen(64, 64);
    ASSERT_TRUE(gfx);
    gfx->SetSkipUnchanged(true);
    Mesh square;
    shapes::GradientRect(square, {10, 10}, {30, 30}, Color::Hex(0xFF0000), Color::Hex(0xFF0000));
    DrawList list;
    auto draw = [&](Color clear, Vector2 shift) {
        list.Clear();
        list.AddMesh(square, Color::White(), [&](Vector2 p) { return p + shift; });
        gfx->Clear(clear);
        gfx->Draw(list);
        gfx->Present();
        return !gfx->LastFrameSkipped();
    };
    struct Step {
        const char* what;
        Color clear;
        Vector2 shift;
        bool invalidate, drawn;
    };
    const Color blue = Color::Hex(0x0000FF), green = Color::Hex(0x00FF00);
    const Step steps[] = {
        {"the first frame", blue, {0, 0}, false, true},
        {"the same frame", blue, {0, 0}, false, false},
        {"a moved square", blue, {5, 0}, false, true},
        {"the moved square again", blue, {5, 0}, false, false},
        {"another clear colour", green, {5, 0}, false, true},
        {"after an invalidation", green, {5, 0}, true, true},
    };
    for (const Step& s : steps) {
        if (s.invalidate) gfx->Invalidate();
        EXPECT_EQ(draw(s.clear, s.shift), s.drawn) << s.what;
    }
    // A skipped frame leaves the last picture in place.
    EXPECT_EQ(gfx->ReadPixel(20, 20).r, 1.0f);
    EXPECT_EQ(gfx->ReadPixel(2, 2).g, 1.0f);
}
