/*
 * Drives SaveLoadManager and SaveDocuments against a preference store in a temporary directory and
 * checks what is loaded, repaired, backed up and logged. Most tests plant text with
 * store.SetString, load it through Start(), then compare the records in memory with the text left
 * in the store. Text that is no JSON object counts as an error and gives a fresh record, while a
 * readable document with bad members gives warnings and keeps the rest. In both cases the original
 * text goes to a numbered ".corrupt-" key. The last three tests make the store refuse writes,
 * through SQLite triggers or file modes, and check that nothing is lost or falsely reported as
 * saved.
 */
#include "save/save_load_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "items/loot_manager.h"
#include "save/data_fixture.h"
#include "save/save_documents.h"

namespace {
// Compared character for character, so member order and number formatting are part of what is
// checked. The third value has the digits of the float 0.0035 widened to double, and a change to
// float or double arithmetic in the starting bow's stats would show up here.
const char* FRESH_ITEM_STORE =
    "{\"equippedItems\":[{\"stats\":[{\"statType\":10,\"value\":6.6000000000000005},{\"statType\":11,"
    "\"value\":8.8},"
    "{\"statType\":4,\"value\":0.0035000001080334187}],\"level\":1,\"itemSpriteName\":\"bow_10_c\","
    "\"itemType\":0,"
    "\"itemRarity\":0,\"rerolledStatIndex\":-1,\"currentUpgradeCount\":0,\"isRerolled\":false,"
    "\"rerollStatIndex\":0,"
    "\"currentRerollCount\":0},null,null,null],\"inventoryItems\":[]}";
// An unset language is written as null rather than left out or written as an empty string.
const char* FRESH_SETTINGS =
    "{\"isSoundOn\":true,\"isMusicOn\":true,\"isItemButtonPressed\":false,\"isTalentButtonPressed\":false,"
    "\"languageString\":null}";
// installVersion is a float yet appears as 3.05, so float members are written with the shortest
// digits that identify the float. Widened to double first, it would read 3.0499999523162842.
const char* FRESH_PROGRESS =
    "{\"currentLevel\":1,\"resetVersion\":null,\"currentXp\":0.0,\"gems\":0,\"gold\":0.0,\"shards\":0.0,"
    "\"unSpentTalentPoints\":0,\"talentPoints\":[0,0,0,0,0,0,0],\"currentStage\":1,\"currentChapter\":1,"
    "\"maxChapter\":1,\"lastChapterRepeatCount\":0,\"relicList\":[],\"currentHp\":-1.0,"
    "\"isRewardedResurrectionUsed\":false,\"time\":0.0,\"isCraftItemButtonPressed\":false,\"stageBeaten\":0,"
    "\"isRated\":false,\"isFirstOpen\":true,\"lastRatePopUpShowed\":0,\"maxStageReached\":0,"
    "\"installVersion\":3.05,"
    "\"unseenItemCount\":0}";

// Takes the stats from LootManager, so the item holds values the game itself generates for that
// type, level and rarity. Upgrade and reroll members keep their constructed values.
ItemPtr MakeItem(ItemType type, int level, ItemRarity rarity = ItemRarity::COMMON) {
    auto item = std::make_shared<Item>();
    item->itemType = type;
    item->level = level;
    item->itemRarity = rarity;
    item->stats = LootManager::GetItemStats(type, level, rarity);
    item->itemSpriteName = std::string(ItemTypeLowerName(type)) + "_" + std::to_string(level);
    return item;
}
}  // namespace

class SaveLoad : public DataTest {};

TEST_F(SaveLoad, FirstStartWritesItemStoreAndSettingsButNotProgress) {
    {
        auto save = Start();
        EXPECT_EQ(Stored("playerItemData"), FRESH_ITEM_STORE);
        EXPECT_EQ(Stored("settingsData"), FRESH_SETTINGS);
        // Starting up stores items and settings but leaves progress unwritten until a save point.
        // The second start below therefore still finds no progress record.
        EXPECT_FALSE(store.HasKey("playerData"));
        EXPECT_EQ(save->playerData.currentLevel, 1);
        EXPECT_EQ(save->playerItemData.equippedItems[0]->itemSpriteName, "bow_10_c");
        EXPECT_TRUE(save->playerItemData.equippedItems[0]->IsEquipped());
    }
    {
        auto save = Start();  // closed on the menu: still counts as a first open
        // This first progress save is what stops later starts from counting as a first open.
        ASSERT_TRUE(save->SavePlayerData());
        EXPECT_EQ(Stored("playerData"), FRESH_PROGRESS);
    }
    // The third start finds a stored record and must add no event, which leaves the two lines of
    // the first two starts. The stored text still says isFirstOpen is true, so that flag alone
    // does not trigger the event.
    auto save = Start();
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_TRUE(line.starts_with("{\"name\":\"c_custom_first_open\",\"parameters\":{},\"timestamp\":\""))
            << line;
    EXPECT_EQ(platform::log::GetCounts().errors, 0);
    EXPECT_EQ(platform::log::GetCounts().warnings, 0);
}

