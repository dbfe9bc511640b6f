/*
 * Checks how TextLanguageSetter turns a key into label text: it looks the key up, raises its case
 * if asked, adds prefix and suffix, and turns "</br>" into a newline. The tables are filled by
 * hand, so no language file is read. The manager is either passed in or taken from the published
 * instance.
 */
#include "core/text_language_setter.h"

#include <gtest/gtest.h>

#include "core/language_manager.h"

namespace {

TEST(TextLanguageSetter, LooksUpDecoratesAndBreaksLines) {
    LanguageManager languages;
    languages.englishDictionary = {{"tutorialTap", "tap to</br>continue"}, {"maxed", "maxed"}};
    languages.currentDictionary = LanguageManager::Dictionary{{"maxed", "максимум"}};

    TextLanguageSetter label;
    label.key = "tutorialTap";
    label.prefix = "> ";
    label.suffix = " <";
    EXPECT_EQ(label.GetText(languages), "> tap to\ncontinue <");

    // Upper case must not turn "</br>" into an unrecognised "</BR>", and leaves the decoration alone.
    label.isUpper = true;
    label.prefix = "a</br>";
    label.suffix = "!";
    EXPECT_EQ(label.GetText(languages), "a\nTAP TO\nCONTINUE!");

    label.key = "maxed";
    label.prefix = label.suffix = "";
    EXPECT_EQ(label.GetText(languages), "МАКСИМУМ");

    label.key = "nowhere";
    label.isUpper = false;
    EXPECT_EQ(label.GetText(languages), "!!(nowhere)!!");
}

TEST(TextLanguageSetter, UsesThePublishedManagerAndShowsTheKeyWithoutOne) {
    TextLanguageSetter label;
    label.key = "play";
    // The case without a manager holds only if no earlier test left an instance published.
    ASSERT_EQ(LanguageManager::instance, nullptr);
    EXPECT_EQ(label.GetText(), "!!(play)!!");

    LanguageManager languages;
    languages.Awake();
    languages.englishDictionary = {{"play", "Play"}};
    EXPECT_EQ(label.GetText(), "Play");
}

}  // namespace
