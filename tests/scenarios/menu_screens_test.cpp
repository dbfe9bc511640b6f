// The game between runs, driven through the pointer: the main menu, the items screen with its workshop, and
// the talents screen.
#include <gtest/gtest.h>

#include "core/language_manager.h"
#include "core/palette.h"
#include "harness.h"
#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "platform/prefs.h"
#include "presentation/ui_factory.h"
#include "save/comfort_settings.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/scroll_view.h"
#include "ui/talents_screen.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {
// Looks the record up on each call, so it stays right after a restart has replaced the save
// manager. A reference kept from before a restart does not.
PlayerData& Record() {
    return SaveLoadManager::instance->playerData;
}
PlayerItemData& Items() {
    return SaveLoadManager::instance->playerItemData;
}
// Reads the stored text, not the record in memory, so a check on it proves that the game really
// saved. A missing key gives "<absent>", which shows up plainly in a failed comparison.
std::string Stored(const char* key) {
    return SaveLoadManager::instance->store->GetString(key).value_or("<absent>");
}
// Puts the item into the bag in memory only: nothing is saved, and a screen that is already open
// does not show it until its slots are updated. Tests therefore add items before OpenItems or call
// UpdateInventorySlots afterwards.
ItemPtr AddItem(ItemType type, ItemRarity rarity, int level = 3) {
    ItemPtr item = LootManager::GetItem(level, type, rarity);
    Items().AddItemToInventory(item);
    return item;
}
// A button of the menu canvas by its path under the canvas.
Button* Find(const std::string& path) {
    // Every step of the lookup may come up empty, and the result is then null. Tap() asserts on
    // null, so a wrong path fails the test instead of crashing it.
    Scene* scene = Engine::Current().scenes.GetSceneByName("UIScene");
    GameObject* canvas = scene ? scene->Find("MenuCanvas") : nullptr;
    Transform* t = canvas ? canvas->transform.Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}

// Each test gets its own `g`, and with it a new data directory and a first-start record. SetUp
// returns only when the menu takes taps, so a test body can tap at once.
class MenuScreens : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(g.RunUntil(MenuTakesTaps)); }
    /// Saves what the test changed and restarts the app on the same data.
    void Restart() {
        // Tests change the records in memory, and Boot drops the app that holds them, so both
        // documents are saved first. Pointers to screens, buttons and slots taken before this call
        // are dead after it.
        SaveLoadManager::instance->SavePlayerData();
        SaveLoadManager::instance->SavePlayerItemData();
        g.Boot();
        ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    }
    void Tap(Component* c) {
        ASSERT_NE(c, nullptr);
        g.TapOn(c);
        // Gives the popup or screen opened by the tap time to settle before the next tap or check.
        // Tests that need a moment in the middle of an animation call g.TapOn directly.
        g.RunFor(0.3);
    }
    void OpenItems() {
        Tap(UIManager::instance->itemButton);
        ASSERT_EQ(UIManager::instance->currentScreen, UIManager::Screen::Items);
    }
    // Compares pointers, so two items with the same stats are told apart. The result is null when
    // no slot holds the item, and a null `item` would match the first slot without one.
    ItemSlot* GridSlotOf(const ItemPtr& item) {
        for (ItemSlot* slot : InventoryScreen::instance->inventorySlots)
            if (slot->item == item) return slot;
        return nullptr;
    }
    GameHarness g;
};
}  // namespace

TEST_F(MenuScreens, AFirstStartShowsLevelOneAndTheStartingBowInTheShowcase) {
    UIManager* m = UIManager::instance;
    EXPECT_EQ(m->playerLevelText->text, "Level 1");
    // Equipped items are indexed by item type, and index 0 is the bow's place.
    EXPECT_EQ(Items().equippedItems[0]->itemSpriteName, "bow_10_c");
    EXPECT_TRUE(m->characterShowcaseBow->gameObject->activeInHierarchy());
    EXPECT_FALSE(m->characterShowcaseBow->sprite.vertices.empty());
    EXPECT_FALSE(m->characterShowcaseHatSr->gameObject->activeSelf());  // nothing worn there yet
    EXPECT_EQ(m->topBarGoldText->text, "0");
}

TEST_F(MenuScreens, EquippingFromThePopupChangesTheSlotTheShowcaseAndTheStore) {
    ItemPtr hat = AddItem(ItemType::HAT, ItemRarity::RARE);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    Tap(GridSlotOf(hat));
    ASSERT_TRUE(s->itemPopupObject->IsShown());
    EXPECT_EQ(s->itemPopupItem, hat);
    EXPECT_TRUE(s->equipButton->gameObject->activeSelf());
    Tap(s->equipButton);
    EXPECT_FALSE(s->itemPopupObject->IsShown());
    EXPECT_EQ(Items().equippedItems[static_cast<size_t>(ItemType::HAT)], hat);
    EXPECT_EQ(s->equippedSlots[static_cast<size_t>(ItemType::HAT)]->item, hat);
    EXPECT_TRUE(UIManager::instance->characterShowcaseHatSr->gameObject->activeSelf());
    EXPECT_NE(Stored("playerItemData").find("\"equippedItems\":[{"), std::string::npos);
    // The hat slot was empty, so nothing comes back to the bag in exchange for the hat.
    EXPECT_EQ(Items().inventoryItems.size(), 0u);

    // The equipped item's popup offers no equip, dismantle or comparison.
    Tap(s->equippedSlots[static_cast<size_t>(ItemType::HAT)]);
    ASSERT_TRUE(s->itemPopupObject->IsShown());
    EXPECT_FALSE(s->equipButton->gameObject->activeSelf());
    EXPECT_FALSE(s->dismantleButton->gameObject->activeSelf());
    EXPECT_FALSE(s->itemPopupDpsText->gameObject->activeSelf());
}