TEST_F(SaveLoad, EveryRecordRoundTripsThroughItsDocument) {
    // All values stay inside the ranges the reader accepts, such as level 37 below the cap of 50
    // and chapter 11 below maxChapter 12. A value out of range would be repaired on reading and
    // the two texts would differ.
    PlayerData p;
    p.currentLevel = 37;
    // The quote must be escaped on writing and unescaped on reading.
    p.resetVersion = "r\"1";
    // The nearest double below 12. A writer that kept only 15 significant digits would turn it
    // into 12.
    p.currentXp = 11.999999999999998;
    p.gems = 2147483647;
    // Too large for a 64-bit integer, so the number has to go through floating-point formatting,
    // and still below the 1e30 limit for gold.
    p.gold = 1e21;
    p.shards = 0.1 + 0.2;
    p.unSpentTalentPoints = 9;
    p.talentPoints = {1, 2, 3, 4, 5, 6, 70};
    p.currentStage = 20;
    p.currentChapter = 11;
    p.maxChapter = 12;
    p.lastChapterRepeatCount = 3;
    // The repeated relic checks that both order and duplicates survive.
    p.relicList = {Relic::POWER_SHOT, Relic::EXPLOSION, Relic::POWER_SHOT};
    p.currentHp = 123.456;
    p.isRewardedResurrectionUsed = true;
    p.time = 1.0f / 3.0f;
    p.isCraftItemButtonPressed = true;
    p.stageBeaten = 400;
    p.isRated = true;
    p.isFirstOpen = true;
    p.lastRatePopUpShowed = 395;
    p.maxStageReached = 118;
    p.installVersion = 3.05f;
    p.unseenItemCount = 4;
    const std::string progressText = SaveDocuments::WritePlayerData(p);
    PlayerData p2;
    ASSERT_TRUE(SaveDocuments::ReadPlayerData(progressText, p2).readable);
    // Comparing the two texts covers each written member at once. A member the writer left out
    // would go unnoticed, which is why some values are also compared directly.
    EXPECT_EQ(SaveDocuments::WritePlayerData(p2), progressText);
    EXPECT_EQ(p2.time, p.time);
    EXPECT_EQ(p2.shards, p.shards);
    EXPECT_EQ(p2.relicList, p.relicList);

    PlayerItemData items;
    items.Initialize();
    auto odd = MakeItem(ItemType::CLOAK, 30, ItemRarity::EPIC);
    odd->rerolledStatIndex = 1;
    odd->currentUpgradeCount = 4;
    odd->isRerolled = true;
    odd->rerollStatIndex = 7;
    odd->currentRerollCount = 2;
    // A backslash in a name must come back as one character.
    odd->itemSpriteName = "clo\\ak_40";
    // The slot index equals the item type, so a cloak belongs in slot 1. Elsewhere it would be
    // moved out as a repair.
    items.equippedItems[1] = odd;
    // Types come out of order and HAT comes twice, so the per-type lists have to keep equal items
    // apart. The level follows from the type: a bow (0) gets level 3, a hat (2) level 5.
    for (auto type : {ItemType::HAT, ItemType::BOW, ItemType::ARMBAND, ItemType::HAT})
        items.AddItemToInventory(MakeItem(type, 3 + static_cast<int>(type), ItemRarity::RARE));
    const std::string itemText = SaveDocuments::WritePlayerItemData(items);
    PlayerItemData items2;
    ASSERT_TRUE(SaveDocuments::ReadPlayerItemData(itemText, items2).readable);
    // The per-type lists are not part of the document and have to be rebuilt from the flat
    // inventory before they can be compared.
    items2.InitializeItemsByTypeLists();
    EXPECT_EQ(SaveDocuments::WritePlayerItemData(items2), itemText);
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t) {
        ASSERT_EQ(items2.inventoryItemsByType[t].size(), items.inventoryItemsByType[t].size());
        for (size_t i = 0; i < items.inventoryItemsByType[t].size(); ++i)
            EXPECT_EQ(items2.inventoryItemsByType[t][i]->stats, items.inventoryItemsByType[t][i]->stats);
    }

    // Covers text outside ASCII and the unset language, which travels as null.
    for (const std::optional<std::string>& language :
         {std::optional<std::string>("日本語"), std::optional<std::string>()}) {
        SettingsData s;
        s.isSoundOn = false;
        s.isMusicOn = true;
        s.isItemButtonPressed = true;
        s.isTalentButtonPressed = true;
        s.languageString = language;
        SettingsData s2;
        ASSERT_TRUE(SaveDocuments::ReadSettingsData(SaveDocuments::WriteSettingsData(s), s2).readable);
        EXPECT_EQ(SaveDocuments::WriteSettingsData(s2), SaveDocuments::WriteSettingsData(s));
        EXPECT_EQ(s2.languageString, language);
    }
}

