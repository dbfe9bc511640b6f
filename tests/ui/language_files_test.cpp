// The shipped language tables: well formed, complete against English, and holding every key the game builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <vector>

#include "core/language_manager.h"
#include "platform/resources.h"
#include "progression/relic_catalogue.h"
#include "ui/ui_manager.h"

namespace {

// A missing file is reported as a test failure and gives an empty table, leaving `errors`
// untouched, so callers must cope with an empty result.
LanguageManager::Dictionary Load(const std::string& language, int* errors) {
    auto text = platform::Resources::LoadText(LanguageManager::ResourcePath(language));
    if (!text) {
        ADD_FAILURE() << "missing language file " << language;
        return {};
    }
    return LanguageManager::BuildDictionary(*text, language, errors);
}

// Placeholders, rich-text tags, dialog breaks and "#" highlights must survive translation, or the text
// breaks on screen.
std::multiset<std::string> Markup(const std::string& text) {
    // Static, so the pattern is compiled once. For "<b>{0}</b> #" it finds "<b>", "{0}", "</b>"
    // and "#".
    static const std::regex pattern(R"(\{\d+\}|<[^>]*>|\[lb\]|#)");
    // A multiset ignores order but keeps counts: a translation may turn "{0} of {1}" into "{1}:
    // {0}", yet dropping or doubling a placeholder makes the two sets differ.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found.insert(it->str());
    return found;
}

TEST(LanguageFiles, EveryTableIsCleanAndMatchesEnglish) {
    int errors = 0;
    const auto english = Load("english", &errors);
    // Stops here on an empty table, since the loops over English would otherwise pass without
    // checking a thing.
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(errors, 0) << "english";

    for (const char* language : UIManager::LANGUAGES) {
        // English compared with itself would fail the check for copied text at the end of the
        // loop.
        if (std::string(language) == "english") continue;
        const auto table = Load(language, &errors);
        EXPECT_EQ(errors, 0) << language;
        // The limit below is a tenth by integer division: with 250 English keys, 24 identical
        // texts pass and 25 fail. Keys starting with "languageName_" are not counted.
        int sameAsEnglish = 0;
        for (const auto& [key, text] : english) {
            auto it = table.find(key);
            if (it == table.end()) {
                ADD_FAILURE() << language << " lacks " << key;
                // There is no entry to dereference, so the text checks are skipped for this key.
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << language << " " << key;
            EXPECT_EQ(Markup(it->second), Markup(text)) << language << " " << key;
            if (it->second == text && !key.starts_with("languageName_")) ++sameAsEnglish;
        }
        // The loop above walks English keys only, so keys found only in the translation need this
        // second pass.
        for (const auto& [key, text] : table)
            EXPECT_TRUE(english.contains(key)) << language << " extra " << key;
        // A table that is mostly English was copied, not translated.
        EXPECT_LT(sameAsEnglish, static_cast<int>(english.size()) / 10) << language;
    }
}

TEST(LanguageFiles, EnglishHoldsEveryKeyTheGameAsksFor) {
    std::vector<std::string> keys = {
        "playerLevel", "chapter",        "torment",          "stage",          "stageX",
        "over9000",    "staminaWarning", "tutorialTap",      "tutorialPhase0", "tutorialChapter1",
        "bossDialog1", "bossDialog2",    "chapterCompleted", "chapterFailed",  "itemPopupTitleText",
        "equip",       "equipped",       "upgrade",          "maxed",          "dismantleAllWarning",
        "craftItem",   "learn",          "talentPoints"};
    // Gives "chapter1Name" to "chapter4Name".
    for (int chapter = 1; chapter <= 4; ++chapter)
        keys.push_back("chapter" + std::to_string(chapter) + "Name");
    for (const char* name :
         {"common", "rare", "epic", "heirloom", "legendary", "bow", "cloak", "hat", "armband"})
        keys.push_back(name);
    for (const char* stat :
         {"AttackBonus", "AttackBonusAfter50", "FlatHp", "HeadshotDamage", "CritChance", "CritDamage",
          "Dodge", "HealOnKill", "StaminaRegen", "GoldFind", "BaseMinDamage", "BaseMaxDamage"})
        keys.push_back(std::string("itemStatText_") + stat);
    for (const char* talent :
         {"CritChance", "CritDamage", "HeadshotDamage", "FlatHp", "Dodge", "StaminaRegen", "GoldFind"})
        keys.push_back(std::string("characterStatText_") + talent);
    // Every relic's name and description, and the second description of those that can be taken twice.
    for (int i = 0; i < static_cast<int>(Relic::count); ++i) {
        // Copied into a std::string so that the keys below can be joined with +.
        std::string relic(RelicName(static_cast<Relic>(i)));
        keys.push_back("relicName_" + relic);
        keys.push_back("relicDesc_" + relic);
        // The second description has the same key with "2" at the end.
        if (RelicMaxPicks(static_cast<Relic>(i)) > 1) keys.push_back("relicDesc_" + relic + "2");
    }
    for (const char* language : UIManager::LANGUAGES) keys.push_back(std::string("languageName_") + language);

    int errors = 0;
    const auto english = Load("english", &errors);
    for (const std::string& key : keys) EXPECT_TRUE(english.contains(key)) << key;

    // Stat lines are filled through "{0}"; the reroll list strips it, so each must hold exactly one.
    for (const auto& [key, text] : english) {
        // Only item stat lines are held to this; the "characterStatText_" lines are not.
        if (key.starts_with("itemStatText_")) {
            // Markup also collects tags, "[lb]" and "#", so equality with the single "{0}" rules
            // those out of stat lines as well.
            EXPECT_EQ(Markup(text), std::multiset<std::string>{"{0}"}) << key;
        }
    }
}

}  // namespace
