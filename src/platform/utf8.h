#pragma once
// UTF-8 decoding and encoding, shared by text layout, upper-casing and the save-document writer so that
// they agree on which bytes are text.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// U+FFFD, shown or written in place of a byte that is not part of valid UTF-8.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// A decoded code point and the number of bytes it took; a length of 0 marks invalid bytes.
struct Utf8Sequence {
    char32_t codePoint = REPLACEMENT_CHARACTER;
    size_t length = 0;
};

/// Decodes the sequence that starts at `text[at]` (1 to 4 bytes). Invalid, with length 0 and U+FFFD: a
/// continuation byte or 0xF8-0xFF in the lead, a continuation byte that is missing or cut off by the end
/// of the text, an overlong form, a surrogate or a value past U+10FFFF, and `at` at or past the end.
/// The caller then handles the single byte at `at` (copies or replaces it) and goes on at `at + 1`, so
/// the valid text after a bad byte is never swallowed.
Utf8Sequence DecodeUtf8(std::string_view text, size_t at);

/// The code point at `text[i]`, moving `i` past it; an invalid byte gives U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, size_t& i);

/// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF appends U+FFFD instead.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
