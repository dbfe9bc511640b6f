/*
 * Converts between UTF-8 bytes and code points, one code point at a time. Both directions test
 * against IsScalarValue, so neither a surrogate nor a value past U+10FFFF gets through.
 */
#include "platform/utf8.h"

namespace platform {

namespace {
bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}
}  // namespace

Utf8Sequence DecodeUtf8(std::string_view text, size_t at) {
    if (at >= text.size()) return {};
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    size_t length;
    char32_t codePoint, minimum;
    // The lead byte's high bits give the length, and minimum is the smallest code point that needs
    // that many bytes.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return {};
    }
    // Since at is below the size here, the subtraction cannot wrap around.
    if (text.size() - at < length) return {};
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return {};
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
    }
    // The bytes 0xC0 0x80 decode to 0, which is below the two-byte minimum of 0x80, so they are
    // refused as overlong.
    if (codePoint < minimum || !IsScalarValue(codePoint)) return {};
    return {codePoint, length};
}

char32_t NextCodePoint(std::string_view text, size_t& i) {
    const Utf8Sequence s = DecodeUtf8(text, i);
    // Moving at least one byte on failure lets a loop over bad text reach its end.
    i += s.length > 0 ? s.length : 1;
    return s.codePoint;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (!IsScalarValue(c)) c = REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes 0xE2 0x82 0xAC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace platform