TEST_F(SaveLoad, MissingMembersKeepConstructedValuesUnknownOnesAreIgnored) {
    // An absent member is not damage, so no warning is expected. The unknown member holds a nested
    // object and array, which the reader has to skip as a whole to reach the end of the document.
    store.SetString(
        "playerData",
        "{\"currentLevel\":7,\"currentStage\":3,\"currentChapter\":1,\"maxChapter\":2,\"currentHp\":-1.0,"
        "\"futureField\":{\"x\":[1,2]}}");
    auto save = Start();
    EXPECT_EQ(save->playerData.currentLevel, 7);
    // Missing members get the constructed 0 and false, not the 3.05 and true of a fresh record. A
    // stored record thus never passes for a new install.
    EXPECT_EQ(save->playerData.installVersion, 0.0f);
    EXPECT_FALSE(save->playerData.isFirstOpen);
    EXPECT_EQ(save->playerData.talentPoints, (std::array<int32_t, 7>{}));
    EXPECT_EQ(platform::log::GetCounts().warnings, 0);
    EXPECT_TRUE(AnalyticsLines().empty());  // a stored record is no first open
}

TEST_F(SaveLoad, LevelRepairOfACappedRecordWithoutTheChapters) {
    struct Case {
        int maxChapter;
        std::vector<int> itemLevels;  // besides the starting bow (level 1)
        int expectedLevel;
    };
    // At chapter 2 the repaired level follows the best item: 4 with only the starting bow, 6 with
    // a level-4 hat, 12 with a level-12 hat. The level-60 hat shows that the result stays capped
    // at 50, and at chapter 10 a level of 50 is left alone.
    const Case cases[] = {
        {2, {4}, 6}, {2, {12}, 12}, {2, {}, 4}, {9, {4}, 23}, {10, {4}, 50}, {9, {60}, 50},
    };
    for (const Case& c : cases) {
        PlayerItemData items;
        items.Initialize();
        for (int level : c.itemLevels) items.AddItemToInventory(MakeItem(ItemType::HAT, level));
        PlayerData p;
        p.Initialize();
        p.currentLevel = 50;
        p.maxChapter = c.maxChapter;
        p.currentChapter = 1;
        // Both documents must be in place before Start(), because the repair weighs the items
        // against the progress. The store is shared by the rows, so each row overwrites both keys.
        store.SetString("playerItemData", SaveDocuments::WritePlayerItemData(items));
        store.SetString("playerData", SaveDocuments::WritePlayerData(p));
        auto save = Start();
        EXPECT_EQ(save->playerData.currentLevel, c.expectedLevel) << "chapter " << c.maxChapter;
        // The repaired level has to be in the store already, without any save call from the test.
        PlayerData stored;
        ASSERT_TRUE(SaveDocuments::ReadPlayerData(Stored("playerData"), stored).readable);
        EXPECT_EQ(stored.currentLevel, c.expectedLevel) << "saved, chapter " << c.maxChapter;
    }
}

