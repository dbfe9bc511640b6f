// Unchanged frames are not drawn again: only a change of picture, size or clear colour, or an explicit
// invalidation, draws.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/shapes.h"

using namespace platform;

// Each step is compared with the frame before it, so the order of the table's rows is part of the
// test.
TEST(GraphicsSkip, OnlyAChangedFrameIsDrawnAgain) {
    auto gfx = Graphics::Offscreen(64, 64);
    ASSERT_TRUE(gfx);
    gfx->SetSkipUnchanged(true);
    Mesh square;
    shapes::GradientRect(square, {10, 10}, {30, 30}, Color::Hex(0xFF0000), Color::Hex(0xFF0000));
    DrawList list;
    // The list is emptied and built anew on each call, so a repeated frame has to be recognised by
    // its content. LastFrameSkipped is read after Present, once the frame is finished.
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
        // The invalidated row repeats the frame before it exactly, so nothing but the invalidation
        // can make it draw.
        if (s.invalidate) gfx->Invalidate();
        EXPECT_EQ(draw(s.clear, s.shift), s.drawn) << s.what;
    }
    // A skipped frame leaves the last picture in place.
    EXPECT_EQ(gfx->ReadPixel(20, 20).r, 1.0f);
    // The shifted square spans x 15 to 35, so (2, 2) lies outside it and shows the last clear
    // colour.
    EXPECT_EQ(gfx->ReadPixel(2, 2).g, 1.0f);
}

// The backdrop drawn from its cached picture looks the same as drawn directly, and follows its changes.
TEST(GraphicsSkip, TheCachedBackdropMatchesDirectDrawingAndFollowsChanges) {
    auto cached = Graphics::Offscreen(64, 64), direct = Graphics::Offscreen(64, 64);
    ASSERT_TRUE(cached && direct);
    auto frame = [](Color sky, Vector2 sun) {
        Mesh back, front;
        shapes::GradientRect(back, {0, 0}, {64, 64}, sky, Color::Hex(0x224488));
        shapes::Circle(back, sun, 6, Color::Hex(0xFFE3A3));
        shapes::GradientRect(front, {20, 40}, {44, 60}, Color::Hex(0x3E5C4A), Color::Hex(0x3E5C4A));
        std::pair<DrawList, DrawList> lists;
        lists.first.AddMesh(back, Color::White(), [](Vector2 p) { return p; });
        lists.second.AddMesh(front, Color::White(), [](Vector2 p) { return p; });
        return lists;
    };
    // The second look repeats the first, so a cached picture could serve again; the third changes
    // both sky and sun, so a stale picture would show up as a difference.
    const std::pair<Color, Vector2> looks[] = {
        {Color::Hex(0xF3C98B), {40, 12}}, {Color::Hex(0xF3C98B), {40, 12}}, {Color::Hex(0x8BC9F3), {20, 20}}};
    for (const auto& [sky, sun] : looks) {
        auto [back, front] = frame(sky, sun);
        cached->Clear(Color::Black());
        // The backdrop is passed beside the front list and must end up behind it, as when the
        // other backend draws back and then front.
        cached->Draw(front, &back);
        direct->Clear(Color::Black());
        direct->Draw(back);
        direct->Draw(front);
        // Steps of 7 from 0 to 63 give 100 samples, enough to touch sky, sun and front: (42, 14)
        // is inside the first sun, centred on (40, 12) with radius 6.
        for (int y = 0; y < 64; y += 7)
            for (int x = 0; x < 64; x += 7) {
                Color a = cached->ReadPixel(x, y), b = direct->ReadPixel(x, y);
                ASSERT_NEAR(a.r, b.r, 0.01f) << x << "," << y;
                ASSERT_NEAR(a.g, b.g, 0.01f) << x << "," << y;
                ASSERT_NEAR(a.b, b.b, 0.01f) << x << "," << y;
            }
    }
}