TEST_F(MenuScreens, UpgradeSpendsTheExactShardsOrOpensTheShortagePopup) {
    ItemPtr cloak = AddItem(ItemType::CLOAK, ItemRarity::COMMON, 5);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    Tap(GridSlotOf(cloak));
    Tap(s->upgradeButton);
    ASSERT_TRUE(s->upgradePopupObject->IsShown());
    Button* shardButton = Find("ItemsMenu/UpgradePopup/Window/ShardButton");

    // Too few shards: the popup, and nothing else.
    const std::string before = Stored("playerItemData");
    // A new record has no shards, so this first tap cannot pay. The stored document was copied
    // just before it, to show that a refused upgrade writes nothing.
    Tap(shardButton);
    EXPECT_TRUE(s->notEnoughShardPopup->IsShown());
    EXPECT_EQ(cloak->currentUpgradeCount, 0);
    EXPECT_EQ(Stored("playerItemData"), before);
    Tap(s->notEnoughShardPopup->closeButton);

    // Set in memory while the upgrade popup is still open underneath, so the same button can be
    // tapped again. The price is checked against the record at the tap.
    Record().shards = 1000;
    Tap(shardButton);
    EXPECT_EQ(cloak->currentUpgradeCount, 1);
    // The first upgrade of this level 5 common cloak costs 320 shards, which leaves 680 both in
    // the record and in the store.
    EXPECT_DOUBLE_EQ(Record().shards, 1000 - 320.0);
    EXPECT_NE(Stored("playerData").find("\"shards\":680"), std::string::npos);
    EXPECT_NE(Stored("playerItemData").find("\"currentUpgradeCount\":1"), std::string::npos);
}

// An upgrade's stats count up in their row from the old values to the new ones, in the same words; rows
// filled again during the count (another item's upgrade) keep their own values.
TEST_F(MenuScreens, AnUpgradedStatCountsUpToItsNewValue) {
    ItemPtr bow = AddItem(ItemType::BOW, ItemRarity::EPIC, 30);
    ItemPtr other = AddItem(ItemType::BOW, ItemRarity::COMMON, 3);
    // Far more than any price here, so the test is about the counting text and not about paying.
    Record().shards = 1e15;
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    Tap(GridSlotOf(bow));
    Tap(s->upgradeButton);
    ASSERT_TRUE(s->upgradePopupObject->IsShown());
    Button* shardButton = Find("ItemsMenu/UpgradePopup/Window/ShardButton");
    Text* row = s->upgradePopupStatTextsBefore[0];
    // Reads the number that starts at the first digit and skips the words or percent sign before
    // it: "%7.5 Critical Damage" gives 7.5. A text without digits gives -1.
    auto firstNumber = [](const std::string& text) {
        const size_t at = text.find_first_of("0123456789");
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at));
    };
    // Both are copies, because the row's own text changes as soon as the count begins.
    const std::string old = row->text, next = s->upgradePopupStatTextsAfter[0]->text;
    ASSERT_LT(firstNumber(old), firstNumber(next)) << old << " / " << next;

    // Uses g.TapOn, not the fixture's Tap: two frames and 0.1 s leave the count still running, so
    // the row must show a value strictly between the old and the new one.
    g.TapOn(shardButton);
    g.RunFor(0.1);
    EXPECT_GT(firstNumber(row->text), firstNumber(old)) << row->text;
    EXPECT_LT(firstNumber(row->text), firstNumber(next)) << row->text;
    EXPECT_EQ(row->text.substr(0, row->text.find_first_of("0123456789")),
              next.substr(0, next.find_first_of("0123456789")));

    // Another bow's upgrade opened while the count runs shows that bow's stats once the count is over.
    g.TapOn(s->upgradePopupObject->closeButton);
    // These taps also go without a pause. At two frames each, the four of them take about 0.13 s,
    // so the other bow fills the same rows while the first bow's count is under way.
    g.TapOn(s->itemPopupObject->closeButton);
    g.TapOn(GridSlotOf(other));
    g.TapOn(s->upgradeButton);
    ASSERT_TRUE(s->upgradePopupObject->IsShown());
    ASSERT_EQ(s->itemPopupItem, other);
    // Taken as soon as the popup is open. If the old count still wrote into the row, the text
    // would differ after the 1.5 s below.
    const std::string otherStats = row->text;
    g.RunFor(1.5);
    EXPECT_EQ(bow->currentUpgradeCount, 1);
    EXPECT_EQ(row->text, otherStats);
}

