// Text: a cursor that walks rich text, the rules for breaking lines (words, and CJK punctuation), and the
// glyph quads laid out from the backend's atlas.
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/graphics_impl.h"
#include "platform/utf8.h"

namespace platform {

// ---- text cursor: walks text, applying rich-text tags ---------------------------------------------------

namespace {
struct TextCursor {
    std::string_view text;
    const TextStyle& style;
    size_t pos = 0;
    std::array<Color, 8> colors{};
    std::array<float, 8> sizes{};
    int colorDepth = 0, sizeDepth = 0, boldDepth = 0;

    TextCursor(std::string_view t, const TextStyle& s, size_t start = 0) : text(t), style(s), pos(start) {
        colors[0] = s.color;
        sizes[0] = s.pixelSize;
        boldDepth = s.bold ? 1 : 0;
    }
    Color color() const { return colors[colorDepth]; }
    float size() const { return sizes[sizeDepth]; }
    bool bold() const { return boldDepth > 0; }

    static bool ParseHex(std::string_view h, Color& out) {
        if (h.size() != 6 && h.size() != 8) return false;
        uint32_t v = 0;
        for (char c : h) {
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        if (h.size() == 6)
            out = Color::Hex(v);
        else
            out = Color::Hex(v >> 8, (v & 0xFF) / 255.0f);
        return true;
    }

    // Consumes a tag at `pos` if there is a known one; returns true when it did.
    bool Tag() {
        if (!style.richText || text[pos] != '<') return false;
        size_t close = text.find('>', pos);
        if (close == std::string_view::npos) return false;
        std::string_view tag = text.substr(pos + 1, close - pos - 1);
        bool known = true;
        if (tag.starts_with("color=")) {
            std::string_view v = tag.substr(6);
            if (!v.empty() && v[0] == '#') v.remove_prefix(1);
            Color c;
            if (ParseHex(v, c) && colorDepth < 7) colors[++colorDepth] = c.WithAlpha(c.a * style.color.a);
        } else if (tag == "/color") {
            if (colorDepth > 0) --colorDepth;
        } else if (tag.starts_with("size=")) {
            float v = std::strtof(std::string(tag.substr(5)).c_str(), nullptr);
            if (v > 0 && sizeDepth < 7) {
                ++sizeDepth;
                sizes[sizeDepth] =
                    tag.ends_with('%') ? style.pixelSize * v / 100.0f : v * style.pixelSize / 36.0f;
            }
        } else if (tag == "/size") {
            if (sizeDepth > 0) --sizeDepth;
        } else if (tag == "b") {
            ++boldDepth;
        } else if (tag == "/b") {
            if (boldDepth > 0) --boldDepth;
        } else {
            known = false;
        }
        if (known) pos = close + 1;
        return known;
    }

    /// The next visible codepoint, or 0 at the end.
    char32_t Next() {
        while (pos < text.size()) {
            if (Tag()) continue;
            return NextCodePoint(text, pos);
        }
        return 0;
    }
};
}  // namespace

Vector2 Graphics::MeasureText(std::string_view text, const TextStyle& style) {
    float maxW = 0, totalH = 0;
    TextCursor cur(text, style);
    float lineW = 0, lineH = 0;
    auto endLine = [&] {
        maxW = std::max(maxW, lineW);
        totalH += (lineH > 0 ? lineH : style.pixelSize) * style.lineSpacing;
        lineW = lineH = 0;
    };
    for (char32_t cp = cur.Next(); cp; cp = cur.Next()) {
        if (cp == '\n') {
            endLine();
            continue;
        }
        int size = BucketSize(cur.size());
        const Glyph* g = impl->GetGlyph(cp, cur.bold(), size);
        float scale = cur.size() / size;
        TTF_Font* f = impl->Font(FONT_REGULAR, size);
        lineH = std::max(lineH, f ? TTF_FontLineSkip(f) * scale : cur.size());
        if (g) lineW += g->advance * scale;
    }
    endLine();
    return {maxW, totalH};
}

namespace {
// Punctuation that closes a phrase in Chinese, Japanese and Korean text.
bool IsClosingPunctuation(char32_t cp) {
    switch (cp) {
        case U'。':
        case U'，':
        case U'、':
        case U'！':
        case U'？':
        case U'：':
        case U'；':
        case U'）':
        case U'」':
        case U'』':
        case U'】':
        case U'》':
        case U'〉':
        case U'…':
        case U'.':
        case U',':
        case U'!':
        case U'?':
        case U')':
        case U'ー':
            return true;
        default:
            return false;
    }
}

// Whether a CJK glyph `cp` at byte `at` must not start a line alone: closing punctuation, or the last
// glyph of its paragraph (at most one glyph and its punctuation left), skipping rich-text tags.
bool KeepsWithPrevious(std::string_view text, size_t at, char32_t cp) {
    if (IsClosingPunctuation(cp)) return true;
    int glyphs = 0;
    size_t i = at;
    while (i < text.size() && text[i] != '\n') {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        char32_t c = NextCodePoint(text, i);
        if (!IsClosingPunctuation(c) && c != ' ') ++glyphs;
    }
    return glyphs <= 1;
}
}  // namespace

void Graphics::AppendText(DrawList& list, std::string_view text, float left, float top, float boxWidth,
                          float boxHeight, const TextStyle& style) {
    auto& lines = impl->lines;
    lines.clear();
    // Pass 1: break into lines (explicit breaks, and word wrap when asked).
    {
        TextCursor cur(text, style);
        Impl::Line line{0, 0, 0, 0, 0};
        size_t lastSpace = std::string_view::npos;
        float widthAtSpace = 0, widthBeforeSpace = 0;
        // The last glyph placed, so a CJK break can carry it to the next line.
        size_t previousStart = std::string_view::npos;
        float widthBeforePrevious = 0;
        auto finish = [&](size_t end) {
            line.end = end;
            if (line.height <= 0) {
                TTF_Font* f = impl->Font(FONT_REGULAR, BucketSize(style.pixelSize));
                line.height =
                    f ? TTF_FontLineSkip(f) * style.pixelSize / BucketSize(style.pixelSize) : style.pixelSize;
                line.ascent = line.height * 0.8f;
            }
            lines.push_back(line);
        };
        while (true) {
            size_t before = cur.pos;
            char32_t cp = cur.Next();
            if (!cp) break;
            if (cp == '\n') {
                finish(before);
                line = {cur.pos, 0, 0, 0, 0};
                lastSpace = std::string_view::npos;
                continue;
            }
            int size = BucketSize(cur.size());
            float scale = cur.size() / size;
            const Glyph* g = impl->GetGlyph(cp, cur.bold(), size);
            float adv = g ? g->advance * scale : 0;
            if (style.wrapWidth > 0 && line.width + adv > style.wrapWidth && line.width > 0) {
                bool cjk = cp >= 0x2E80;
                if (cp == ' ') {
                    finish(before);
                    line = {cur.pos, 0, 0, 0, 0};
                    lastSpace = std::string_view::npos;
                    continue;
                }
                if (lastSpace != std::string_view::npos && !cjk) {
                    // The finished line ends before its breaking space, so centring and right
                    // alignment measure only what is drawn.
                    float rest = line.width - widthAtSpace;
                    line.width = widthBeforeSpace;
                    finish(lastSpace);
                    line = {lastSpace + 1, 0, rest, 0, 0};
                } else if (cjk && previousStart != std::string_view::npos && previousStart > line.begin &&
                           KeepsWithPrevious(text, before, cp)) {
                    // Closing punctuation never starts a line, and a paragraph never ends on one lone
                    // glyph: the glyph before goes down with it.
                    float rest = line.width - widthBeforePrevious;
                    line.width = widthBeforePrevious;
                    finish(previousStart);
                    line = {previousStart, 0, rest, 0, 0};
                } else {
                    finish(before);
                    line = {before, 0, 0, 0, 0};
                }
                lastSpace = std::string_view::npos;
            }
            if (cp == ' ') {
                lastSpace = before;
                widthBeforeSpace = line.width;
                widthAtSpace = line.width + adv;
            }
            previousStart = before;
            widthBeforePrevious = line.width;
            TTF_Font* f = impl->Font(FONT_REGULAR, size);
            float h = f ? TTF_FontLineSkip(f) * scale : cur.size();
            if (h > line.height) {
                line.height = h;
                line.ascent = f ? TTF_FontAscent(f) * scale : h * 0.8f;
            }
            line.width += adv;
        }
        finish(text.size());
    }
    float total = 0;
    for (auto& l : lines) total += l.height * style.lineSpacing;
    float y = top;
    if (style.valign == TextVAlign::Middle) y = top + (boxHeight - total) * 0.5f;
    if (style.valign == TextVAlign::Bottom) y = top + boxHeight - total;

    // Pass 2: emit one textured quad per glyph (plus its outline copies).
    int32_t base = list.Begin(0);
    (void)base;
    TextCursor cur(text, style);
    const float inv = 1.0f / ATLAS_SIZE;
    for (auto& l : lines) {
        float x = left;
        if (style.align == TextAlign::Center) x = left + (boxWidth - l.width) * 0.5f;
        if (style.align == TextAlign::Right) x = left + boxWidth - l.width;
        if (cur.pos < l.begin) {
            // Skip what the wrap dropped (a breaking space), keeping tag state.
            while (cur.pos < l.begin && cur.Next()) {
            }
        }
        while (cur.pos < l.end) {
            char32_t cp = cur.Next();
            if (!cp || cp == '\n') break;
            int size = BucketSize(cur.size());
            float scale = cur.size() / size;
            const Glyph* g = impl->GetGlyph(cp, cur.bold(), size);
            if (!g) continue;
            if (g->rect.w > 0) {
                TTF_Font* f = impl->Font(FONT_REGULAR, size);
                float asc = f ? TTF_FontAscent(f) * scale : l.ascent;
                float gx = x, gy = y + (l.ascent - asc);
                float w = g->rect.w * scale, h = g->rect.h * scale;
                Vector2 uv0{g->rect.x * inv, g->rect.y * inv},
                    uv1{(g->rect.x + g->rect.w) * inv, (g->rect.y + g->rect.h) * inv};
                auto quad = [&](float ox, float oy, Color c) {
                    auto i0 = static_cast<int32_t>(list.vertices.size());
                    list.vertices.push_back({{gx + ox, gy + oy}, c, uv0});
                    list.vertices.push_back({{gx + ox + w, gy + oy}, c, {uv1.x, uv0.y}});
                    list.vertices.push_back({{gx + ox + w, gy + oy + h}, c, uv1});
                    list.vertices.push_back({{gx + ox, gy + oy + h}, c, {uv0.x, uv1.y}});
                    for (int32_t k : {0, 1, 2, 0, 2, 3}) list.indices.push_back(i0 + k);
                };
                if (style.outline) {
                    float o = std::max(1.0f, cur.size() * 0.06f);
                    // The edge fades faster than the face, so a fading label reads as itself and not
                    // as a dark rim around a grey glyph.
                    float a = cur.color().a;
                    Color oc = style.outlineColor.WithAlpha(style.outlineColor.a * a * a * a);
                    quad(-o, 0, oc);
                    quad(o, 0, oc);
                    quad(0, -o, oc);
                    quad(0, o, oc);
                }
                quad(0, 0, cur.color());
            }
            x += g->advance * scale;
        }
        y += l.height * style.lineSpacing;
    }
    list.Close();
}

}  // namespace platform