TEST_F(SaveLoad, TextThatIsNoObjectIsKeptAndReplacedByAFreshDocument) {
    struct Case {
        const char* key;
        std::string text;
    };
    const Case cases[] = {
        {"playerData", "{\"currentLevel\":5,"},  // truncated
        {"playerData", "not json at all"},
        {"playerData", "[1,2,3]"},
        {"playerData", "{\"gold\":NaN}"},    // not JSON
        {"playerData", "{\"gold\":1e400}"},  // a number JSON readers refuse
        {"playerItemData", "\"\xFF\xFE\""},
        {"settingsData", "42"},
        {"settingsData", std::string(100000, '[') + std::string(100000, ']')},  // deep foreign nesting
    };
    for (const Case& c : cases) {
        TempDir fresh;
        // A store per row keeps the expected backup number at 1, since several rows damage the
        // same key.
        platform::PrefsStore caseStore;
        ASSERT_TRUE(caseStore.Open(fresh.path));
        caseStore.SetString(c.key, c.text);
        // Cleared just before the load, so that the single expected error belongs to this row.
        platform::log::ResetCounts();
        auto save = std::make_unique<SaveLoadManager>();
        // The store has to be set before Awake(), which loads from it.
        save->store = &caseStore;
        save->Awake();
        const std::string key = c.key;
        // The backup must match byte for byte, even where the text is not valid UTF-8 or is
        // 200,000 brackets long.
        EXPECT_EQ(caseStore.GetString(key + ".corrupt-1"), c.text) << c.text;
        EXPECT_EQ(platform::log::GetCounts().errors, 1) << c.text;
        EXPECT_NE(platform::log::LastMessage().find("\"" + key + "\""), std::string::npos) << c.text;
        // A fresh record for that document only.
        EXPECT_EQ(save->playerData.currentLevel, 1);
        // Tells a fresh record from a merely constructed one, whose installVersion would be 0. The
        // level 5 in the truncated text is not salvaged either.
        EXPECT_EQ(save->playerData.installVersion, 3.05f);
        EXPECT_EQ(save->settingsData.isSoundOn, true);
        ASSERT_TRUE(save->playerItemData.equippedItems[0]);
        EXPECT_EQ(save->playerItemData.equippedItems[0]->itemSpriteName, "bow_10_c");
        if (key == "playerData") {
            EXPECT_EQ(caseStore.GetString(key), c.text) << "replaced only at the next save point";
            // Once the save has replaced the damaged text, the backup is the only copy of it and
            // must still be there.
            ASSERT_TRUE(save->SavePlayerData());
            EXPECT_EQ(caseStore.GetString(key + ".corrupt-1"), c.text);
        }
    }
}

