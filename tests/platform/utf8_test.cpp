#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"

using namespace platform;

namespace {

constexpr char32_t BAD = REPLACEMENT_CHARACTER;

// Every code point read from `text`, one NextCodePoint at a time.
std::vector<char32_t> Read(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
    return out;
}

}  // namespace

TEST(Utf8, ValidSequencesDecodeAndEachInvalidByteIsReplacedOnItsOwn) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<char32_t> read;
    };
    const Case cases[] = {
        // valid, at the edges of each length
        {"ascii and the last one-byte value", "A\x7F", {U'A', 0x7F}},
        {"two bytes", "\xC2\x80\xC3\xA9\xDF\xBF", {0x80, 0xE9, 0x7FF}},
        {"three bytes", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF", {0x800, 0x20AC, 0xFFFF}},
        {"four bytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", {0x10000, 0x1F600, 0x10FFFF}},
        {"a zero byte is a character", std::string("a\0b", 3), {U'a', 0, U'b'}},
        // invalid lead bytes
        {"stray continuation bytes", "\x80\xBF", {BAD, BAD}},
        {"bytes that never lead", "\xF8\xFF", {BAD, BAD}},
        // cut short: the valid text after them is kept
        {"missing continuation mid-text", std::string("\xE2\x82") + "A", {BAD, BAD, U'A'}},
        {"missing continuation before a new lead", "\xC3\xC3\xA9", {BAD, 0xE9}},
        {"two-byte lead at the end", "a\xC3", {U'a', BAD}},
        {"four-byte lead cut by the end", "\xF0\x9F\x98", {BAD, BAD, BAD}},
        // well-formed shapes that are not allowed
        {"overlong slash", "\xC0\xAF", {BAD, BAD}},
        {"overlong zero does not end the text", std::string("\xC0\x80") + "b", {BAD, BAD, U'b'}},
        {"overlong three bytes", "\xE0\x9F\xBF", {BAD, BAD, BAD}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {BAD, BAD, BAD, BAD}},
        {"surrogate", "\xED\xA0\x80", {BAD, BAD, BAD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.bytes), c.read) << c.what;
        // Callers that copy bad bytes through tell them by a length of 0.
        EXPECT_EQ(DecodeUtf8(c.bytes, 0).length == 0, c.read[0] == BAD) << c.what;
    }
    EXPECT_EQ(DecodeUtf8("a", 1).length, 0u) << "past the end";
}

TEST(Utf8, EncodingReadsBackAndRefusesWhatIsNotACharacter) {
    for (char32_t c : {U'\0', U'~', char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFD},
                       char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string bytes;
        AppendUtf8(bytes, c);
        Utf8Sequence s = DecodeUtf8(bytes, 0);
        EXPECT_EQ(s.codePoint, c);
        EXPECT_EQ(s.length, bytes.size()) << "one code point, no more bytes";
    }
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string bytes;
        AppendUtf8(bytes, c);
        EXPECT_EQ(bytes, "\xEF\xBF\xBD") << static_cast<uint32_t>(c);
    }
}

// Text layout ends at a zero code point, so an overlong zero must not decode to one and cut a label short.
TEST(Utf8, TextLayoutShowsEachBadByteAsAReplacementAndGoesOn) {
    auto graphics = Graphics::Offscreen(64, 64);
    ASSERT_NE(graphics, nullptr);
    TextStyle style;
    const std::string overlongZero = std::string("ab") + "\xC0\x80" + "cd";
    const std::string twoReplacements = std::string("ab") + "\xEF\xBF\xBD\xEF\xBF\xBD" + "cd";
    float bad = graphics->MeasureText(overlongZero, style).x;
    float replaced = graphics->MeasureText(twoReplacements, style).x;
    EXPECT_GT(bad, graphics->MeasureText("abcd", style).x);
    EXPECT_FLOAT_EQ(bad, replaced);
}