TEST_F(MenuScreens, RerollDismantleAndDismantleAllPayAndSave) {
    ItemPtr armband = AddItem(ItemType::ARMBAND, ItemRarity::RARE);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    Record().gold = 5000;
    Tap(GridSlotOf(armband));
    Tap(s->rerollButtons[0]);
    ASSERT_TRUE(s->rerollPopupObject->IsShown());
    const StatType kind = armband->stats[0].statType;
    // Kind and cost are read before the tap, because the reroll replaces the stat and the cost is
    // worked out from the item as it stands.
    const double cost = armband->CalculateRerollCost();
    Tap(Find("ItemsMenu/RerollPopup/Window/GoldButton"));
    EXPECT_NE(armband->stats[0].statType, kind);
    EXPECT_NEAR(Record().gold, 5000 - cost, 1e-9);
    EXPECT_TRUE(armband->isRerolled);
    Tap(s->rerollPopupObject->closeButton);
    ASSERT_TRUE(s->itemPopupObject->IsShown());

    // Read after the reroll but before the dismantle, so it is the yield of the item in its final
    // state.
    const double yield = armband->CalculateDismantleYield();
    Tap(s->dismantleButton);
    Tap(Find("ItemsMenu/DismantlePopup/Window/YesButton"));
    // The record began with no shards, so the total equals the yield of this one item.
    EXPECT_DOUBLE_EQ(Record().shards, yield);
    EXPECT_TRUE(Items().inventoryItems.empty());
    EXPECT_EQ(Stored("playerItemData").find("\"itemType\":3"), std::string::npos);

    // Bulk: two commons and a rare, and the common button takes only the commons.
    double commons = 0;
    for (ItemRarity r : {ItemRarity::COMMON, ItemRarity::COMMON, ItemRarity::RARE}) {
        ItemPtr item = AddItem(ItemType::BOW, r);
        // The expected sum comes from the items themselves. The rare one is left out of it and
        // must survive the bulk dismantle.
        if (r == ItemRarity::COMMON) commons += item->CalculateDismantleYield();
    }
    // The items were added while the screen was open, so the slots have to be filled again before
    // they show them and the dismantle-all buttons.
    s->UpdateInventorySlots();
    ItemSlot* commonButton = nullptr;
    // The dismantle-all buttons are slots from the same list as the items, told apart by a flag
    // and carrying the rarity they act on.
    for (ItemSlot* slot : s->inventorySlots)
        if (slot->isDismantleAllButton && slot->rarity == ItemRarity::COMMON) commonButton = slot;
    Tap(commonButton);
    ASSERT_TRUE(s->dismantleAllPopup->IsShown());
    // Built with the game's own number format, so the check covers the count of two and the sum
    // without fixing how a number is written.
    const std::string says =
        "2 items go, " + LanguageManager::NumberToString(commons, 1) + " shards come back.";
    EXPECT_NE(s->dismantleAllText->text.find(says), std::string::npos) << s->dismantleAllText->text;
    Tap(Find("ItemsMenu/DismantleAllPopup/Window/YesButton"));
    EXPECT_DOUBLE_EQ(Record().shards, yield + commons);
    ASSERT_EQ(Items().inventoryItems.size(), 1u);
    EXPECT_EQ(Items().inventoryItems[0]->itemRarity, ItemRarity::RARE);
}

TEST_F(MenuScreens, CraftingBuysAnItemOfTheChosenTypeOrOpensTheGoldPopup) {
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    Tap(Find("ItemsMenu/ItemsArea/InventoryWindow/CraftButton"));
    ASSERT_TRUE(s->craftItemMenu->IsShown());
    EXPECT_FALSE(s->isCraftButtonBlinking);
    EXPECT_TRUE(Record().isCraftItemButtonPressed);
    Button* cloakButton = Find("ItemsMenu/CraftMenu/Window/CraftButton1");
    // Taken after the craft menu is open, since opening it already changes the record. Joining
    // both documents lets one comparison show that a refused craft saved nothing.
    const std::string before = Stored("playerItemData") + Stored("playerData");
    EXPECT_EQ(cloakButton->transform().Find("Face")->gameObject()->GetComponent<Image>()->color,
              palette::DISABLED)
        << "a price the gold does not reach shows so before the tap";
    Tap(cloakButton);
    EXPECT_EQ(Stored("playerItemData") + Stored("playerData"), before);
    EXPECT_TRUE(s->notEnoughGoldPopup->IsShown());
    EXPECT_TRUE(Items().inventoryItems.empty());
    Tap(s->notEnoughGoldPopup->closeButton);

    Record().gold = 1000;
    Tap(cloakButton);
    ASSERT_EQ(Items().inventoryItems.size(), 1u);
    EXPECT_EQ(Items().inventoryItems[0]->itemType, ItemType::CLOAK);
    // The craft costs about 189.28 gold, leaving 810.72. The tolerance covers the digits beyond
    // the two written here.
    EXPECT_NEAR(Record().gold, 1000 - 189.28, 0.01);
    EXPECT_TRUE(s->craftMenuExtended);
    EXPECT_NE(Stored("playerItemData").find("\"itemType\":1"), std::string::npos);
}