TEST_F(SaveLoad, ADamagedMemberCostsOnlyItselfAndIsNamedInAWarning) {
    // A player at level 30 with 99,999 gold, a level-5 bow and a level-12 hat in the inventory; each row
    // damages one member (the last of equal names wins in JSON objects as read here).
    const std::string progress = "\"currentLevel\":30,\"gold\":99999.0,\"maxChapter\":7,\"currentChapter\":7";
    const std::string bow =
        "{\"stats\":[{\"statType\":10,\"value\":9.0},{\"statType\":11,\"value\":12.0}],\"level\":5,"
        "\"itemType\":0}";
    const std::string hat = "{\"stats\":[{\"statType\":2,\"value\":10.0}],\"level\":12,\"itemType\":2}";
    const std::string items =
        "\"equippedItems\":[" + bow + ",null,null,null],\"inventoryItems\":[" + hat + "]";
    const std::string settings = "\"isSoundOn\":true,\"isMusicOn\":false,\"languageString\":\"Deutsch\"";
    using Check = std::function<void(const SaveLoadManager&)>;
    struct Case {
        const char* key;
        std::string damage;  // appended to the document's members
        // Matched as a prefix of the repair line, so "talentPoints" would also accept a line about
        // "talentPoints[1]".
        const char* member;  // the path a repair line names
        Check check;
    };
    const auto& P = [](const SaveLoadManager& s) -> const PlayerData& { return s.playerData; };
    const auto& I = [](const SaveLoadManager& s) -> const PlayerItemData& { return s.playerItemData; };
    const Case cases[] = {
        {"playerData", "\"currentLevel\":\"ten\"", "currentLevel",
         [&](auto& s) {
             // The damaged duplicate hides the healthy 30, and the member falls back to its
             // constructed value of 1.
             EXPECT_EQ(P(s).currentLevel, 1);
             EXPECT_EQ(P(s).gold, 99999.0);
         }},
        {"playerData", "\"gems\":99999999999", "gems",
         [&](auto& s) {
             // 99999999999 does not fit a 32-bit integer. It is treated as unreadable and becomes
             // 0 instead of being clamped.
             EXPECT_EQ(P(s).gems, 0);
             EXPECT_EQ(P(s).currentLevel, 30);
         }},
        {"playerData", "\"talentPoints\":[1,2,3,4,5,6]", "talentPoints",
         [&](auto& s) {
             // Too few entries keep their places and the rest stay 0; in the next row the eighth
             // entry is dropped.
             EXPECT_EQ(P(s).talentPoints, (std::array<int32_t, 7>{1, 2, 3, 4, 5, 6, 0}));
         }},
        {"playerData", "\"talentPoints\":[1,2,3,4,5,6,7,8]", "talentPoints",
         [&](auto& s) {
             EXPECT_EQ(P(s).talentPoints, (std::array<int32_t, 7>{1, 2, 3, 4, 5, 6, 7}));
         }},
        {"playerData", "\"talentPoints\":[1,\"x\",3,4,5,6,7]", "talentPoints[1]",
         [&](auto& s) {
             // A bad talent entry becomes 0 in place, so the later ones keep their index. The
             // relic list below closes up instead: 29 and -1 are dropped and 0 and 1 move
             // together.
             EXPECT_EQ(P(s).talentPoints, (std::array<int32_t, 7>{1, 0, 3, 4, 5, 6, 7}));
         }},
        {"playerData", "\"talentPoints\":{}", "talentPoints",
         [&](auto& s) { EXPECT_EQ(P(s).talentPoints, (std::array<int32_t, 7>{})); }},
        {"playerData", "\"relicList\":[0,29,1,-1]", "relicList[1]",
         [&](auto& s) {
             EXPECT_EQ(P(s).relicList, (std::vector<Relic>{Relic(0), Relic(1)}));
         }},
        {"playerData", "\"shards\":\"lots\"", "shards",
         [&](auto& s) {
             EXPECT_EQ(P(s).shards, 0.0);
             EXPECT_EQ(P(s).gold, 99999.0);
         }},
        {"playerData", "\"installVersion\":1e39", "installVersion",
         [&](auto& s) {
             // 1e39 fits a double but exceeds the float range of about 3.4e38, so it falls back to
             // 0 rather than to infinity.
             EXPECT_EQ(P(s).installVersion, 0.0f);
             EXPECT_EQ(P(s).currentLevel, 30);
         }},
        {"playerData", "\"isRated\":1", "isRated", [&](auto& s) { EXPECT_FALSE(P(s).isRated); }},
        {"playerData", "\"currentHp\":\"full\"", "currentHp",
         [&](auto& s) { EXPECT_EQ(P(s).currentHp, -1.0); }},
        // Ranges the game's rules can reach, so that no arithmetic on a stored value overflows.
        {"playerData", "\"currentChapter\":21474837,\"maxChapter\":21474837", "maxChapter",
         [&](auto& s) {
             // Chapters are clamped to 1000, unlike unreadable values, which fall back to the
             // constructed one.
             EXPECT_EQ(P(s).maxChapter, 1000);
             EXPECT_EQ(P(s).currentChapter, 1000);
         }},
        {"playerData", "\"currentLevel\":100000", "currentLevel",
         [&](auto& s) {
             EXPECT_EQ(P(s).currentLevel, 17);  // capped at 50, then the level repair of chapter 7
             EXPECT_EQ(P(s).gold, 99999.0);
         }},
        {"playerData", "\"currentXp\":1e300", "currentXp", [&](auto& s) { EXPECT_EQ(P(s).currentXp, 0.0); }},
        {"playerData", "\"gold\":1e300", "gold", [&](auto& s) { EXPECT_EQ(P(s).gold, 1e30); }},
        {"playerData", "\"stageBeaten\":2147483647,\"lastChapterRepeatCount\":2147483647", "stageBeaten",
         [&](auto& s) {
             // The limit of 1e9 leaves room below 2147483647: even doubled, the value still fits.
             EXPECT_EQ(P(s).stageBeaten, 1000000000);
             EXPECT_EQ(P(s).lastChapterRepeatCount, 1000000000);
         }},
        {"playerData", "\"unSpentTalentPoints\":2147483647", "unSpentTalentPoints",
         [&](auto& s) { EXPECT_LT(P(s).unSpentTalentPoints, 1000); }},
        {"playerData", "\"maxStageReached\":2147483647", "maxStageReached",
         [&](auto& s) { EXPECT_LT(P(s).maxStageReached, 20000); }},
        {"playerItemData", "\"equippedItems\":[null,null,null]", "equippedItems[0]",
         [&](auto& s) {
             // Without a bow the starting one is supplied, while the hat in the inventory is
             // untouched.
             EXPECT_EQ(I(s).equippedItems[0]->itemSpriteName, "bow_10_c");
             EXPECT_EQ(I(s).inventoryItems.size(), 1u);
         }},
        {"playerItemData", "\"equippedItems\":[{\"itemType\":4},null,null,null]", "equippedItems[0].itemType",
         [&](auto& s) {
             // An unknown type costs the whole equipped item, and the starting bow takes the empty
             // slot.
             EXPECT_EQ(I(s).equippedItems[0]->itemSpriteName, "bow_10_c");
             EXPECT_EQ(I(s).inventoryItems.size(), 1u);
         }},
        {"playerItemData",
         "\"inventoryItems\":[" + hat + ",{\"stats\":[{\"statType\":12,\"value\":1.0}],\"itemType\":2}]",
         "inventoryItems[1].stats[0].statType",
         [&](auto& s) {
             // One bad stat drops its whole item. The count is 1 and not 2 because this row's list
             // replaces the base list, which held the same hat.
             ASSERT_EQ(I(s).inventoryItems.size(), 1u);
             EXPECT_EQ(I(s).inventoryItems[0]->level, 12);
         }},
        {"playerItemData",
         "\"inventoryItems\":[{\"stats\":[{\"statType\":2,\"value\":\"big\"}],\"itemType\":2}," + hat + ",7]",
         "inventoryItems[0].stats[0].value",
         [&](auto& s) {
             // The item with the unreadable stat and the bare 7 are both dropped, and the hat
             // between them survives.
             ASSERT_EQ(I(s).inventoryItems.size(), 1u);
             EXPECT_EQ(I(s).inventoryItems[0]->level, 12);
         }},
        {"playerItemData", "\"inventoryItems\":7", "inventoryItems",
         [&](auto& s) {
             EXPECT_TRUE(I(s).inventoryItems.empty());
             EXPECT_EQ(I(s).equippedItems[0]->level, 5);
         }},
        {"playerItemData", "\"inventoryItems\":[{\"level\":100000,\"itemType\":2}]",
         "inventoryItems[0].level", [&](auto& s) { EXPECT_EQ(I(s).inventoryItems.at(0)->level, 1000); }},
        {"settingsData", "\"isSoundOn\":\"yes\"", "isSoundOn",
         [&](auto& s) {
             // The fallback is the constructed false, not the true that fresh settings hold.
             EXPECT_FALSE(s.settingsData.isSoundOn);
             EXPECT_EQ(s.settingsData.languageString, "Deutsch");
         }},
        {"settingsData", "\"languageString\":42", "languageString",
         [&](auto& s) {
             EXPECT_TRUE(s.settingsData.isSoundOn);
             EXPECT_FALSE(s.settingsData.languageString);
         }},
    };
    for (const Case& c : cases) {
        const std::string key = c.key;
        const std::string& base = key == "playerData" ? progress : key == "playerItemData" ? items : settings;
        // The damage comes last, so it overrides the healthy member of the same name: the gems row
        // ends in "currentChapter":7,"gems":99999999999}.
        const std::string text = "{" + base + "," + c.damage + "}";
        SCOPED_TRACE(text);
        TempDir fresh;
        platform::PrefsStore caseStore;
        ASSERT_TRUE(caseStore.Open(fresh.path));
        caseStore.SetString(c.key, text);
        // The reader is called directly first, on a throwaway record, to get at the repair lines
        // themselves. The manager run below is judged by its log counts and result.
        std::vector<std::string> repairs;
        if (key == "playerData") {
            PlayerData record;
            repairs = SaveDocuments::ReadPlayerData(text, record).repairs;
        } else if (key == "playerItemData") {
            PlayerItemData record;
            repairs = SaveDocuments::ReadPlayerItemData(text, record).repairs;
        } else {
            SettingsData record;
            repairs = SaveDocuments::ReadSettingsData(text, record).repairs;
        }
        EXPECT_TRUE(std::any_of(repairs.begin(), repairs.end(),
                                [&](const std::string& line) { return line.starts_with(c.member); }))
            << "no repair names " << c.member;

        platform::log::ResetCounts();
        auto save = std::make_unique<SaveLoadManager>();
        save->store = &caseStore;
        save->Awake();
        // Damage to members is reported as warnings only. An error is kept for text that cannot be
        // read as an object.
        EXPECT_EQ(platform::log::GetCounts().errors, 0);
        EXPECT_GT(platform::log::GetCounts().warnings, 0);
        EXPECT_EQ(caseStore.GetString(key + ".corrupt-1"), text) << "the original is kept";
        c.check(*save);
    }
}

