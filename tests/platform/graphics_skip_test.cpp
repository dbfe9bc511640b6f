// Unchanged frames are not drawn again: only a change of picture, size or clear colour, or an explicit
// invalidation, draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// The backdrop drawn from its cached picture looks the same as drawn directly, and follows its changes;
// where the backdrop leaves the screen bare or is translucent, the frame's clear colour shows through.
TEST(GraphicsSkip, TheCachedBackdropMatchesDirectDrawingAndFollowsChanges) {
    auto cached = Graphics::Offscreen(64, 64), direct = Graphics::Offscreen(64, 64);
    ASSERT_TRUE(cached && direct);
    auto frame = [](Color sky, Vector2 sun) {
        Mesh back, front;
        // A translucent sky over the lower part only: the clear colour shows above it and through it.
        const bool bare = sky.a < 1;
        shapes::GradientRect(back, {0, bare ? 24.0f : 0.0f}, {64, 64}, sky, Color::Hex(0x224488, sky.a));
        shapes::Circle(back, sun, 6, Color::Hex(0xFFE3A3));
        shapes::GradientRect(front, {20, 40}, {44, 60}, Color::Hex(0x3E5C4A), Color::Hex(0x3E5C4A));
        std::pair<DrawList, DrawList> lists;
        lists.first.AddMesh(back, Color::White(), [](Vector2 p) { return p; });
        lists.second.AddMesh(front, Color::White(), [](Vector2 p) { return p; });
        return lists;
    };
    const std::pair<Color, Vector2> looks[] = {{Color::Hex(0xF3C98B), {40, 12}},
                                               {Color::Hex(0xF3C98B), {40, 12}},
                                               {Color::Hex(0x8BC9F3), {20, 20}},
                                               {Color::Hex(0x8BC9F3, 0.5f), {20, 20}}};
    for (const auto& [sky, sun] : looks) {
        auto [back, front] = frame(sky, sun);
        const Color clear = Color::Hex(0x602030);
        cached->Clear(clear);
        cached->Draw(front, &back);
        direct->Clear(clear);
        direct->Draw(back);
        direct->Draw(front);
        for (int y = 0; y < 64; y += 7)
            for (int x = 0; x < 64; x += 7) {
                Color a = cached->ReadPixel(x, y), b = direct->ReadPixel(x, y);
                ASSERT_NEAR(a.r, b.r, 0.01f) << x << "," << y;
                ASSERT_NEAR(a.g, b.g, 0.01f) << x << "," << y;
                ASSERT_NEAR(a.b, b.b, 0.01f) << x << "," << y;
            }
    }
}

