/*
 * Exercises LanguageManager: parsing "key,text" tables, picking a language with English behind it,
 * compact number text and upper-casing. Parsing, numbers and case go through static functions,
 * while the fallback tests run Initialize against real files in a temporary assets folder. A
 * lookup tries the chosen table, then the English one, then returns the key wrapped as
 * "!!(key)!!". The resource root, the log counters and the published instance are shared by the
 * whole process, so the fixture puts the root back and the parsing test resets the counters before
 * reading them.
 */
#include "core/language_manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/log.h"
#include "platform/resources.h"

namespace {

// A private assets folder with hand-written language files, so each test controls what exists.
class LanguageManagerFiles : public ::testing::Test {
  protected:
    std::filesystem::path root;
    std::string previousRoot;

    void SetUp() override {
        previousRoot = platform::Resources::Root();
        // The test name in the path keeps tests of this fixture out of each other's files.
        root = std::filesystem::temp_directory_path() /
               ("quiver_l10n_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "Languages");
        platform::Resources::SetRoot(root.string());
    }
    void TearDown() override {
        // The root goes back before the folder is deleted, so it does not name a folder that is
        // gone.
        platform::Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& language, const std::string& text) {
        // Binary mode writes the bytes as given, without newline translation. The temporary stream
        // closes at the end of the statement, so the file is complete before Initialize reads it.
        std::ofstream(root / "Languages" / (language + ".txt"), std::ios::binary) << text;
    }
    void Remove(const std::string& language) {
        std::filesystem::remove(root / "Languages" / (language + ".txt"));
    }
};

TEST(LanguageManagerTable, ParsesLinesAndReportsAuthoringErrorsWithFileAndLine) {
    const std::string text =
        "\xEF\xBB\xBFplay,Play\r\n"
        "dismantleAllWarning,Dismantle all {0} items? This cannot be undone, really.\r\n"
        "\n"
        "no comma here\n"
        "play,Second play\n"
        ",orphan text\n"
        "   \n"
        "empty,\n"
        "last,no newline at the end";
    platform::log::ResetCounts();
    int errors = -1;
    auto table = LanguageManager::BuildDictionary(text, "Languages/test.txt", &errors);

    // The three errors are the line without a comma (4), the repeated "play" (5) and the empty key
    // (6). The blank line and the one holding only spaces are skipped without a warning, and
    // "empty," is a valid entry with empty text.
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(platform::log::GetCounts().warnings, 3);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.at("play"), "Play");  // BOM stripped from the first key, "\r" from the text, first kept
    // Only the first comma splits a line, so the one before "really" stays in the text.
    EXPECT_EQ(table.at("dismantleAllWarning"), "Dismantle all {0} items? This cannot be undone, really.");
    EXPECT_EQ(table.at("empty"), "");
    EXPECT_EQ(table.at("last"), "no newline at the end");

