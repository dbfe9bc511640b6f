/*
 * Turns keys into display text and formats numbers, capitals and placeholders for labels.
 * Initialize parses the language files through BuildDictionary into an English table and an
 * optional second one; GetString searches the second, then English, then a cache of marked missing
 * keys. Awake publishes the instance that Localize goes through, so before it Localize can only
 * return the marked key. The number, upper-case and placeholder functions are static and use
 * neither the tables nor the instance.
 */
#include "core/language_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/utf8.h"

LanguageManager* LanguageManager::instance = nullptr;

LanguageManager::~LanguageManager() {
    // A newer object may have published itself since, and its pointer must survive this one's
    // destruction.
    if (instance == this) instance = nullptr;
}

void LanguageManager::Awake() {
    instance = this;
}

std::string LanguageManager::ResourcePath(std::string_view language) {
    return "Languages/" + std::string(language);
}

void LanguageManager::Initialize(const std::string& language) {
    const std::string englishPath = ResourcePath("english");
    if (auto text = platform::Resources::LoadText(englishPath)) {
        englishDictionary = BuildDictionary(*text, englishPath + ".txt");
    }
    if (language.empty() || language == "english") {
        // With no second table, GetString goes straight to English.
        currentDictionary.reset();
        return;
    }
    const std::string path = ResourcePath(language);
    auto text = platform::Resources::LoadText(path);
    if (!text) {
        platform::log::Warning("Language '{}' has no table; keeping the previous language", language);
        return;
    }
    currentDictionary = BuildDictionary(*text, path + ".txt");
}

const std::string& LanguageManager::GetString(std::string_view key) const {
    if (currentDictionary) {
        if (auto it = currentDictionary->find(key); it != currentDictionary->end()) return it->second;
    }
    if (auto it = englishDictionary.find(key); it != englishDictionary.end()) return it->second;
    // Searched after both tables, so a key cached as missing is still found once a later
    // Initialize loads its text.
    if (auto it = missingTexts.find(key); it != missingTexts.end()) return it->second;
    std::string missing = "!!(";
    missing += key;
    missing += ")!!";
    // The map's elements stay put when it grows, so references handed out earlier remain valid.
    return missingTexts.emplace(std::string(key), std::move(missing)).first->second;
}

LanguageManager::Dictionary LanguageManager::BuildDictionary(std::string_view text, std::string_view source,
                                                             int* authoringErrors) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());

    Dictionary table;
    // Remembers where each key was first seen, so a repeated key can point at its original.
    std::unordered_map<std::string_view, int> firstLine;
    int errors = 0;
    int lineNumber = 0;
    size_t start = 0;
    // With <= the empty piece after a final newline is visited too and skipped as blank; `start`
    // then passes the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so warnings match the line numbers an editor
        // shows.
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

        size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            platform::log::Warning("{} line {}: no comma between key and text; line skipped", source,
                                   lineNumber);
            ++errors;
            continue;
        }
        std::string_view key = line.substr(0, comma);
        if (key.empty()) {
            platform::log::Warning("{} line {}: empty key; line skipped", source, lineNumber);
            ++errors;
            continue;
        }
        // These keys are views into `text`, which is enough for this call; the table below stores
        // its own copies.
        auto [it, added] = firstLine.emplace(key, lineNumber);
        if (!added) {
            platform::log::Warning("{} line {}: key '{}' repeats line {}; the first entry is kept", source,
                                   lineNumber, key, it->second);
            ++errors;
            continue;
        }
        // Only the first comma splits: "greet,Hi, you" gives the key "greet" and the text "Hi,
        // you".
        table.emplace(std::string(key), std::string(line.substr(comma + 1)));
    }
    if (authoringErrors) *authoringErrors = errors;
    return table;
}