TEST_F(MenuScreens, FilteringScrollingAndTheStatisticsPanel) {
    for (int i = 0; i < 40; ++i) AddItem(static_cast<ItemType>(i % 4), ItemRarity::COMMON);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    // The buttons are shifted by one against the types: button 0 shows everything and sets -1, and
    // button 3 sets type 2, the hats.
    Tap(s->sortingButtons[3]);  // hats
    EXPECT_EQ(s->sortingType, 2);
    EXPECT_FALSE(s->sortingButtons[3]->interactable);
    for (ItemSlot* slot : s->inventorySlots)
        if (slot->item) {
            EXPECT_EQ(slot->item->itemType, ItemType::HAT);
        }
    Tap(s->sortingButtons[0]);
    EXPECT_EQ(s->sortingType, -1);

    // Forty items overflow the view: a wheel turn and a drag both scroll, within the range.
    ScrollView* view = s->inventoryScrollObject;
    ASSERT_GT(view->MaxOffset(), 0);
    const Vector2 middle = view->viewport->WorldRect().center() * Canvas::ScaleFactor();
    g->host().Inject(InputEvent::Kind::Move, middle);
    g->host().Inject(InputEvent::Kind::Wheel, {0, -1});
    g.Frame();
    // One notch down moves the list by one step, or by the whole range if that is shorter.
    EXPECT_FLOAT_EQ(view->Offset(), std::min(ScrollView::WHEEL_STEP, view->MaxOffset()));
    g->host().Inject(InputEvent::Kind::Press, middle);
    g.Frame();
    // Press, move and release each get a frame of their own, so the movement is seen as a drag.
    // 2000 pixels up is more than the list can scroll, which makes the offset stop at its end.
    g->host().Inject(InputEvent::Kind::Move, middle + Vector2{0, 2000});
    g.Frame();
    g->host().Inject(InputEvent::Kind::Release, middle + Vector2{0, 2000});
    g.Frame();
    EXPECT_FLOAT_EQ(view->Offset(), view->MaxOffset());
    EXPECT_FALSE(s->itemPopupObject->IsShown());  // a drag is not a tap

    Tap(Find("ItemsMenu/ItemsArea/InventoryWindow/StatsButton"));
    // Together with the pause in Tap this is 0.9 s, past the end of the panel's slide, so the
    // window's width can be compared with its exact final value.
    g.RunFor(0.6);
    EXPECT_TRUE(s->statsPanelOpen);
    EXPECT_FLOAT_EQ(s->inventoryWindowTransformRect->sizeDelta.x, 774);
    EXPECT_EQ(s->statsButtonArrow->GetComponent<Text>()->text, "<");
    EXPECT_EQ(s->statsPanelTexts[4]->text, "140");             // health
    EXPECT_EQ(s->statsPanelTexts[1]->text.substr(0, 1), "%");  // the percent sign comes first
}

TEST_F(MenuScreens, TheItemsButtonBlinksWhileUnseenAndStopsOncePressed) {
    AddItem(ItemType::BOW, ItemRarity::COMMON);
    // Above 99 on purpose: the label shows 99 at most, while the record keeps the full count.
    Record().unseenItemCount = 120;
    // The menu decides at its start whether the button blinks, so the changed count has to be
    // saved and read by a new start.
    Restart();
    UIManager* m = UIManager::instance;
    EXPECT_TRUE(m->isItemButtonBlinking);
    EXPECT_TRUE(m->itemNotification->activeSelf());
    EXPECT_EQ(m->itemNotificationText->text, "99");
    OpenItems();
    EXPECT_FALSE(UIManager::instance->isItemButtonBlinking);
    // The press is kept in two documents, as a flag in the settings and as a count of zero in the
    // player data. The second restart below shows that together they keep the button quiet.
    EXPECT_NE(Stored("settingsData").find("\"isItemButtonPressed\":true"), std::string::npos);
    EXPECT_NE(Stored("playerData").find("\"unseenItemCount\":0"), std::string::npos);
    Restart();
    EXPECT_FALSE(UIManager::instance->isItemButtonBlinking);
    EXPECT_FALSE(UIManager::instance->itemNotification->activeSelf());
}

TEST_F(MenuScreens, LearningAndResettingTalents) {
    Record().currentLevel = 10;
    Record().unSpentTalentPoints = 14;
    // Exactly one gem, so the first reset can be paid and the second cannot.
    Record().gems = 1;
    Restart();
    EXPECT_TRUE(UIManager::instance->isTalentButtonBlinking);
    Tap(UIManager::instance->talentButton);
    TalentsScreen* t = TalentsScreen::instance;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->learnText->text, "-");
    EXPECT_FALSE(t->learnButton->gameObject->activeSelf()) << "a learn button with nothing to learn";
    EXPECT_EQ(t->talentNameText->text, "Tap a talent to see what it gives");
    Tap(t->buttons[static_cast<size_t>(Talents::CritDamage)]);
    EXPECT_TRUE(t->learnButton->gameObject->activeSelf());
    for (int i = 0; i < 3; ++i) Tap(t->learnButton);
    EXPECT_EQ(Record().talentPoints[static_cast<size_t>(Talents::CritDamage)], 3);
    // 14 points less the three learned leaves 11, and the reset below brings the total back to 14.
    EXPECT_EQ(Record().unSpentTalentPoints, 11);
    // Each point gives 2.5, so three points read 7.5 and the preview of a fourth reads 10.
    EXPECT_EQ(t->talentBeforeInfoText->text, "%7.5 Critical Damage");
    EXPECT_EQ(t->talentAfterInfoText->text, "%10 Critical Damage");
    EXPECT_NE(Stored("playerData").find("\"talentPoints\":[0,3,0,0,0,0,0]"), std::string::npos);

    Tap(Find("TalentsMenu/TalentsWindow/ResetButton"));
    ASSERT_TRUE(t->buyWithGemOrAdPopup->IsShown());
    EXPECT_TRUE(t->gemButton->interactable);
    Tap(t->gemButton);
    EXPECT_FALSE(t->buyWithGemOrAdPopup->IsShown());
    EXPECT_EQ(Record().gems, 0);
    EXPECT_EQ(Record().unSpentTalentPoints, 14);
    EXPECT_NE(Stored("playerData").find("\"talentPoints\":[0,0,0,0,0,0,0]"), std::string::npos);
    // The popup is opened again because its buttons are set from the gems held at that moment.
    Tap(Find("TalentsMenu/TalentsWindow/ResetButton"));
    EXPECT_FALSE(t->gemButton->interactable);  // no gem left
}

