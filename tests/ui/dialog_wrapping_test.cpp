// The boss's two lines in every shipped language, prepared for the speech bubble: no line runs past 22
// characters unless it is one word that cannot be broken, and no "#" mark reaches the screen.
#include <gtest/gtest.h>

#include "core/language_manager.h"
#include "platform/resources.h"
#include "platform/utf8.h"
#include "ui/dialog_manager.h"
#include "ui/ui_manager.h"

namespace {
// Characters on each typed line, with colour tags and spaces left out (spaces are not counted).
std::vector<int> LineLengths(const std::vector<std::string>& units, std::vector<int>* words) {
    std::vector<int> lengths{0};
    words->assign(1, 0);
    bool inWord = false;
    for (const std::string& u : units) {
        if (u == "\n") {
            lengths.push_back(0);
            words->push_back(0);
            inWord = false;
        } else if (u == " ") {
            inWord = false;
        } else {
            if (!inWord) ++words->back();
            inWord = true;
            ++lengths.back();
        }
    }
    return lengths;
}
}  // namespace

TEST(BossDialogLanguages, EveryLanguageWrapsTheBossLinesAtTwentyTwoCharacters) {
    for (const char* language : UIManager::LANGUAGES) {
        auto text = platform::Resources::LoadText(LanguageManager::ResourcePath(language));
        ASSERT_TRUE(text) << language;
        LanguageManager::Dictionary table = LanguageManager::BuildDictionary(*text, language);
        for (const char* key : {"bossDialog1", "bossDialog2"}) {
            SCOPED_TRACE(std::string(language) + " " + key);
            ASSERT_TRUE(table.count(key));
            std::vector<std::string> units = DialogManager::PrepareString(table.at(key));
            std::vector<int> words;
            std::vector<int> lengths = LineLengths(units, &words);
            for (size_t i = 0; i < lengths.size(); ++i)
                EXPECT_TRUE(lengths[i] <= DialogManager::MAX_LINE_LENGTH || words[i] == 1)
                    << "line " << i << " has " << lengths[i] << " characters";
            for (const std::string& u : units)
                EXPECT_TRUE(u.find('#') == std::string::npos || u.starts_with(DialogManager::HIGHLIGHT_OPEN))
                    << u;
        }
    }
}
