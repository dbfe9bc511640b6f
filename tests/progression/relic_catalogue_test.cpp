// Every relic is defined completely: a relic added to the enumeration that misses a piece of its definition
// (its icon, its data, a text in any language, its picks or its autoplay value) is named here.
#include "progression/relic_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "autoplay/relic_policy.h"
#include "core/language_manager.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/relic_data.h"

namespace {

// Every language file the game ships, by name.
std::map<std::string, LanguageManager::Dictionary> ShippedLanguages() {
    std::map<std::string, LanguageManager::Dictionary> languages;
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::Resources::Root() + "/Languages")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string language = entry.path().stem().string();
        auto text = platform::Resources::LoadText(LanguageManager::ResourcePath(language));
        if (text) languages[language] = LanguageManager::BuildDictionary(*text, language);
    }
    return languages;
}

bool InUnitBox(const platform::Mesh& mesh) {
    for (const platform::Vertex& v : mesh.vertices)
        if (v.position.x < 0 || v.position.x > 1 || v.position.y < 0 || v.position.y > 1) return false;
    return true;
}

}  // namespace

TEST(RelicCatalogue, EveryRelicHasACompleteDefinition) {
    const auto languages = ShippedLanguages();
    ASSERT_GE(languages.size(), 10u);
    std::set<RelicGlyph> glyphs;
    for (int i = 0; i < static_cast<int>(Relic::count); ++i) {
        const auto relic = static_cast<Relic>(i);
        const RelicDefinition* row = FindRelicDefinition(relic);
        ASSERT_NE(row, nullptr) << "relic " << i;
        const std::string name(row->name);
        SCOPED_TRACE(name);
        EXPECT_EQ(row->relic, relic);
        EXPECT_EQ(RelicFromName(RelicName(relic)), relic);
        EXPECT_TRUE(RelicMaxPicks(relic) == 1 || RelicMaxPicks(relic) == 2);
        EXPECT_GE(RelicPolicy::Value(relic), 1);

        // Its own glyph on the badge, inside the icon's box.
        platform::Mesh glyph, icon;
        row->glyph(glyph);
        DrawRelicIcon(icon, relic);
        EXPECT_FALSE(glyph.indices.empty());
        EXPECT_TRUE(InUnitBox(icon));
        EXPECT_TRUE(glyphs.insert(row->glyph).second) << "shares its glyph with another relic";

        // Its data asset reads cleanly and names the catalogue's keys, whose texts every language has.
        platform::log::ResetCounts();
        const std::string path = "RelicData/" + name;
        const auto json = platform::Resources::LoadJson(path);
        const RelicData data = RelicData::FromJson(relic, json ? &*json : nullptr, path);
        EXPECT_EQ(platform::log::GetCounts().errors, 0) << path;
        EXPECT_EQ(data.titleKey, RelicTitleKey(relic));
        EXPECT_EQ(data.descriptionKey, RelicDescriptionKey(relic));
        std::vector<std::string> keys{data.titleKey, data.descriptionKey};
        if (RelicMaxPicks(relic) == 2) keys.push_back(data.descriptionKey + "2");
        for (const auto& [language, dictionary] : languages) {
            for (const std::string& key : keys) {
                auto text = dictionary.find(key);
                EXPECT_TRUE(text != dictionary.end() && !text->second.empty())
                    << language << " lacks " << key;
            }
        }
    }
    // Beyond the catalogue: no row, no name, no picks, yet an icon to show and a value to compare.
    EXPECT_EQ(FindRelicDefinition(Relic::count), nullptr);
    EXPECT_EQ(RelicName(Relic::count), "");
    EXPECT_EQ(RelicMaxPicks(Relic::count), 0);
    EXPECT_EQ(RelicPolicy::Value(Relic::count), 1);
    platform::Mesh unknown;
    DrawRelicIcon(unknown, static_cast<Relic>(-1));
    EXPECT_FALSE(unknown.indices.empty());
}
