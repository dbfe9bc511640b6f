// Word wrap as a player reads it: wrapped lines centre on the box, and CJK lines break where a reader
// expects (no closing punctuation opening a line, no lone last glyph).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics.h"

using namespace platform;

namespace {
struct LaidLine {
    float left, right;
    int glyphs;
};

// The drawn lines of `text`: glyph quads grouped by height, top line first.
std::vector<LaidLine> Lay(Graphics& g, const std::string& text, float wrapWidth, float boxWidth) {
    TextStyle style;
    style.wrapWidth = wrapWidth;
    DrawList list;
    g.AppendText(list, text, 0, 0, boxWidth, 400, style);
    struct Quad {
        float top, left, right;
    };
    std::vector<Quad> quads;
    for (size_t i = 0; i + 3 < list.vertices.size(); i += 4)
        quads.push_back(
            {list.vertices[i].position.y, list.vertices[i].position.x, list.vertices[i + 1].position.x});
    std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.top < b.top; });
    std::vector<LaidLine> lines;
    float lastTop = -1e9f;
    for (const Quad& q : quads) {
        if (q.top - lastTop > style.pixelSize * 0.6f) lines.push_back({q.left, q.right, 0});
        lastTop = q.top;
        LaidLine& l = lines.back();
        l.left = std::min(l.left, q.left);
        l.right = std::max(l.right, q.right);
        l.glyphs += 1;
    }
    return lines;
}
}  // namespace

TEST(TextWrap, EveryWrappedLineOfACentredTextCentresOnItsBox) {
    auto g = Graphics::Offscreen(64, 64);
    ASSERT_NE(g, nullptr);
    const std::string texts[] = {"Touch and drag back to aim, then release to shoot!", "Bonus Item",
                                 "Watch a video to get back up with full health!",
                                 "Berühre und ziehe zurück, um zu zielen, dann lass los!"};
    for (const std::string& text : texts) {
        float full = g->MeasureText(text, {}).x;
        float box = full * 0.6f;
        std::vector<LaidLine> lines = Lay(*g, text, box, box);
        ASSERT_GE(lines.size(), 2u) << text;
        for (size_t i = 0; i < lines.size(); ++i) {
            float centre = (lines[i].left + lines[i].right) * 0.5f;
            EXPECT_NEAR(centre, box * 0.5f, 4.0f) << "line " << i << " of \"" << text << "\"";
        }
    }
}

TEST(TextWrap, ACjkLineNeverOpensOnClosingPunctuationNorLeavesOneGlyphAlone) {
    auto g = Graphics::Offscreen(64, 64);
    ASSERT_NE(g, nullptr);
    const std::string glyph = "\xE5\xAD\x97";  // 字
    const std::string stop = "\xE3\x80\x82";   // 。
    float w = g->MeasureText(glyph, {}).x;
    ASSERT_GT(w, 0);
    struct Case {
        int glyphs;          // before the full stop
        int lastLineGlyphs;  // drawn glyphs on the last line, the stop included
    };
    // Ten glyphs fit a line: the stop takes the tenth down with it, a lone eleventh takes the tenth too.
    const Case cases[] = {{10, 2}, {11, 3}, {12, 3}, {15, 6}};
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.glyphs; ++i) text += glyph;
        text += stop;
        std::vector<LaidLine> lines = Lay(*g, text, w * 10.5f, w * 10.5f);
        ASSERT_EQ(lines.size(), 2u) << c.glyphs;
        EXPECT_EQ(lines.back().glyphs, c.lastLineGlyphs) << c.glyphs << " glyphs and a stop";
    }
}