namespace {

// The last group with a letter suffix: "az" (up to 10^93). Past it the number reads in a plain exponent form.
constexpr int LAST_SUFFIX_GROUP = 30;

// `groups` counts the thousands steps: 1 is "k", 4 is "t", 5 is "aa" and 30 is "az". From 5 up the
// result points into `buffer`, which must outlive it.
std::string_view Suffix(int groups, char (&buffer)[3]) {
    static constexpr std::string_view named[] = {"", "k", "m", "b", "t"};
    if (groups < 5) return named[groups];
    buffer[0] = 'a';
    buffer[1] = static_cast<char>('a' + std::min(groups, LAST_SUFFIX_GROUP) - 5);
    buffer[2] = '\0';
    return {buffer, 2};
}

// Writes the plain decimal digits of a non-negative whole number from its shortest round-trip form, so 10^23
// reads "100..." and not its binary neighbour "99999999999999991611392". Returns the digit count.
int WholeDigits(double whole, char (&digits)[400]) {
    // Below 10^15 every whole double is exact, so the fixed form already has the right digits.
    if (whole < 1e15) {
        auto result = std::to_chars(digits, digits + sizeof(digits), whole, std::chars_format::fixed);
        return static_cast<int>(result.ptr - digits);
    }
    char scientific[64];
    auto result =
        std::to_chars(scientific, scientific + sizeof(scientific), whole, std::chars_format::scientific);
    std::string_view form(scientific, result.ptr - scientific);
    const size_t e = form.find('e');
    int exponent = 0;
    // from_chars rejects a leading '+', so it is stepped over. For "1e+23" the exponent is 23, and
    // the single digit is padded with zeros to 24.
    std::from_chars(form.data() + e + 1 + (form[e + 1] == '+'), form.data() + form.size(), exponent);
    int length = 0;
    for (char c : form.substr(0, e)) {
        if (c != '.') digits[length++] = c;
    }
    while (length < exponent + 1) digits[length++] = '0';
    return length;
}

// Expects a finite number without a minus sign; NumberToString deals with the rest first.
std::string FormatMagnitude(double number, int dotDigitCount) {
    const double whole = std::trunc(number);
    char digits[400];
    const int length = WholeDigits(whole, digits);
    // The - 1 keeps full groups together: 999 has 3 digits and 0 groups, 1000 has 4 digits and 1
    // group.
    const int groups = (length - 1) / 3;
    if (groups > LAST_SUFFIX_GROUP) {
        // Beyond every suffix: the truncated one-decimal mantissa and the power of ten ("1.7e308").
        char exponent[8];
        auto written = std::to_chars(exponent, exponent + sizeof(exponent), length - 1);
        return std::string{digits[0], '.', digits[1], 'e'} + std::string(exponent, written.ptr);
    }
    // One to three digits stay in front of the suffix. 1234 has a head of 1 and gives "1.2k";
    // 12345 has a head of 2 and gives "12k".
    const int headLength = length - 3 * groups;

    std::string text(digits, headLength);
    if (length >= 2 && headLength == 1) {
        text += '.';
        text += digits[1];
    } else if (number < static_cast<double>(dotDigitCount) * 10.0 && number != whole) {
        char decimal[400];
        // This rounds while the other paths truncate, so with dotDigitCount 1 the number 9.96
        // reads "10.0".
        auto written = std::to_chars(decimal, decimal + sizeof(decimal), number, std::chars_format::fixed, 1);
        // The whole number is written out here, so no thousands suffix applies.
        return std::string(decimal, written.ptr);
    }
    char buffer[3];
    text += Suffix(groups, buffer);
    return text;
}

}  // namespace

std::string LanguageManager::NumberToString(double number, int dotDigitCount) {
    if (std::isnan(number)) return "-";
    if (std::isinf(number)) return number > 0 ? "∞" : "-∞";
    // signbit also catches -0.0, which a comparison with zero would let through.
    if (!std::signbit(number)) return FormatMagnitude(number, dotDigitCount);
    std::string magnitude = FormatMagnitude(-number, dotDigitCount);
    // A value that shows as zero carries no sign ("-0.0" would read as a fault).
    if (magnitude.find_first_not_of("0.") == std::string::npos) return magnitude;
    return "-" + magnitude;
}