TEST_F(MenuScreens, ChangingTheLanguageReloadsTheMenuInIt) {
    Tap(Find("MainMenu/SettingsButton"));
    ASSERT_TRUE(UIManager::instance->settingsPopup->IsShown());
    Tap(UIManager::instance->languageButtons[8]);  // german
    // The old menu still takes taps right after the language is chosen. Waiting first for the
    // switch to begin keeps the next wait from passing on the menu that is about to go.
    ASSERT_TRUE(g.RunUntil([] { return MasterManager::instance->IsSwitching(); }));
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    g.RunFor(0.2);
    EXPECT_EQ(UIManager::instance->playerLevelText->text, "Stufe 1");
    EXPECT_EQ(ui::ButtonLabel(UIManager::instance->playButton)->text, "SPIELEN");
    EXPECT_NE(Stored("settingsData").find("\"languageString\":\"german\""), std::string::npos);
}

TEST_F(MenuScreens, ComfortSwitchesLiveUnderTheirOwnKey) {
    Tap(Find("MainMenu/SettingsButton"));
    const std::string settings = Stored("settingsData");
    Tap(UIManager::instance->switches[2]);
    Tap(UIManager::instance->switches[3]);
    EXPECT_FALSE(ComfortSettings::screenShake);
    EXPECT_FALSE(ComfortSettings::hitFlash);
    EXPECT_EQ(Stored("comfortSettings"), "{\"screenShake\":false,\"hitFlash\":false}");
    // The comfort switches have a document of their own, so the settings must be the same text as
    // before, to the last character.
    EXPECT_EQ(Stored("settingsData"), settings);
    // Boots directly, not through Restart(): nothing is saved on the test's behalf, so the new app
    // can get the values only from what the switches stored themselves.
    g.Boot();
    ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
    EXPECT_FALSE(ComfortSettings::hitFlash);
    Tap(Find("MainMenu/SettingsButton"));
    // The fields are static and belong to the process, not to one app, so the test ends with both
    // turned on again.
    Tap(UIManager::instance->switches[2]);
    Tap(UIManager::instance->switches[3]);
    EXPECT_TRUE(ComfortSettings::screenShake && ComfortSettings::hitFlash);
}

TEST_F(MenuScreens, TheFullscreenSwitchTurnsTheScreenAndLeavesTheSettingsDocumentAlone) {
    Tap(Find("MainMenu/SettingsButton"));
    const std::string settings = Stored("settingsData");
    Button* fullscreen = UIManager::instance->switches[4];
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_EQ(ui::ButtonLabel(fullscreen)->text, "OFF");
    Tap(fullscreen);
    EXPECT_TRUE(g->host().IsFullscreen());
    EXPECT_EQ(ui::ButtonLabel(fullscreen)->text, "ON");
    Tap(fullscreen);
    EXPECT_FALSE(g->host().IsFullscreen());
    // Fullscreen is a state of the host here. Both taps leave the settings document as it was.
    EXPECT_EQ(Stored("settingsData"), settings);
}

TEST_F(MenuScreens, TheChapterChooserLocksAndAnotherChapterDiscardsTheSavedRun) {
    Record().maxChapter = 2;
    Record().currentChapter = 1;
    Record().currentStage = 7;
    Record().relicList = {Relic::PIERCE};
    Record().currentHp = 55;
    Record().isRewardedResurrectionUsed = true;
    // With the first play already behind it, Play starts the run directly instead of asking the
    // tutorial question.
    Record().isFirstOpen = false;
    Restart();
    UIManager* m = UIManager::instance;
    RemoteConfigManager::is10Stage = false;
    // Draws the chapter again after the flag above is set, so the label is made with the value
    // this test needs.
    m->UpdateChapter(1);
    EXPECT_EQ(m->playChapterText->text, "STAGE 7");
    std::vector<int> seen;
    Button* right = Find("MainMenu/ChapterRight");
    for (int i = 0; i < 4; ++i) {
        Tap(right);
        seen.push_back(m->chapterNo);
        EXPECT_EQ(m->chapterLocked->activeSelf(), m->chapterNo > 2) << m->chapterNo;
    }
    // From chapter 1, four taps go to 2, 3 and 4 and then wrap round to 1. With maxChapter 2, only
    // 3 and 4 show the lock.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
    Tap(right);
    Tap(right);  // chapter 3: locked, play dimmed and does nothing, the lock names what opens it
    EXPECT_FALSE(m->playButton->interactable);
    EXPECT_EQ(m->chapterUnlockText->text, "Finish Chapter 2 to unlock");
    Tap(m->playButton);
    EXPECT_FALSE(MasterManager::instance->IsSwitching());
    Tap(Find("MainMenu/ChapterLeft"));  // chapter 2
    EXPECT_EQ(m->playChapterText->text, "STAGE 1");
    EXPECT_TRUE(m->playButton->interactable);
    // The saved run belongs to chapter 1, stage 7. Starting chapter 2 drops it: stage, relics,
    // health and the used resurrection are all reset before the record is saved.
    Tap(m->playButton);
    EXPECT_EQ(Record().currentChapter, 2);
    EXPECT_EQ(Record().currentStage, 1);
    EXPECT_TRUE(Record().relicList.empty());
    EXPECT_EQ(Record().currentHp, -1);
    EXPECT_FALSE(Record().isRewardedResurrectionUsed);
    EXPECT_NE(Stored("playerData").find("\"currentChapter\":2"), std::string::npos);
}

