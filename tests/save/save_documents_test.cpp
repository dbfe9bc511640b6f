// The repair lines of damaged documents, word for word: each names the path of its member and says what
// became of it, read faults first, then the values set to a safe one.
#include "save/save_documents.h"

#include <gtest/gtest.h>

#include <functional>

// Feeds damaged JSON texts to the three document readers of SaveDocuments and compares the repair
// lists they return with literal ones. A table row pairs a text with a pointer to one of three
// small adapters, which hide the differing record types behind one signature. The adapters return
// only the repairs, so the repaired values themselves go unchecked here. Rewording a message in a
// reader, or changing the order in which it checks members, means changing the rows below too.
TEST(SaveDocuments, EveryRepairLineNamesItsMemberAndWhatBecameOfIt) {
    using Read = std::function<std::vector<std::string>(const std::string&)>;
    // The record is new on every call, so a member absent from the text starts from its
    // constructed value and not from an earlier row. Lines follow the reader's order, not the
    // text's: resetVersion stands near the end of the first text but is reported first. One member
    // can cause another's line: level 75 exceeds the cap of 50, and the 4.0 experience is then
    // reported as experience at the cap. A whole number written as 3.0 passes as an integer, while
    // 2.5 does not.
    const Read progress = [](const std::string& text) {
        PlayerData record;
        return SaveDocuments::ReadPlayerData(text, record).repairs;
    };
    // Indices in the lines are positions in the document, so they do not shift when earlier
    // entries are dropped. A bad stat or an unreadable level costs the whole item, while a level
    // of 0 or a null sprite name is repaired and the item stays. The empty bow slot is reported
    // last because its remedy depends on which inventory items survived: entry 4 is the only bow
    // left in the long text, and with no inventory list at all the starting bow is used.
    const Read items = [](const std::string& text) {
        PlayerItemData record;
        return SaveDocuments::ReadPlayerItemData(text, record).repairs;
    };
    // Null is a fault for a switch but allowed for the language string, and a member the reader
    // does not know adds no line.
    const Read settings = [](const std::string& text) {
        SettingsData record;
        return SaveDocuments::ReadSettingsData(text, record).repairs;
    };
    // Sound in itself, so its only line comes from where it is placed: type 2 in slot 1.
    const std::string hat = R"({"stats":[{"statType":2,"value":10.0}],"level":8,"itemType":2})";
    struct Case {
        const Read* read;
        std::string text;
        std::vector<std::string> repairs;
    } cases[] = {
        {&progress,
         R"({"currentLevel":75,"currentXp":4.0,"gems":-3,"gold":"lots","unSpentTalentPoints":9999,)"
         R"("talentPoints":[1,2.5,-4],"currentStage":30,"currentChapter":12,"maxChapter":10,)"
         R"("relicList":[3,29,"x"],"currentHp":0.0,"time":1e39,"isRated":1,"resetVersion":7,)"
         R"("maxStageReached":99999})",
         {"resetVersion: expected a string or null; the constructed value is kept",
          "gold: expected a number; the constructed value is kept",
          "talentPoints: expected 7 entries, found 3; missing ones read as 0, extra ones dropped",
          "talentPoints[1]: expected a 32-bit integer; the constructed value is kept",
          "relicList[1]: enumeration value 29 out of range; the constructed value is kept",
          "relicList[1]: relic dropped",
          "relicList[2]: expected an enumeration value; the constructed value is kept",
          "relicList[2]: relic dropped",
          "time: number out of single-precision range; the constructed value is kept",
          "isRated: expected true or false; the constructed value is kept", "currentLevel: value 75 above 50",
          "currentXp: experience at the level cap", "gems: value -3 below 0",
          "unSpentTalentPoints: value 9999 above 148", "talentPoints[2]: value -4 below 0",
          "currentStage: value 30 is no stage; read as 1", "currentChapter: above maxChapter",
          "currentHp: no health to start a stage with; read as full health",
          "maxStageReached: value 99999 above 10030"}},
        // Members missing from the document keep their constructed values, which the repairs then raise.
        {&progress,
         R"({"gems":2147483648,"talentPoints":{},"relicList":null,"currentXp":12.5,"currentLevel":3.0})",
         {"gems: integer out of 32-bit range; the constructed value is kept",
          "talentPoints: expected an array; the constructed value is kept",
          "relicList: null list read as empty", "currentXp: value 12.500000 is no experience toward a level",
          "currentStage: value 0 is no stage; read as 1", "maxChapter: value 0 below 1",
          "currentChapter: value 0 below 1",
          "currentHp: no health to start a stage with; read as full health"}},
        {&items,
         R"({"equippedItems":[null,)" + hat +
             R"(,null,null,null],"inventoryItems":[null,)"
             R"({"stats":[{"statType":4,"value":0.01},7,{"statType":40}],"level":3,"itemType":0,)"
             R"("itemSpriteName":null},)"
             R"({"level":0,"itemType":1,"currentUpgradeCount":9,"rerolledStatIndex":7},)"
             R"({"level":5,"itemType":3,"itemRarity":5},)"
             R"({"stats":[{"statType":4,"value":0.01}],"level":3,"itemType":0,"rerolledStatIndex":0},)"
             R"({"level":"high","itemType":3},[]]})",
         {"equippedItems: expected 4 slots, found 5",
          "equippedItems[1].itemType: item in the slot of another type; moved to the inventory",
          "inventoryItems[0]: null item dropped",
          "inventoryItems[1].stats[1].: expected a stat object; the constructed value is kept",
          "inventoryItems[1].stats[2].statType: enumeration value 40 out of range; the constructed value is "
          "kept",
          "inventoryItems[1].itemSpriteName: null read as an empty string", "inventoryItems[1]: item dropped",
          "inventoryItems[2].level: value 0 below 1",
          "inventoryItems[2].currentUpgradeCount: value 9 above 5",
          "inventoryItems[2].rerolledStatIndex: no such stat; read as -1",
          "inventoryItems[3].itemRarity: RANDOM is not a rarity of an item; read as COMMON",
          "inventoryItems[4].stats: bow without its base damage pair; pair restored",
          "inventoryItems[5].level: expected a 32-bit integer; the constructed value is kept",
          "inventoryItems[5]: item dropped", "inventoryItems[6]: not an item object; dropped",
          "equippedItems[0]: empty bow slot; the best inventory bow is equipped"}},
        {&items,
         R"({"inventoryItems":7})",
         {"inventoryItems: expected an array; the constructed value is kept",
          "equippedItems[0]: empty bow slot; the starting bow is equipped"}},
        {&settings,
         R"({"isSoundOn":"yes","isMusicOn":null,"languageString":42,"unknown":1})",
         {"isSoundOn: expected true or false; the constructed value is kept",
          "isMusicOn: expected true or false; the constructed value is kept",
          "languageString: expected a string or null; the constructed value is kept"}},
    };
    // Whole lists are compared, so a missing, extra or swapped line fails the row. A failure
    // prints the row's text and the loop goes on to the next one.
    for (const Case& c : cases) EXPECT_EQ((*c.read)(c.text), c.repairs) << c.text;
}
