// Pictures of every menu screen and popup, in four languages and at four sizes, for looking at. Written
// only when QUIVER_ART_OUT names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/language_manager.h"
#include "harness.h"
#include "items/loot_manager.h"
#include "save/save_load_manager.h"
#include "save/unseen_items.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/scroll_view.h"
#include "ui/talents_screen.h"
#include "ui/ui_manager.h"

using namespace platform;

// Four sizes times four languages make 16 rounds of 18 pictures, 288 files. Each round boots
// twice: the first boot only prepares and saves the data, the second shows the menu with it.
// Nothing about the look is asserted.
TEST(MenuLook, EveryScreenAndPopup) {
    const char* out = std::getenv("QUIVER_ART_OUT");
    if (!out) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1280, 720}, Size{800, 600}, Size{2400, 1080}, Size{2520, 1080}}) {
        for (const char* language : {"english", "japanese", "russian", "german"}) {
            GameHarness g(size.w, size.h);
            ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
            SaveLoadManager::instance->settingsData.languageString = language;
            // The language has to be in the store before the second boot, which builds the menu's
            // texts from the saved settings.
            SaveLoadManager::instance->SaveSettingsData();
            PlayerData& record = SaveLoadManager::instance->playerData;
            record.currentLevel = 12;
            record.unSpentTalentPoints = 9;
            record.gold = 123456;
            record.gems = 42;
            record.shards = 3400;
            record.unseenItemCount = 7;
            record.currentXp = 7;
            SaveLoadManager::instance->SavePlayerData();
            auto& items = SaveLoadManager::instance->playerItemData;
            // Levels run from 3 to 32. Type repeats every 4 items and rarity every 3, so the first
            // 12 items already hold each pairing of the two once.
            for (int i = 0; i < 30; ++i)
                items.AddItemToInventory(LootManager::GetItem(3 + i, static_cast<ItemType>(i % 4),
                                                              static_cast<ItemRarity>(i % 3)));
            // Only three slots are filled here, since a new record already wears a bow.
            items.EquipItem(LootManager::GetItem(20, ItemType::CLOAK, ItemRarity::EPIC));
            items.EquipItem(LootManager::GetItem(20, ItemType::HAT, ItemRarity::RARE));
            items.EquipItem(LootManager::GetItem(20, ItemType::ARMBAND, ItemRarity::COMMON));
            SaveLoadManager::instance->SavePlayerItemData();
            // Boot destroys the running app before it starts the next one, so anything not saved
            // above would be lost. UIManager::instance and the screens must be fetched again
            // afterwards.
            g.Boot(size.w, size.h);
            ASSERT_TRUE(g.RunUntil([] {
                return UIManager::instance && UIManager::instance->isReady &&
                       !MasterManager::instance->IsSwitching();
            }));
            g.RunFor(1.0);
            // The parts join to names such as "english-1280x720-main.png", so pictures of one
            // language and size sort together.
            const std::string prefix = std::string(out) + "/" + language + "-" + std::to_string(size.w) +
                                       "x" + std::to_string(size.h) + "-";
            // Waits before saving so that a popup that has just opened, and its labels, are
            // settled in the picture.
            auto shot = [&](const std::string& name) {
                g.RunFor(0.4);
                g->host().SaveScreenshot(g->engine(), prefix + name + ".png");
            };
            UIManager* m = UIManager::instance;
            shot("main");
            m->OnSettingsButtonPressed();
            shot("settings");
            m->OnSettingsCloseButtonPressed();
            m->tutorialPopup->Show();
            shot("tutorial");
            m->tutorialPopup->Hide();
            m->OpenRewardedGemPopUp();
            shot("free-gems");
            m->CloseRewardedGemPopUp();
            // Two steps on from the first chapter reach the third, which a new record has not
            // unlocked.
            m->ChangeChapter(1);
            m->ChangeChapter(1);
            shot("chapter-locked");
            m->OnItemsButtonPressed();
            InventoryScreen* s = InventoryScreen::instance;
            shot("items");
            s->ToggleStatsPanel();
            // Saved directly, because the 0.4 s wait in `shot` would miss the panel in motion. The
            // 0.35 s that follow bring the slide to 0.6 s, the same time the closing slide is
            // given below.
            g.RunFor(0.25);
            g->host().SaveScreenshot(g->engine(), prefix + "items-stats-sliding.png");
            g.RunFor(0.35);
            shot("items-stats");
            s->ToggleStatsPanel();
            g.RunFor(0.6);
            ItemPtr bow;
            for (const ItemPtr& item : items.inventoryItems)
                if (item->itemType == ItemType::BOW) bow = item;
            s->OpenItemPopup(bow, false, InventoryManager::GetItemSprite("bows/" + bow->itemSpriteName));
            shot("item-popup");
            s->OnUpgradePressed();
            shot("upgrade");
            s->CloseUpgradePopup(false);
            s->OpenRerollPopup(0);
            shot("reroll");
            s->CloseRerollPopup(false);
            s->OnDismantlePressed();
            shot("dismantle");
            // Closed without a yes, so the bow is still in the bag for the pictures that follow.
            s->CloseDismantlePopup();
            s->CloseItemPopup();
            s->OnDismantleAllPressed(ItemRarity::EPIC);
            shot("dismantle-all");
            s->dismantleAllPopup->Hide();
            s->OnCraftPressed();
            shot("craft");
            // The 123456 gold saved above pays for this craft; without enough gold the shortage
            // popup would be in the picture instead of the result.
            s->OnCraftItemPressed(0);
            shot("craft-result");
            s->craftItemMenu->Hide();
            s->OpenNotEnoughGemPopup();
            shot("not-enough-gems");
            s->notEnoughGemPopup->Hide();
            // Back to the main screen first, since the talents are opened from there.
            m->OnBackButtonPressed();
            m->OnTalentsButtonPressed();
            // A talent has to be chosen, or the screen shows only its hint and no learn button.
            TalentsScreen::instance->OnTalentPressed(1);
            shot("talents");
            TalentsScreen::instance->OnResetPressed();
            shot("talent-reset");
        }
    }
}