TEST_F(MenuScreens, TheFirstPlayAsksTheTutorialQuestionOnce) {
    ASSERT_TRUE(Record().isFirstOpen);
    std::vector<bool> answers;
    // The event is static and outlives this test, while the handler writes to a local vector
    // through a reference. It must therefore be unsubscribed before the test returns.
    const auto handle = UIManager::OnTutorialAnswered.Subscribe([&](bool yes) { answers.push_back(yes); });
    Tap(UIManager::instance->playButton);
    EXPECT_TRUE(UIManager::instance->tutorialPopup->IsShown());
    EXPECT_FALSE(MasterManager::instance->IsSwitching());
    // The flag is cleared when the question is shown, not when it is answered, so the question
    // comes up only once even if no answer is given.
    EXPECT_FALSE(Record().isFirstOpen);
    Tap(Find("TutorialPopup/Window/YesButton"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(MasterManager::instance->IsSwitching());
    UIManager::OnTutorialAnswered.Unsubscribe(handle);
}

// While a popup is open the back button is dimmed and a tap on it leaves the screen as it is; a popup over
// another shows the only close button, and closing it gives the one below its own back.
TEST_F(MenuScreens, TheGemShortageSaysWhereGemsComeFromAboveItsCloseButton) {
    OpenItems();
    InventoryScreen::instance->OpenNotEnoughGemPopup();
    g.RunFor(0.4);
    Transform* window = &InventoryScreen::instance->notEnoughGemPopup->window->transform();
    Transform* hint = window->Find("Hint");
    Transform* close = window->Find("NoButton");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(close, nullptr);
    const Rect h = hint->gameObject()->GetComponent<RectTransform>()->WorldRect();
    const Rect c = close->gameObject()->GetComponent<RectTransform>()->WorldRect();
    // Heights grow upwards, so `h.y` is the hint's lower edge and `c.y + c.height` the button's
    // upper edge.
    EXPECT_GT(h.y, c.y + c.height) << "the hint's two lines end above the button";
    EXPECT_EQ(hint->gameObject()->GetComponent<Text>()->text, LanguageManager::Localize("notEnoughGemsHint"));
}

TEST_F(MenuScreens, TheBackButtonWaitsForPopupsAndCloseButtonsNeverStack) {
    ItemPtr bow = AddItem(ItemType::BOW, ItemRarity::COMMON);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    Button* back = UIManager::instance->backButton->GetComponent<Button>();
    Tap(GridSlotOf(bow)->button);
    ASSERT_TRUE(s->itemPopupObject->IsShown());
    EXPECT_FALSE(back->interactable);
    EXPECT_LT(UIManager::instance->backButton->GetComponent<CanvasGroup>()->alpha, 1.0f);
    // The popup must survive this tap as well: a dimmed back button neither leaves the screen nor
    // closes what lies over it.
    Tap(back);
    EXPECT_EQ(UIManager::instance->currentScreen, UIManager::Screen::Items);
    EXPECT_TRUE(s->itemPopupObject->IsShown());
    Tap(s->itemPopupObject->closeButton);
    EXPECT_TRUE(back->interactable);

    Tap(Find("ItemsMenu/ItemsArea/InventoryWindow/CraftButton"));
    // The craft is refused, and that puts a second popup over the craft menu, which is the stacked
    // case this test needs.
    Tap(Find("ItemsMenu/CraftMenu/Window/CraftButton1"));  // no gold
    ASSERT_TRUE(s->notEnoughGoldPopup->IsShown());
    EXPECT_FALSE(s->craftItemMenu->closeButton->gameObject->activeSelf());
    EXPECT_TRUE(s->notEnoughGoldPopup->closeButton->gameObject->activeSelf());
    Tap(s->notEnoughGoldPopup->closeButton);
    EXPECT_TRUE(s->craftItemMenu->closeButton->gameObject->activeSelf());
    Tap(s->craftItemMenu->closeButton);
    // Only now, with every popup closed, does the same button lead back to the main screen.
    Tap(back);
    EXPECT_EQ(UIManager::instance->currentScreen, UIManager::Screen::Main);
}

// A bag of 300 items: the first row starts right under the view's top, the scroll bar shows, and wheeling
// to the end shows the last row whole inside the view with the bar's thumb at the bottom.
TEST_F(MenuScreens, AFullBagScrollsToItsEndWithItsLastRowWhole) {
    for (int i = 0; i < 300; ++i)
        AddItem(static_cast<ItemType>(i % 4), static_cast<ItemRarity>(i % 3), 1 + i % 40);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    ScrollView* view = s->inventoryScrollObject;
    const Rect port = view->viewport->WorldRect();
    auto rectOf = [](ItemSlot* slot) { return slot->GetComponent<RectTransform>()->WorldRect(); };
    const Rect first = rectOf(s->inventorySlots[0]);
    // Compares upper edges, each being y plus height: the first row hangs one slot gap below the
    // top of the view.
    EXPECT_NEAR(port.y + port.height - (first.y + first.height), InventoryScreen::SLOT_GAP, 1.0f);
    EXPECT_TRUE(view->scrollBarTrack->gameObject->activeInHierarchy());

    // The pointer has to be over the view first, since the wheel event itself carries no position
    // to aim with.
    g->host().Inject(InputEvent::Kind::Move, port.center() * Canvas::ScaleFactor());
    // The limit of 400 notches ends the loop even if the list stops moving short of its end. The
    // assertion after it then reports that.
    for (int notch = 0; notch < 400 && view->Offset() < view->MaxOffset(); ++notch) {
        g->host().Inject(InputEvent::Kind::Wheel, {0, -1});
        g.Frame();
    }
    ASSERT_FLOAT_EQ(view->Offset(), view->MaxOffset());
    ItemSlot* last = nullptr;
    // There is no break, so the loop ends with the last active slot in the list, which stands for
    // the bottom row.
    for (ItemSlot* slot : s->inventorySlots)
        if (slot->gameObject->activeSelf()) last = slot;
    ASSERT_NE(last, nullptr);
    const Rect end = rectOf(last);
    EXPECT_GE(end.y, port.y - 0.5f) << "the last row is cut at the bottom";
    EXPECT_LE(end.y + end.height, port.y + port.height + 0.5f);
    const Rect track = view->scrollBarTrack->WorldRect(), thumb = view->scrollBarThumb->WorldRect();
    // Both rects are measured from their lower edge, so equal y values mean that the thumb rests
    // on the bottom of the track.
    EXPECT_NEAR(thumb.y, track.y, 1.0f);
    EXPECT_LT(thumb.height, track.height * 0.5f);
}

// A row scrolled nine-tenths out above the view still shows the tenth inside (the view cuts it at its
// edge) instead of leaving an empty band there.
TEST_F(MenuScreens, ARowMostlyScrolledOutAboveTheViewStillShowsItsPartInside) {
    for (int i = 0; i < 60; ++i) AddItem(static_cast<ItemType>(i % 4), ItemRarity::COMMON, 1 + i % 40);
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    ScrollView* view = s->inventoryScrollObject;
    // The first row begins one gap below the top of the content. Scrolling past the gap and 0.9 of
    // a slot leaves exactly a tenth of that row in view.
    view->SetOffset(InventoryScreen::SLOT_GAP + InventoryScreen::SLOT_SIZE * 0.9f);
    // The slots are matched to the new offset when a frame runs, so the frame must come before
    // SlotAt.
    g.Frame();
    ItemSlot* first = s->SlotAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject->activeSelf());
    // The mask on the viewport is what cuts the row at the edge; without it the hidden nine-tenths
    // would be drawn above the list.
    EXPECT_NE(view->viewport->gameObject->GetComponent<RectMask>(), nullptr);
}

// A bag far longer than the view is shown through a pool of slots that does not grow with the bag: each
// slot in view shows the item of its place, the scroll's end shows the last items and the buttons, and a
// tap on a slot scrolled into view opens that very item.
TEST_F(MenuScreens, AHugeBagIsShownThroughAFewSlotsThatFollowTheScroll) {
    auto& items = Items().inventoryItems;
    // Levels fall from 40 to 1, 500 items each. Place 12345 alone is rare, so it can be recognised
    // among thousands of commons.
    for (int i = 0; i < 20000; ++i)
        items.push_back(LootManager::GetItem(40 - i / 500, static_cast<ItemType>(i % 4),
                                             i == 12345 ? ItemRarity::RARE : ItemRarity::COMMON));
    // Needed because the loop above fills the list directly and the lists by type know nothing of
    // it yet.
    Items().InitializeItemsByTypeLists();
    OpenItems();
    InventoryScreen* s = InventoryScreen::instance;
    ScrollView* view = s->inventoryScrollObject;
    const size_t pool = s->inventorySlots.size();
    EXPECT_LT(pool, 100u);
    // Checks the pool against the bag at the current scroll position. For each active slot with an
    // item, the item's place must lead back to that same slot, and the slot must sit where its
    // place belongs. Run a frame after scrolling before calling it.
    auto checkShown = [&](const char* where) {
        SCOPED_TRACE(where);
        int shown = 0;
        for (ItemSlot* slot : s->inventorySlots) {
            if (!slot->gameObject->activeSelf()) continue;
            ++shown;
            const int place = s->PlaceOf(slot->item);
            if (slot->item) {
                EXPECT_EQ(s->SlotAt(place), slot);
                const auto* rt = slot->GetComponent<RectTransform>();
                // The anchored position is that of the pivot, so it is shifted to the slot's
                // middle. With a height of 100 and a pivot of 1, the middle lies at y - 50; with a
                // pivot of 0.5 nothing is added.
                EXPECT_FLOAT_EQ(rt->anchoredPosition.y + rt->sizeDelta.y * (0.5f - rt->pivot.y),
                                s->PlaceMiddle(place));
            }
        }
        // Without a minimum, a view with no active slots would pass the loop unchecked.
        EXPECT_GT(shown, 20);
    };
    checkShown("at the top");
    EXPECT_EQ(s->inventorySlots[0]->item, items[0]);

    g->host().Inject(InputEvent::Kind::Move, view->viewport->WorldRect().center() * Canvas::ScaleFactor());
    for (int notch = 0; notch < 30; ++notch) {
        g->host().Inject(InputEvent::Kind::Wheel, {0, -1});
        g.Frame();
    }
    checkShown("thirty notches down");
    EXPECT_EQ(s->inventorySlots.size(), pool);

    // Places lie below the content's top, so their middles are negative and the sign is turned.
    // Taking off half the view's height centres the item: a middle at -5000 in a view 600 high
    // gives an offset of 4700, which shows 4700 to 5300.
    view->SetOffset(-s->PlaceMiddle(12345) - view->viewport->WorldRect().height * 0.5f);
    g.Frame();
    checkShown("at the rare item");
    ItemSlot* rare = s->SlotAt(12345);
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(rare->item, items[12345]);
    EXPECT_EQ(rare->item->itemRarity, ItemRarity::RARE);
    ASSERT_TRUE(rare->gameObject->activeSelf());
    Tap(rare);
    EXPECT_TRUE(s->itemPopupObject->IsShown());
    EXPECT_EQ(s->itemPopupItem, items[12345]);
    Tap(s->itemPopupObject->closeButton);

    view->SetOffset(view->MaxOffset());
    g.Frame();
    checkShown("at the end");
    // Places count from 0, so 19999 is the last item. The dismantle-all buttons take the places
    // after it, 20000 for the commons and 20001 for the rares.
    ItemSlot* last = s->SlotAt(19999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->item, items.back());
    ASSERT_NE(s->SlotAt(20000), nullptr);
    EXPECT_TRUE(s->SlotAt(20000)->isDismantleAllButton);
    EXPECT_EQ(s->SlotAt(20000)->rarity, ItemRarity::COMMON);
    ASSERT_NE(s->SlotAt(20001), nullptr);
    EXPECT_EQ(s->SlotAt(20001)->rarity, ItemRarity::RARE);
    EXPECT_EQ(s->inventorySlots.size(), pool);
}

// Each workshop action shows what it did (an amount flies to the currency bar) and stores exactly what the
// same taps store without the show: the same documents, down to the random draws of rerolls and crafts.
TEST(WorkshopFeedback, IsShownAndLeavesTheStoredDocumentsAsTheyWouldBe) {
    // One workshop action as a list of taps. `throughItemPopup` says whether the bow's popup must
    // be opened first; the craft starts from the items screen and does without it.
    struct Case {
        const char* what;
        std::vector<const char*> taps;  // paths under the menu canvas, after the bow's popup is open
        bool throughItemPopup;
    };
    const Case cases[] = {
        {"an upgrade with shards",
         {"ItemsMenu/ItemPopup/Window/UpgradeButton", "ItemsMenu/UpgradePopup/Window/ShardButton"},
         true},
        {"an upgrade with gems",
         {"ItemsMenu/ItemPopup/Window/UpgradeButton", "ItemsMenu/UpgradePopup/Window/GemButton"},
         true},
        {"a reroll with gold",
         {"ItemsMenu/ItemPopup/Window/RerollButton1", "ItemsMenu/RerollPopup/Window/GoldButton"},
         true},
        {"a reroll with gems",
         {"ItemsMenu/ItemPopup/Window/RerollButton1", "ItemsMenu/RerollPopup/Window/GemButton"},
         true},
        {"a dismantle",
         {"ItemsMenu/ItemPopup/Window/DismantleButton", "ItemsMenu/DismantlePopup/Window/YesButton"},
         true},
        {"a craft",
         {"ItemsMenu/ItemsArea/InventoryWindow/CraftButton", "ItemsMenu/CraftMenu/Window/CraftButton2"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Index 0 holds what was stored with the show off, the reference, and index 1 what was
        // stored with it on.
        std::string stored[2];
        for (int feedback = 0; feedback < 2; ++feedback) {
            // Both rounds start from an empty directory and the harness's default seed, so they
            // see the same random draws. An extra draw made by the show would give a different
            // reroll or craft and so a different document.
            GameHarness g;
            ASSERT_TRUE(g.RunUntil(MenuTakesTaps));
            Record().gold = 1e6;
            Record().gems = 20;
            Record().shards = 1e6;
            Record().isFirstOpen = false;
            ItemPtr bow = AddItem(ItemType::BOW, ItemRarity::RARE, 12);
            SaveLoadManager::instance->SavePlayerData();
            SaveLoadManager::instance->SavePlayerItemData();
            auto tap = [&](Component* on) {
                ASSERT_NE(on, nullptr);
                g.TapOn(on);
                g.RunFor(0.3);
            };
            tap(UIManager::instance->itemButton);
            InventoryScreen* s = InventoryScreen::instance;
            // Set once the screen is open and before the first paying tap, so nothing in the
            // reference round can start a flight.
            s->showFeedback = feedback == 1;
            if (c.throughItemPopup) {
                for (ItemSlot* slot : s->inventorySlots)
                    if (slot->item == bow) tap(slot->button);
                ASSERT_TRUE(s->itemPopupObject->IsShown());
            }
            for (const char* path : c.taps) tap(Find(path));
            bool flying = false;
            // Looked for right after the last tap's 0.3 s, while an amount is still on its way.
            // The check comes before the longer wait below, which gives the flight time to end.
            for (Transform* child : s->transform().children())
                flying = flying || child->gameObject()->name == "Flyer";
            EXPECT_EQ(flying, feedback == 1) << "the amount flies only with the show on";
            // Lets the show finish before the documents are read, so a write made at its end would
            // be caught too.
            g.RunFor(1.0);
            stored[feedback] = Stored("playerData") + "\n" + Stored("playerItemData");
        }
        EXPECT_EQ(stored[1], stored[0]);
        // Two missing documents would also be equal, as both would read "<absent>". Finding the
        // gold in one shows that real data was compared.
        EXPECT_NE(stored[1].find("\"gold\""), std::string::npos);
    }
}