TEST_F(SaveLoad, BackupsAreNeverOverwrittenNorDuplicated) {
    store.SetString("playerData.corrupt-1", "an older backup");
    store.SetString("playerData", "{{broken");
    // Destroying the manager at once ends this session, so the next Start() is a separate launch.
    Start().reset();
    EXPECT_EQ(Stored("playerData.corrupt-1"), "an older backup");
    // The backup takes the first free number instead of replacing the older one.
    EXPECT_EQ(Stored("playerData.corrupt-2"), "{{broken");
    // Nothing was saved over the damaged progress, so this start meets it again.
    Start().reset();  // the same damaged text on the next start is already kept
    EXPECT_FALSE(store.HasKey("playerData.corrupt-3"));
}

TEST_F(SaveLoad, OutOfRangeMembersAreRepairedWithWarnings) {
    // Almost every member breaks a rule: the level exceeds 50, gems are negative, currentChapter
    // 12 exceeds maxChapter 10, and both lists are null. With maxChapter at 10 the level repair
    // leaves the capped 50 in place.
    const std::string progress =
        "{\"currentLevel\":75,\"currentXp\":4.0,\"gems\":-3,\"talentPoints\":null,\"currentStage\":30,"
        "\"currentChapter\":12,\"maxChapter\":10,\"relicList\":null,\"currentHp\":0.0}";
    // Holds only a crit chance, without the two base damage stats of a bow, and its reroll index 0
    // points at that crit chance.
    const std::string bowWithoutBase =
        "{\"stats\":[{\"statType\":4,\"value\":0.01}],\"level\":3,\"itemType\":0,\"rerolledStatIndex\":0}";
    const std::string hat = "{\"stats\":[{\"statType\":2,\"value\":10.0}],\"level\":8,\"itemType\":2}";
    const std::string cloak =
        "{\"stats\":[{\"statType\":6,\"value\":0.1}],\"level\":0,\"itemType\":1,\"itemRarity\":5,"
        "\"currentUpgradeCount\":9,\"rerolledStatIndex\":7,\"itemSpriteName\":null}";
    // The bow slot is empty and a hat sits in the cloak slot, while the only bow lies in the
    // inventory behind a null entry.
    const std::string items = "{\"equippedItems\":[null," + hat + ",null,null],\"inventoryItems\":[null," +
                              bowWithoutBase + "," + cloak + "]}";
    store.SetString("playerData", progress);
    store.SetString("playerItemData", items);
    auto save = Start();
    EXPECT_EQ(platform::log::GetCounts().errors, 0);
    EXPECT_GT(platform::log::GetCounts().warnings, 0);
    EXPECT_EQ(Stored("playerData.corrupt-1"), progress);
    EXPECT_EQ(Stored("playerItemData.corrupt-1"), items);

    const PlayerData& p = save->playerData;
    EXPECT_EQ(p.currentLevel, 50);
    EXPECT_EQ(p.currentXp, 0.0);
    EXPECT_EQ(p.gems, 0);
    EXPECT_EQ(p.currentStage, 1);
    EXPECT_EQ(p.currentChapter, 10);
    EXPECT_TRUE(p.relicList.empty());
    EXPECT_EQ(p.currentHp, -1.0);

    const PlayerItemData& d = save->playerItemData;
    // The inventory's own level-3 bow is equipped before a starting bow is considered.
    ASSERT_TRUE(d.equippedItems[0]);
    const Item& bow = *d.equippedItems[0];
    ASSERT_EQ(bow.stats.size(), 3u);
    EXPECT_EQ(bow.stats[0].statType, StatType::BaseMinDamage);
    // The missing base stat is recomputed from the bow's own level and rarity.
    EXPECT_DOUBLE_EQ(bow.stats[0].value,
                     LootManager::CalculateValueFromLevel(StatType::BaseMinDamage, 3, ItemRarity::COMMON, 0,
                                                          0, ItemType::BOW));
    EXPECT_EQ(bow.stats[1].statType, StatType::BaseMaxDamage);
    EXPECT_EQ(bow.stats[2], ItemStat(StatType::CritChance, 0.01));
    // Putting two base stats in front moves the crit chance from index 0 to 2. The stored index 0
    // would now name the wrong stat, so it is cleared.
    EXPECT_EQ(bow.rerolledStatIndex, -1);
    EXPECT_FALSE(d.equippedItems[1]);
    // Three entries lose the null and the equipped bow and gain the hat, which leaves two.
    ASSERT_EQ(d.inventoryItems.size(), 2u);
    EXPECT_EQ(d.inventoryItems[0]->itemType, ItemType::HAT);  // moved out of the cloak slot, in level order
    const Item& c = *d.inventoryItems[1];
    EXPECT_EQ(c.itemRarity, ItemRarity::COMMON);
    EXPECT_EQ(c.level, 1);
    // Nine upgrades are clamped to 5, whereas the unknown rarity falls back to COMMON and the
    // reroll index 7, past the single stat, to -1.
    EXPECT_EQ(c.currentUpgradeCount, 5);
    EXPECT_EQ(c.rerolledStatIndex, -1);
    EXPECT_EQ(d.inventoryItemsByType[2].size(), 1u);
    EXPECT_EQ(d.inventoryItemsByType[1].size(), 1u);
}

