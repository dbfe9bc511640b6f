/*
 * Checks that item names turn into drawable meshes, and that names outside the naming rule are
 * refused. AllNames builds the full list of valid names, which the tests draw as picture and as
 * icon, both directly and through resource paths. Looks are compared by fingerprint, and the
 * platform's log counters show whether a warning was given. The last test looks at the parsed keys
 * and the cloak colours on their own.
 */
#include "items/item_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"

using platform::Mesh;

namespace {

struct Named {
    std::string type, name;
};

// Every picture name the loot and crafting naming rule can give, found by running the rule over every
// level and every outcome of its draws, plus the heirloom set names.
std::vector<Named> AllNames() {
    // Many levels lead to the same name, and the set keeps one of each.
    std::set<std::pair<std::string, std::string>> seen;
    const char* types[] = {"bow", "cloak", "hat", "armband"};
    for (int level = 1; level <= 150; ++level) {
        // Integer division gives the tier: level 7 gives 10, level 37 gives 40, and level 95 would
        // give 100 but is capped at 90.
        int n = std::min(90, level / 10 * 10 + 10);
        // Starts at 1 because bows follow their own pattern below. The draw may add one more tier,
        // so these three types reach 100 while bows stop at 90.
        for (int t = 1; t < 4; ++t)
            for (int draw = 0; draw < 2; ++draw)
                seen.insert({types[t], std::string(types[t]) + "_" + std::to_string(n + 10 * draw)});
        std::string bow = "bow_" + std::to_string(n) + "_";
        for (const char* suffix : {"c", "e1", "e2", "r1", "r2"}) seen.insert({"bow", bow + suffix});
    }
    // Set names carry no tier. The bow has its own three, and the other types share another three.
    for (const char* set : {"eclipse", "maw", "shatter"}) seen.insert({"bow", set});
    for (const char* set : {"spartan", "arcane", "paladin"})
        for (int t = 1; t < 4; ++t) seen.insert({types[t], set});
    std::vector<Named> out;
    for (const auto& [type, name] : seen) out.push_back({type, name});
    return out;
}

// A fingerprint of a mesh's look: positions and colours, quantised.
std::string Fingerprint(const Mesh& m) {
    // Rounding to thousandths of a unit and to 0..255 colour steps hides float noise. Vertex order
    // counts, while alpha and the indices take no part.
    std::string s;
    for (const auto& v : m.vertices) {
        s += std::to_string(std::lround(v.position.x * 1000)) + "," +
             std::to_string(std::lround(v.position.y * 1000)) + "," +
             std::to_string(std::lround(v.color.r * 255)) + std::to_string(std::lround(v.color.g * 255)) +
             std::to_string(std::lround(v.color.b * 255)) + ";";
    }
    return s;
}

// A failed ASSERT leaves only this helper, so the calling test carries on with its next check.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    ASSERT_FALSE(m.indices.empty()) << what;
    EXPECT_EQ(m.indices.size() % 3, 0u) << what;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // number.
    for (auto i : m.indices) ASSERT_TRUE(i >= 0 && static_cast<size_t>(i) < m.vertices.size()) << what;
    for (const auto& v : m.vertices) {
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << what;
        // The unit box is centred on the origin, so its half-width is 0.5, with 0.01 to spare.
        EXPECT_LE(std::fabs(v.position.x), 0.51f) << what;
        EXPECT_LE(std::fabs(v.position.y), 0.51f) << what;
    }
}

}  // namespace

TEST(ItemArt, EveryNameOfTheNamingRuleHasAPictureAndAnIconInTheUnitBox) {
    auto names = AllNames();
    // That makes 45 + 3 + 39 = 87 names. A change to the naming rule must be matched both here and
    // in AllNames.
    EXPECT_EQ(names.size(),
              45u + 3u + 3u * (10u + 3u));  // 9 bow tiers × 5 letters, cloaks/hats/armbands 10..100
    platform::log::ResetCounts();
    // The meshes are reused for each name, so a draw has to replace the old content, not add to
    // it.
    Mesh picture, icon, viaPath;
    for (const auto& [type, name] : names) {
        SCOPED_TRACE(type + " " + name);
        ASSERT_TRUE(ItemArt::DrawPicture(type, name, picture));
        ExpectWellFormed(picture, name);
        ASSERT_TRUE(ItemArt::DrawIcon(type, name, icon));
        ExpectWellFormed(icon, name);
        // The resource paths that load them reach the same pictures.
        ASSERT_TRUE(ItemArt::DrawResource("ItemIcons/" + type + "s/" + name, viaPath));
        EXPECT_EQ(Fingerprint(viaPath), Fingerprint(icon));
        // Icon folders follow the type name, but picture folders don't: bows and cloaks share one
        // root, hats and armbands another.
        std::string root = type == "bow"     ? "EquippableItems/Bows/"
                           : type == "cloak" ? "EquippableItems/Cloaks/"
                           : type == "hat"   ? "ItemGraphics/Hats/"
                                             : "ItemGraphics/Armbands/";
        ASSERT_TRUE(ItemArt::DrawResource(root + name, viaPath));
        EXPECT_EQ(Fingerprint(viaPath), Fingerprint(picture));
    }
    EXPECT_EQ(platform::log::GetCounts().warnings, 0);
}