// The item grid of a long bag at the four sizes: at the top with three items marked new, scrolled to the
// middle, and at the end with its dismantle-all buttons.
TEST(MenuLook, ALongBagsGridScrolledAndMarkedAtFourSizes) {
    const char* out = std::getenv("QUIVER_ART_OUT");
    if (!out) GTEST_SKIP() << "set QUIVER_ART_OUT to write the pictures";
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1280, 720}, Size{800, 600}, Size{2400, 1080}, Size{2520, 1080}}) {
        GameHarness g(size.w, size.h);
        ASSERT_TRUE(g.RunUntil([] { return UIManager::instance && UIManager::instance->isReady; }));
        auto& items = SaveLoadManager::instance->playerItemData;
        // Levels fall from 40 to 1, 50 items each (40 - 1999 / 50 = 1). The rarity is (i * 7) % 3,
        // which steps through all three values.
        for (int i = 0; i < 2000; ++i)
            items.inventoryItems.push_back(LootManager::GetItem(40 - i / 50, static_cast<ItemType>(i % 4),
                                                                static_cast<ItemRarity>(i * 7 % 3)));
        // The items were pushed straight into the list, past AddItemToInventory, so the lists by
        // type must be rebuilt before the screen reads them.
        items.InitializeItemsByTypeLists();
        g.RunUntil([] { return !MasterManager::instance->IsSwitching(); });
        g.RunFor(1.0);
        UIManager::instance->OnItemsButtonPressed();
        InventoryScreen* s = InventoryScreen::instance;
        // Marks are matched by an item's text, not by its place. Places 1, 5 and 9 lie near the
        // top with unmarked items between them, so marked and plain slots can be compared in one
        // picture.
        s->MarkUnseen({UnseenItems::TextOf(*items.inventoryItems[1]),
                       UnseenItems::TextOf(*items.inventoryItems[5]),
                       UnseenItems::TextOf(*items.inventoryItems[9])});
        const std::string prefix =
            std::string(out) + "/long-bag-" + std::to_string(size.w) + "x" + std::to_string(size.h) + "-";
        auto shot = [&](const std::string& name) {
            g.RunFor(0.4);
            g->host().SaveScreenshot(g->engine(), prefix + name + ".png");
        };
        shot("top-marked");
        ScrollView* view = s->inventoryScrollObject;
        // The offset is a share of MaxOffset because the scroll range differs with the size of the
        // view.
        view->SetOffset(view->MaxOffset() * 0.5f);
        shot("middle");
        view->SetOffset(view->MaxOffset());
        shot("end");
    }
}
