// What the drawing backend puts on screen: triangles of mixed opacity keep their order, and text keeps
// its look when the glyph cache has to start over.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/shapes.h"
#include "platform/utf8.h"

using namespace platform;

namespace {
// The colour at (x, y) after drawing `meshes` in order over black.
Color DrawnColour(std::initializer_list<const Mesh*> meshes, int x, int y) {
    auto gfx = Graphics::Offscreen(32, 32);
    EXPECT_TRUE(gfx);
    DrawList list;
    for (const Mesh* m : meshes) list.AddMesh(*m, Color::White(), [](Vector2 p) { return p; });
    gfx->Clear(Color::Black());
    gfx->Draw(list);
    return gfx->ReadPixel(x, y);
}

Mesh Square(Color c) {
    Mesh m;
    shapes::GradientRect(m, {4, 4}, {28, 28}, c, c);
    return m;
}
}  // namespace

TEST(GraphicsDraw, OpaqueAndTranslucentTrianglesDrawInTheirOrder) {
    const Mesh red = Square(Color(1, 0, 0)), blue = Square(Color(0, 0, 1)),
               halfBlue = Square(Color(0, 0, 1, 0.5f)), halfRed = Square(Color(1, 0, 0, 0.5f));
    struct Case {
        const char* what;
        std::initializer_list<const Mesh*> order;
        float r, b;
    };
    const Case cases[] = {
        {"opaque over opaque", {&red, &blue}, 0, 1},
        {"translucent over opaque", {&red, &halfBlue}, 0.5f, 0.5f},
        {"opaque over translucent", {&halfBlue, &red}, 1, 0},
        {"translucent over translucent over black", {&halfRed, &halfBlue}, 0.25f, 0.5f},
        {"opaque, translucent, opaque", {&red, &halfBlue, &blue}, 0, 1},
    };
    for (const Case& c : cases) {
        Color got = DrawnColour(c.order, 16, 16);
        EXPECT_NEAR(got.r, c.r, 0.01f) << c.what;
        EXPECT_NEAR(got.b, c.b, 0.01f) << c.what;
        // Outside the squares the clear colour stays.
        EXPECT_EQ(DrawnColour(c.order, 1, 1).r, 0) << c.what;
    }
}

TEST(GraphicsDraw, TextLaysOutTheSameAfterTheGlyphCacheFillsAndStartsOver) {
    auto gfx = Graphics::Offscreen(256, 64);
    ASSERT_TRUE(gfx);
    TextStyle style;
    style.pixelSize = 24;
    style.align = TextAlign::Left;
    const Vector2 before = gfx->MeasureText("Quiver", style);
    DrawList first;
    gfx->AppendText(first, "Quiver", 0, 0, 256, 64, style);
    // Well over the cache's sixteen thousand slots' worth of glyphs: 420 CJK characters in 15 sizes, plain
    // and bold (small, so that the atlas itself has room).
    std::string many;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 420; ++cp) AppendUtf8(many, cp);
    for (int size = 6; size <= 20; ++size)
        for (bool bold : {false, true}) {
            TextStyle s = style;
            s.pixelSize = static_cast<float>(size);
            s.bold = bold;
            gfx->MeasureText(many, s);
        }
    EXPECT_EQ(gfx->MeasureText("Quiver", style).x, before.x);
    DrawList again;
    gfx->AppendText(again, "Quiver", 0, 0, 256, 64, style);
    ASSERT_EQ(again.vertices.size(), first.vertices.size());
    for (size_t i = 0; i < first.vertices.size(); ++i)
        EXPECT_EQ(again.vertices[i].position.x, first.vertices[i].position.x) << "vertex " << i;
    gfx->Clear(Color::Black());
    gfx->Draw(again);
    float lit = 0;
    for (int x = 0; x < 120; ++x) lit += gfx->ReadPixel(x, 32 - 6).r;
    EXPECT_GT(lit, 1) << "the text is drawn from the refilled atlas";
}

// A mask cuts what was appended after a given index to its box: triangles and cached pictures alike show
// only the part inside, and what came before the cut is left whole.
TEST(GraphicsDraw, ClippedTrianglesAndPicturesShowOnlyThePartInsideTheBox) {
    for (const bool asPicture : {false, true}) {
        SCOPED_TRACE(asPicture ? "a cached picture" : "triangles");
        auto gfx = Graphics::Offscreen(32, 32);
        ASSERT_TRUE(gfx);
        DrawList list, part;
        Mesh blue;
        shapes::GradientRect(blue, {0, 0}, {32, 3}, Color(0, 0, 1), Color(0, 0, 1));
        list.AddMesh(blue, Color::White(), [](Vector2 p) { return p; });
        const size_t first = list.indices.size();
        const Mesh red = Square(Color(1, 0, 0));
        if (asPicture) {
            part.AddMesh(red, Color::White(), [](Vector2 p) { return p; });
            gfx->AppendPicture(list, part, {0, 0});
        } else {
            list.AddMesh(red, Color::White(), [](Vector2 p) { return p; });
        }
        list.ClipFrom(first, 0, 0, 16, 20);
        for (int frame = 0; frame < 2; ++frame) {  // a picture is made on its first frame, copied after
            gfx->Clear(Color::Black());
            gfx->Invalidate();
            gfx->Draw(list);
        }
        EXPECT_GT(gfx->ReadPixel(10, 10).r, 0.9f) << "inside the box";
        EXPECT_LT(gfx->ReadPixel(20, 10).r, 0.1f) << "right of the box";
        EXPECT_LT(gfx->ReadPixel(10, 24).r, 0.1f) << "below the box";
        EXPECT_GT(gfx->ReadPixel(24, 1).b, 0.9f) << "drawn before the cut, outside the box";
    }
}