TEST_F(SaveLoad, StoredTextIsNotReplacedWhileItsBackupIsRefused) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs the sqlite3 tool";
    const std::string db = dir.path + "/prefs.sqlite";
    store.SetString("playerItemData", "garbage");
    store.Close();
    // Only backup keys are refused. A write to "playerItemData" itself would succeed, so if the
    // text stays, it is the manager that held the write back.
    ASSERT_EQ(std::system(("sqlite3 '" + db +
                           "' \"CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key LIKE '%.corrupt-%' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;\"")
                              .c_str()),
              0);
    ASSERT_TRUE(store.Open(dir.path));
    auto save = Start();
    EXPECT_EQ(Stored("playerItemData"), "garbage");
    // The save must fail as long as the only copy of the stored text would be lost by it.
    EXPECT_FALSE(save->SavePlayerItemData());
    EXPECT_EQ(Stored("playerItemData"), "garbage");

    ASSERT_EQ(std::system(("sqlite3 '" + db + "' 'DROP TRIGGER refuse'").c_str()), 0);
    // The same manager tries the backup again at this save and replaces the text only once that
    // has worked.
    EXPECT_TRUE(save->SavePlayerItemData());
    EXPECT_EQ(Stored("playerItemData.corrupt-1"), "garbage");
    EXPECT_EQ(Stored("playerItemData"), FRESH_ITEM_STORE);
}