namespace {

// In a run where upper and lower case alternate, the lower-case letter is the one of the given parity.
bool IsLowerOfPair(char32_t c, char32_t first, char32_t last, bool lowerIsOdd) {
    // The capital sits directly before its small letter, so callers subtract 1: 0x101 becomes
    // 0x100.
    return c >= first && c <= last && ((c & 1) != 0) == lowerIsOdd;
}

char32_t UpperCodePoint(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1 Supplement
    if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 0x20;
    // The capital of "ÿ" lies outside Latin-1, so the fixed distance of 0x20 does not apply.
    if (c == 0xFF) return 0x178;
    // Latin Extended-A
    if (c == 0x131) return U'I';
    // The dotless i and the long s have plain ASCII capitals and must be handled before the pair
    // rule below, which would turn 0x17F's neighbours by parity.
    if (c == 0x17F) return U'S';
    if (IsLowerOfPair(c, 0x100, 0x137, true) && c != 0x131) return c - 1;
    // Parity flips here: capitals are odd and small letters even. The gaps between the ranges,
    // 0x138 and 0x149, have no paired capital.
    if (IsLowerOfPair(c, 0x139, 0x148, false)) return c - 1;
    if (IsLowerOfPair(c, 0x14A, 0x177, true)) return c - 1;
    if (IsLowerOfPair(c, 0x179, 0x17E, false)) return c - 1;
    // Cyrillic
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (IsLowerOfPair(c, 0x460, 0x481, true)) return c - 1;
    if (IsLowerOfPair(c, 0x48A, 0x4BF, true)) return c - 1;
    if (IsLowerOfPair(c, 0x4C1, 0x4CE, false)) return c - 1;
    // This letter's capital is at the start of its block, not beside it.
    if (c == 0x4CF) return 0x4C0;
    if (IsLowerOfPair(c, 0x4D0, 0x52F, true)) return c - 1;
    // Fullwidth Latin, used inside CJK texts
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

// A rich-text tag starts with "<" followed by a letter or "/"; its content must keep its case.
size_t TagLength(std::string_view text, size_t i) {
    // Returns the length with both brackets, 3 for "<b>", or 0 when no tag starts at `i`. "a < b"
    // and an unclosed "<b" are therefore treated as ordinary text.
    if (text[i] != '<' || i + 1 >= text.size()) return 0;
    const char next = text[i + 1];
    const bool opens = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/';
    if (!opens) return 0;
    size_t close = text.find('>', i + 1);
    return close == std::string_view::npos ? 0 : close - i + 1;
}

}  // namespace

std::string LanguageManager::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (size_t tag = TagLength(text, i)) {
            out.append(text.substr(i, tag));
            i += tag;
            continue;
        }
        const auto [c, length] = platform::DecodeUtf8(text, i);
        // Length 0 marks an invalid byte; copying it and moving on by one keeps the loop
        // advancing.
        if (length == 0) {
            out += text[i++];
            continue;
        }
        i += length;
        // Handled here because UpperCodePoint can return only one code point.
        if (c == 0xDF) {
            out += "SS";
            continue;
        }
        platform::AppendUtf8(out, UpperCodePoint(c));
    }
    return out;
}

std::string LanguageManager::Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Only a single digit between braces counts, so "{10}" stays literal, as does an index
        // with no argument. Inserted text is not scanned again.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            size_t index = static_cast<size_t>(pattern[i + 1] - '0');
            if (index < args.size()) {
                out += *(args.begin() + index);
                // Together with the loop's own ++i this passes the three characters of "{0}".
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string LanguageManager::Localize(std::string_view key) {
    if (instance) return instance->GetString(key);
    return "!!(" + std::string(key) + ")!!";
}
