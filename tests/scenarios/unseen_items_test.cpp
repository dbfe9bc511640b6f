// Items granted at the end of a run carry a "new" mark on the items screen: across a restart, on exactly
// those items, until their popup opens or the screen is left; the stored documents stay as they would be
// without the note.
#include "save/unseen_items.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "harness.h"
#include "items/loot_manager.h"
#include "items/player_item_data.h"
#include "platform/prefs.h"
#include "save/save_load_manager.h"
#include "ui/inventory_screen.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
PrefsStore& Store() {
    return *SaveLoadManager::instance->store;
}
// Every row of the store but the note, as "key=value" lines.
std::string RowsWithoutTheNote() {
    std::string rows;
    for (const char* key : {"playerData", "playerItemData", "settingsData"})
        rows += std::string(key) + "=" + Store().GetString(key).value_or("<absent>") + "\n";
    return rows;
}
// Ends a run lost in stage 4 of chapter 1 through the stage loop's own end: three stages done, an item.
void LoseARunWithAnItem(GameHarness& g) {
    ASSERT_TRUE(g.StartRun());
    GameManager::instance->stage = 4;
    GameManager::instance->GameComplete(false);
    g.Frame();
}
void OpenItems(GameHarness& g) {
    g.TapOn(UIManager::instance->itemButton);
    g.RunFor(0.3);
    ASSERT_EQ(UIManager::instance->currentScreen, UIManager::Screen::Items);
}
std::vector<ItemPtr> Marked() {
    std::vector<ItemPtr> out;
    for (const ItemPtr& item : SaveLoadManager::instance->playerItemData.inventoryItems)
        if (InventoryScreen::instance->IsMarkedNew(item)) out.push_back(item);
    return out;
}
int ShownMarks() {
    int shown = 0;
    for (ItemSlot* slot : InventoryScreen::instance->inventorySlots)
        shown += slot->gameObject->activeSelf() && slot->newMark->activeSelf();
    return shown;
}
}  // namespace

TEST(UnseenItemMarks, TheRunsItemIsMarkedAfterARestartUntilSeenAndTheDocumentsStayAsWithoutTheNote) {
    std::string rows[2];
    for (int withNote = 0; withNote < 2; ++withNote) {
        SCOPED_TRACE(withNote ? "with the note" : "with the note taken away");
        GameHarness g;
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        LoseARunWithAnItem(g);
        ASSERT_EQ(SaveLoadManager::instance->playerData.unseenItemCount, 1);
        const std::vector<std::string> noted = UnseenItems::Read(Store());
        ASSERT_EQ(noted.size(), 1u);
        if (!withNote) Store().DeleteKey(UnseenItems::KEY);

        g.Boot();
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        OpenItems(g);
        const auto& inventory = SaveLoadManager::instance->playerItemData.inventoryItems;
        if (!withNote) {
            EXPECT_TRUE(Marked().empty());
            rows[withNote] = RowsWithoutTheNote();
            continue;
        }
        ASSERT_EQ(Marked().size(), 1u);
        const ItemPtr item = Marked()[0];
        EXPECT_EQ(UnseenItems::TextOf(*item), noted[0]);
        EXPECT_EQ(std::count(inventory.begin(), inventory.end(), item), 1);
        EXPECT_EQ(ShownMarks(), 1);
        EXPECT_EQ(Store().GetString(UnseenItems::KEY).value_or(""), "[]") << "taken when the screen opened";
        rows[withNote] = RowsWithoutTheNote();

        // Its popup seen, the mark goes; the screen left and opened again shows none.
        ItemSlot* slot = InventoryScreen::instance->SlotAt(InventoryScreen::instance->PlaceOf(item));
        ASSERT_NE(slot, nullptr);
        g.TapOn(slot);
        g.RunFor(0.3);
        EXPECT_TRUE(InventoryScreen::instance->itemPopupObject->IsShown());
        EXPECT_EQ(ShownMarks(), 0);
        EXPECT_TRUE(Marked().empty());
        g.TapOn(InventoryScreen::instance->itemPopupObject->closeButton);
        g.RunFor(0.3);
        g.TapOn(UIManager::instance->backButton->GetComponent<Button>());
        g.RunFor(0.3);
        OpenItems(g);
        EXPECT_EQ(ShownMarks(), 0);
    }
    EXPECT_EQ(rows[1], rows[0]);
}

// Two runs granting items mark both; a damaged or foreign note marks nothing and leaves the count alone.
TEST(UnseenItemMarks, EveryNotedItemIsMarkedAndABadNoteMarksNothing) {
    struct Case {
        const char* what;
        const char* stored;  // written over the note before the restart; null keeps it
        size_t marks;
    } cases[] = {
        {"two runs' items", nullptr, 2},
        {"a damaged note", "[\"{\\\"stats\\\":", 0},
        {"a note that is no list", "{\"items\":3}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness g;
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        LoseARunWithAnItem(g);
        g.RunFor(1.0);
        g.Boot();
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        LoseARunWithAnItem(g);
        ASSERT_EQ(UnseenItems::Read(Store()).size(), 2u);
        if (c.stored) Store().SetString(UnseenItems::KEY, c.stored);
        g.Boot();
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
        EXPECT_EQ(SaveLoadManager::instance->playerData.unseenItemCount, 2);
        OpenItems(g);
        EXPECT_EQ(Marked().size(), c.marks);
        EXPECT_EQ(ShownMarks(), static_cast<int>(c.marks));
        EXPECT_EQ(SaveLoadManager::instance->playerData.unseenItemCount, 0);
    }
}

// Equal items are told apart by count only: two notes of the same text mark two of three equal items.
TEST(UnseenItemMarks, EqualItemsAreMarkedAsManyTimesAsTheyWereNoted) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    auto& store = SaveLoadManager::instance->playerItemData;
    const Item pattern = *LootManager::GetItem(7, ItemType::HAT, ItemRarity::RARE);
    for (int i = 0; i < 3; ++i) store.AddItemToInventory(std::make_shared<Item>(pattern));
    SaveLoadManager::instance->SavePlayerItemData();
    UnseenItems::Note(Store(), pattern);
    UnseenItems::Note(Store(), pattern);
    g.Boot();
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    OpenItems(g);
    EXPECT_EQ(Marked().size(), 2u);
    EXPECT_EQ(ShownMarks(), 2);
}

// The note keeps the newest items only, so it cannot grow without bound.
TEST(UnseenItemMarks, TheNoteKeepsTheNewestHundredItems) {
    GameHarness g;
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    for (int i = 0; i < 130; ++i) {
        Item item = *SaveLoadManager::instance->playerItemData.equippedItems[0];
        item.level = i + 1;
        UnseenItems::Note(Store(), item);
    }
    const std::vector<std::string> noted = UnseenItems::Read(Store());
    ASSERT_EQ(noted.size(), UnseenItems::MAX_NOTED);
    EXPECT_NE(noted.front().find("\"level\":31,"), std::string::npos);
    EXPECT_NE(noted.back().find("\"level\":130,"), std::string::npos);
}