TEST(ItemArt, PicturesDifferByTypeTierAndRarityAndAreRepeatable) {
    std::set<std::string> pictures, icons;
    Mesh m, again;
    auto names = AllNames();
    // Taken before the first draw, so that the later comparison covers both pictures and icons.
    auto state = platform::Random::GetState();
    for (const auto& [type, name] : names) {
        ItemArt::DrawPicture(type, name, m);
        // The second draw goes into another mesh, so any variation in the art must come from the
        // name and not from chance or from the call before.
        ItemArt::DrawPicture(type, name, again);
        EXPECT_EQ(Fingerprint(m), Fingerprint(again)) << name;
        pictures.insert(Fingerprint(m));
        ItemArt::DrawIcon(type, name, m);
        icons.insert(Fingerprint(m));
    }
    // Equal sizes mean that no two names share a look, as a duplicate would collapse in the set.
    EXPECT_EQ(pictures.size(), names.size());
    EXPECT_EQ(icons.size(), names.size());
    // Drawing art never disturbs the game's random sequence.
    EXPECT_EQ(platform::Random::GetState(), state);

    // The same hat on backgrounds of different rarities gives different icons.
    Mesh common, epic;
    // The last argument is the background's rarity. It may change the look but not the number of
    // vertices, as checked below.
    ItemArt::DrawIcon("hat", "hat_30", common, 0);
    ItemArt::DrawIcon("hat", "hat_30", epic, 2);
    EXPECT_NE(Fingerprint(common), Fingerprint(epic));
    EXPECT_EQ(common.vertices.size(), epic.vertices.size());
}

TEST(ItemArt, NamesTheRuleCannotGiveDrawNothingAndWarn) {
    struct Case {
        const char* type;
        const char* name;
    };
    // The names probe each part of the rule: a tier out of range or not a multiple of ten, a
    // leading zero, a sign, a missing or surplus suffix, a set belonging to another type, and a
    // number too large for 32 bits. A tier of 100 is refused for bows though hats have it.
    const Case cases[] = {
        {"bow", ""},           {"bow", "bow_10"},         {"bow", "bow_100_c"},       {"bow", "bow_10_x"},
        {"bow", "bow_10_e3"},  {"bow", "bow_5_c"},        {"bow", "bow_10_c1"},       {"hat", "hat_5"},
        {"hat", "hat_110"},    {"hat", "hat_010"},        {"hat", "hat_20_c"},        {"hat", "cloak_20"},
        {"cloak", "cloak_"},   {"cloak", "cloak_-10"},    {"hat", "eclipse"},         {"bow", "spartan"},
        {"sword", "sword_10"}, {"armband", "armband_15"}, {"hat", "hat_99999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.name + "'");
        Mesh m;
        m.vertices.resize(3);  // stale content must not survive
        m.indices = {0, 1, 2};
        platform::log::ResetCounts();
        EXPECT_FALSE(ItemArt::DrawPicture(c.type, c.name, m));
        EXPECT_TRUE(m.vertices.empty() && m.indices.empty());
        EXPECT_FALSE(ItemArt::DrawIcon(c.type, c.name, m));
        // One warning from each of the two refused draws.
        EXPECT_EQ(platform::log::GetCounts().warnings, 2);
    }
    // These fail on an unknown type folder, an unknown root, an empty name and lower-case letters
    // in the root, since paths are case-sensitive.
    for (const char* path :
         {"ItemIcons/swords/sword_10", "Foo/bow_10_c", "ItemIcons/bows/", "itemicons/bows/bow_10_c"}) {
        Mesh m;
        platform::log::ResetCounts();
        EXPECT_FALSE(ItemArt::DrawResource(path, m)) << path;
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_GE(platform::log::GetCounts().warnings, 1) << path;
    }
}

TEST(ItemArt, ParseReadsTierLetterVariantAndSet) {
    auto bow = ItemArt::Parse("bow", "bow_30_e2");
    ASSERT_TRUE(bow);
    // The key holds type index, tier, rarity letter, variant and set name. Parts that a name lacks
    // stay zero or empty, as with the hat below.
    EXPECT_EQ(*bow, (ItemArtKey{0, 30, 'e', 2, ""}));
    auto hat = ItemArt::ParsePath("ItemGraphics/Hats/hat_100");
    ASSERT_TRUE(hat);
    EXPECT_EQ(*hat, (ItemArtKey{2, 100, 0, 0, ""}));
    // Starts false so that a true value can only have come from ParsePath. The argument may be
    // left out, as in the hat call above.
    bool icon = false;
    auto set = ItemArt::ParsePath("ItemIcons/cloaks/arcane", &icon);
    ASSERT_TRUE(set);
    EXPECT_TRUE(icon);
    EXPECT_EQ(set->setName, "arcane");
    EXPECT_EQ(set->itemType, 1);

    platform::Color fabric, trim;
    EXPECT_TRUE(ItemArt::CloakColors("cloak_70", fabric, trim));
    EXPECT_GT(trim.a, 0);
    EXPECT_TRUE(ItemArt::CloakColors("cloak_10", fabric, trim));
    EXPECT_EQ(trim.a, 0);  // the plain cloak has no hem band
    // Keeps the last good colour, because a refused name must leave the caller's fabric untouched.
    platform::Color before = fabric;
    EXPECT_FALSE(ItemArt::CloakColors("hat_10", fabric, trim));
    EXPECT_EQ(fabric, before);
}