// A frame that differs from the last one only in a small region is drawn again only there, and comes out
// pixel for pixel as the same frame drawn whole: moved, recoloured, reordered, vanished and new shapes,
// under translucent ones, over a backdrop, with text.
TEST(GraphicsSkip, APartlyChangedFrameIsDrawnOnlyWhereItChangedAndLooksTheSame) {
    constexpr int W = 160, H = 120;
    struct Look {
        const char* what;
        Vector2 ball;
        Color ballColor;
        bool ballOnTop, extra;
        const char* label;
    };
    const Color red = Color::Hex(0xD04040), gold = Color::Hex(0xE0B040);
    const Look looks[] = {
        {"the first frame", {40, 40}, red, false, false, "12"},
        {"a moved ball", {46, 40}, red, false, false, "12"},
        {"a recoloured ball", {46, 40}, gold, false, false, "12"},
        {"the ball drawn over the veil instead of under it", {46, 40}, gold, true, false, "12"},
        {"a new shape", {46, 40}, gold, true, true, "12"},
        {"the shape gone and the label changed", {46, 40}, gold, true, false, "13"},
        {"nothing changed", {46, 40}, gold, true, false, "13"},
    };
    auto partial = Graphics::Offscreen(W, H);
    ASSERT_TRUE(partial);
    for (const Look& look : looks) {
        auto build = [&](Graphics& gfx, DrawList& back, DrawList& front) {
            Mesh sky, ball, veil, extra, panel;
            shapes::GradientRect(sky, {0, 0}, {W, H}, Color::Hex(0x203040), Color::Hex(0x6080A0));
            shapes::GradientRect(panel, {90, 10}, {150, 110}, Color::Hex(0x405060), Color::Hex(0x405060));
            shapes::Circle(ball, look.ball, 12, look.ballColor);
            shapes::GradientRect(veil, {30, 30}, {70, 60}, Color(1, 1, 1, 0.4f), Color(1, 1, 1, 0.4f));
            shapes::Circle(extra, {120, 90}, 8, Color::Hex(0x40C040));
            auto id = [](Vector2 p) { return p; };
            back.AddMesh(sky, Color::White(), id);
            front.AddMesh(panel, Color::White(), id);
            if (!look.ballOnTop) front.AddMesh(ball, Color::White(), id);
            front.AddMesh(veil, Color::White(), id);
            if (look.ballOnTop) front.AddMesh(ball, Color::White(), id);
            if (look.extra) front.AddMesh(extra, Color::White(), id);
            TextStyle style;
            style.pixelSize = 20;
            gfx.AppendText(front, look.label, 90, 10, 60, 30, style);
        };
        DrawList back, front, wholeBack, wholeFront;
        build(*partial, back, front);
        partial->Clear(Color::Black());
        partial->Draw(front, &back);
        auto whole = Graphics::Offscreen(W, H);
        ASSERT_TRUE(whole);
        build(*whole, wholeBack, wholeFront);
        whole->Clear(Color::Black());
        whole->Draw(wholeFront, &wholeBack);
        if (&look != &looks[0]) {
            EXPECT_LT(partial->LastDrawnPixels(), W * H / 2) << look.what;
        }
        if (&look == &looks[6]) {
            EXPECT_EQ(partial->LastDrawnPixels(), 0) << look.what;
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Color a = partial->ReadPixel(x, y), b = whole->ReadPixel(x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << look.what << " at " << x << "," << y;
            }
    }
}

// Cards drawn from their cached pictures look as the same cards drawn directly (a
// translucent glow and a label over an opaque panel), a card moved by whole pixels keeps its picture, a
// changed card gets a new one, and two cards that swap places are both drawn again.
TEST(GraphicsSkip, CachedPicturesLookAsTheirPartsDrawnDirectlyAndFollowTheirChanges) {
    constexpr int W = 200, H = 120;
    struct Card {
        Vector2 at;
        Color panel;
        const char* label;
    };
    struct Step {
        const char* what;
        std::vector<Card> cards;
        size_t pictures;  // kept after the step
    };
    const Color blue = Color::Hex(0x1F5C99), purple = Color::Hex(0x6A2C8E);
    const Step steps[] = {
        {"two cards", {{{10, 10}, blue, "7"}, {{110, 10}, purple, "12"}}, 2},
        {"both moved down by whole pixels", {{{10, 30}, blue, "7"}, {{110, 30}, purple, "12"}}, 2},
        {"their places swapped", {{{110, 30}, blue, "7"}, {{10, 30}, purple, "12"}}, 2},
        {"one relabelled", {{{110, 30}, blue, "8"}, {{10, 30}, purple, "12"}}, 3},
    };
    auto cached = Graphics::Offscreen(W, H), direct = Graphics::Offscreen(W, H);
    ASSERT_TRUE(cached && direct);
    DrawList part, viaPictures, plain;
    for (const Step& step : steps) {
        viaPictures.Clear();
        plain.Clear();
        Mesh back;
        shapes::GradientRect(back, {0, 0}, {W, H}, Color::Hex(0x24324A), Color::Hex(0x24324A));
        for (DrawList* l : {&viaPictures, &plain})
            l->AddMesh(back, Color::White(), [](Vector2 p) { return p; });
        for (const Card& card : step.cards) {
            for (Graphics* gfx : {cached.get(), direct.get()}) {
                part.Clear();
                Mesh face;
                shapes::RoundedRect(face, {0.3f, 0.6f}, {80.3f, 80.6f}, 10, card.panel);
                shapes::Ellipse(face, {40.3f, 40.6f}, 34, 34, 0, Color::Hex(0xC35CFF, 0.6f), 48);
                part.AddMesh(face, Color::White(), [](Vector2 p) { return p; });
                TextStyle style;
                style.pixelSize = 22;
                style.outline = true;
                gfx->AppendText(part, card.label, 4.3f, 2.6f, 40, 30, style);
                if (gfx == cached.get()) {
                    cached->AppendPicture(viaPictures, part, card.at);
                } else {
                    for (const Vertex& v : part.vertices)
                        plain.vertices.push_back({v.position + card.at, v.color, v.uv});
                    const int32_t base = static_cast<int32_t>(plain.vertices.size() - part.vertices.size());
                    for (const auto& b : part.batches) {
                        plain.Begin(b.texture);
                        for (int32_t i = 0; i < b.indexCount; ++i)
                            plain.indices.push_back(base + part.indices[b.firstIndex + i]);
                        plain.Close();
                    }
                }
            }
        }
        cached->Clear(Color::Black());
        cached->Draw(viaPictures);
        direct->Clear(Color::Black());
        direct->Draw(plain);
        EXPECT_EQ(cached->PictureCount(), step.pictures) << step.what;
        // The same to the eye: the software rasterizer may put an edge pixel of the glow or a glyph one
        // pixel over in a picture (a few hundred edge pixels); a wrong or stale card differs in thousands.
        int off = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Color a = cached->ReadPixel(x, y), b = direct->ReadPixel(x, y);
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                off += d > 0.1f;
            }
        EXPECT_LT(off, 400) << step.what;
    }
}