TEST_F(SaveLoad, AFailedSaveIsTriedAgainAtTheNextSavePointOfAnyDocument) {
    auto save = Start();
    EXPECT_TRUE(save->CanSave());
    // A second connection stands in for a full disk: it makes the store refuse the progress record.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path + "/prefs.sqlite").c_str(), &other), SQLITE_OK);
    // Captures the connection pointer by value, so it has to come after sqlite3_open has filled it
    // in.
    const auto exec = [other](const char* sql) {
        return sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    };
    // Refuses the progress record alone, so settings can still be saved while progress is pending.
    ASSERT_EQ(exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'playerData' "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
              SQLITE_OK);
    save->playerData.gold = 42.0;
    EXPECT_FALSE(save->SavePlayerData());
    EXPECT_FALSE(save->CanSave()) << "the menu says that progress cannot be saved";
    // Reports on the settings only. The pending progress is refused again, so CanSave() stays
    // false.
    EXPECT_TRUE(save->SaveSettingsData());
    EXPECT_FALSE(save->CanSave());

    ASSERT_EQ(exec("DROP TRIGGER refuse"), SQLITE_OK);
    sqlite3_close(other);
    // No further SavePlayerData() call is made: this settings save has to carry the pending
    // progress with it.
    EXPECT_TRUE(save->SaveSettingsData());
    PlayerData stored;
    ASSERT_TRUE(SaveDocuments::ReadPlayerData(Stored("playerData"), stored).readable);
    EXPECT_EQ(stored.gold, 42.0);
    EXPECT_TRUE(save->CanSave());
}

TEST_F(SaveLoad, AReadOnlyStoreIsPlayedOnWithItsProgressAndCannotSave) {
    {
        auto save = Start();
        // Differs from the fresh level 1, so the child can tell stored progress from a new record.
        save->playerData.currentLevel = 30;
        ASSERT_TRUE(save->SavePlayerData());
    }
    // Closed before the modes change, so that the child has to open the files under the read-only
    // permissions.
    store.Close();
    const std::string db = dir.path + "/prefs.sqlite";
    ::chmod(dir.path.c_str(), 0555);
    ::chmod(db.c_str(), 0444);
    // Mode bits do not bind the superuser, hence the unprivileged child. The outcome comes back as
    // a number, with 0 meaning that all three conditions held.
    const int status = AsUnprivilegedChild([&] {
        if (!store.Open(dir.path) || !store.IsReadOnly()) return 1;
        auto save = Start();
        if (save->playerData.currentLevel != 30) return 2;
        return save->CanSave() ? 3 : 0;
    });
    ::chmod(dir.path.c_str(), 0700);
    // The directory is writable again by now, since deleting the files in it requires that.
    EXPECT_EQ(status, 0) << "1: not read-only, 2: progress not read, 3: claims it can save";
}