    // Each message names the file and the line at fault (the last one is the empty key on line 6).
    EXPECT_NE(platform::log::LastMessage().find("Languages/test.txt line 6"), std::string::npos);
    platform::log::ResetCounts();
    // The error counter is optional; without it the warning is still logged.
    LanguageManager::BuildDictionary("a,1\nb\n", "Languages/x.txt");
    EXPECT_NE(platform::log::LastMessage().find("Languages/x.txt line 2"), std::string::npos);
    LanguageManager::BuildDictionary("a,1\nb,2\na,3\n", "Languages/x.txt");
    EXPECT_NE(platform::log::LastMessage().find("line 3"), std::string::npos);
    EXPECT_NE(platform::log::LastMessage().find("line 1"), std::string::npos);
}

TEST_F(LanguageManagerFiles, ChosenLanguageFallsBackToEnglishThenToTheMissingKeyForm) {
    Write("english", "play,Play\nonlyEnglish,English only\n");
    Write("french", "play,Jouer\n");
    LanguageManager languages;
    languages.Initialize("french");

    EXPECT_EQ(languages.GetString("play"), "Jouer");
    EXPECT_EQ(languages.GetString("onlyEnglish"), "English only");
    EXPECT_EQ(languages.GetString("nowhere"), "!!(nowhere)!!");

    languages.Initialize("english");
    // Choosing English must drop the French table, or "play" would go on reading "Jouer".
    EXPECT_FALSE(languages.currentDictionary.has_value());
    EXPECT_EQ(languages.GetString("play"), "Play");
}

TEST_F(LanguageManagerFiles, MissingFilesKeepThePreviousTables) {
    LanguageManager languages;
    languages.Initialize("german");  // first start with nothing on disk
    EXPECT_TRUE(languages.englishDictionary.empty());
    EXPECT_EQ(languages.GetString("play"), "!!(play)!!");

    Write("english", "play,Play\n");
    Write("german", "play,Spielen\n");
    languages.Initialize("german");
    ASSERT_EQ(languages.GetString("play"), "Spielen");

    languages.Initialize("klingon");  // no such file: German stays chosen
    EXPECT_EQ(languages.GetString("play"), "Spielen");

    Remove("english");
    Write("german", "other,Andere\n");
    languages.Initialize("german");  // English keeps its old table; German is rebuilt
    // The rebuilt German table has no "play", so this answer can only come from the English table
    // loaded before its file was removed.
    EXPECT_EQ(languages.GetString("play"), "Play");
    EXPECT_EQ(languages.GetString("other"), "Andere");

    languages.Initialize("");  // a settings record without a language runs in English
    EXPECT_FALSE(languages.currentDictionary.has_value());
}

TEST(LanguageManagerInstance, PublishedByAwakeAndClearedOnlyByItsOwner) {
    {
        LanguageManager first;
        first.Awake();
        EXPECT_EQ(LanguageManager::instance, &first);
        { LanguageManager unpublished; }
        // The inner manager never ran Awake, so its destruction must leave a pointer to another
        // manager alone.
        EXPECT_EQ(LanguageManager::instance, &first);
    }
    // Destroying the owner clears the pointer, which would otherwise dangle into later tests.
    EXPECT_EQ(LanguageManager::instance, nullptr);
}

TEST(LanguageManagerNumber, CompactForm) {
    struct Case {
        double number;
        int dotDigitCount;
        const char* text;
    };
    const double tenTo92 = std::pow(10.0, 92);
    // Below a thousand, the rows fit a limit of ten times dotDigitCount: a fraction under it is
    // rounded to one decimal, and one above it is cut to a whole number. With 2 the limit is 20,
    // so 19.97 gives "20.0" but 25.5 gives "25". From a thousand up digits are cut, never rounded,
    // so 1999 gives "1.9k".
    const Case cases[] = {
        {0, 1, "0"},
        {5, 1, "5"},
        {7.46, 1, "7.5"},
        {9.99, 1, "10.0"},
        {0.04, 1, "0.0"},
        {12.7, 1, "12"},
        {12.7, 2, "12.7"},
        {19.97, 2, "20.0"},
        {25.5, 2, "25"},
        {12345.6, 2000, "12345.6"},  // written out in full, so no thousands suffix follows
        {999, 1, "999"},
        {999.9, 1, "999"},
        {1000, 1, "1.0k"},
        {1999, 1, "1.9k"},
        {12345, 1, "12k"},
        {123456, 1, "123k"},
        {1234567, 1, "1.2m"},
        {1000000000, 1, "1.0b"},
        {1e12, 1, "1.0t"},
        {1e15, 1, "1.0aa"},
        {2.5e18, 1, "2.5ab"},
        {1e23, 1, "100ac"},  // shortest digits, not the binary neighbour 99999999999999991611392
        {tenTo92, 1, "100az"},
        {tenTo92 * 9.99, 1, "999az"},  // the last suffix
        {tenTo92 * 10, 1, "1.0e93"},   // past it, a plain power of ten
        {1.8e305, 1, "1.8e305"},       // an instant kill's stand-in damage
        {std::numeric_limits<double>::max(), 1, "1.7e308"},
        {-1.8e305, 1, "-1.8e305"},
        {-1234, 1, "-1.2k"},
        {-7.46, 1, "-7.5"},
        {-0.04, 1, "0.0"},
        {-0.0, 1, "0"},
        {std::numeric_limits<double>::infinity(), 1, "∞"},
        {-std::numeric_limits<double>::infinity(), 1, "-∞"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageManager::NumberToString(c.number, c.dotDigitCount), c.text)
            << c.number << " with dotDigitCount " << c.dotDigitCount;
    }
}

// What a compact number says, read back: the head times the power its suffix or exponent names; NaN when
// the text is not of the compact form at all.
double ReadCompact(const std::string& text) {
    size_t end = 0;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    // One to four characters make a head, so a number written out in full, such as "12345.6", is
    // refused.
    if (end == 0 || end > 4) return std::nan("");
    double head = std::stod(text.substr(0, end));
    std::string suffix = text.substr(end);
    // Stays -1 when no suffix matches; 0 cannot serve as that mark, since it is the power of the
    // empty suffix.
    int power = -1;
    const char* named[] = {"", "k", "m", "b", "t"};
    for (int g = 0; g < 5; ++g)
        if (suffix == named[g]) power = 3 * g;
    // Letter pairs carry on after "t": "aa" is 3 * 5 = 15 and "ac" is 3 * 7 = 21, so "100ac" reads
    // as 1e23.
    if (suffix.size() == 2 && suffix[0] == 'a' && suffix[1] >= 'a' && suffix[1] <= 'z')
        power = 3 * (5 + suffix[1] - 'a');
    // The exponent form needs a three-character head such as "1.7" and digits alone after the "e";
    // "1.7e308" gives 308.
    if (suffix.size() >= 2 && suffix[0] == 'e' && end == 3 &&
        suffix.find_first_not_of("0123456789", 1) == std::string::npos)
        power = std::stoi(suffix.substr(1));
    return power < 0 ? std::nan("") : head * std::pow(10.0, power);
}

TEST(LanguageManagerNumber, EveryMagnitudeReadsAsItsTruncatedValue) {
    // From a hundred to the largest double, for both callers' decimal counts: a short text that reads back
    // as the number cut down to its first digits, never a stray suffix.
    for (int exponent = 2; exponent <= 308; ++exponent) {
        for (double mantissa : {1.0, 1.25, 4.75, 9.999}) {
            const double number = mantissa * std::pow(10.0, exponent);
            // At exponent 308 the mantissas 4.75 and 9.999 overflow to infinity, which has its own
            // text and no magnitude to read back.
            if (!std::isfinite(number)) continue;
            for (int dotDigitCount : {1, 2}) {
                std::string text = LanguageManager::NumberToString(number, dotDigitCount);
                SCOPED_TRACE(text);
                // The longest form allowed here is one like "1.7e308", seven characters.
                EXPECT_LE(text.size(), 7u) << number;
                double read = ReadCompact(text);
                ASSERT_FALSE(std::isnan(read)) << number;
                // Cutting digits can only lower the value; the slack covers the rounding in pow
                // and the products.
                EXPECT_LE(read, number * (1 + 1e-12)) << number;
                // A suffix one step off would be wrong by a factor of 1000 and fall outside these
                // two bounds. For 1250, "1.2k" reads as 1200, between 125 and 1250.
                EXPECT_GT(read, number / 10) << number;
                // The sign is put in front of the same digits, so negative numbers are cut towards
                // zero as well.
                EXPECT_EQ(LanguageManager::NumberToString(-number, dotDigitCount), "-" + text);
            }
        }
    }
}

TEST(LanguageManagerCase, UpperCasesEveryShippedScriptAndLeavesTagsAlone) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Output can have more letters than input, as "ß" becomes "SS", and scripts without case stay
    // as they are. Text between tag marks is kept, so "color=#ab00ec" survives, but a "<" followed
    // by a space opens no tag and the y in "x < y > z" is raised. The last row ends in a UTF-8
    // lead byte with nothing after it, which must not make the conversion read past the end.
    const Case cases[] = {
        {"play again", "PLAY AGAIN"},
        {"équipé à l'œil", "ÉQUIPÉ À L'ŒIL"},
        {"größe", "GRÖSSE"},
        {"niño más", "NIÑO MÁS"},
        {"però così", "PERÒ COSÌ"},
        {"ÿ ł ž ő ı", "Ÿ Ł Ž Ő I"},
        {"ёжик, привет", "ЁЖИК, ПРИВЕТ"},
        {"第一章 關卡", "第一章 關卡"},
        {"ステージ クリア", "ステージ クリア"},
        {"스테이지 완료", "스테이지 완료"},
        {"ｌｖ", "ＬＶ"},
        {"<color=#ab00ec>epic</color>, <b>rare</b>", "<color=#ab00ec>EPIC</color>, <b>RARE</b>"},
        {"line</br>next {0}", "LINE</br>NEXT {0}"},
        {"x < y > z", "X < Y > Z"},
        {"\xFF"
         "ab\xC3",
         "\xFF"
         "AB\xC3"},  // invalid bytes pass through
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageManager::ToUpper(c.in), c.out) << c.in;
}

}  // namespace
