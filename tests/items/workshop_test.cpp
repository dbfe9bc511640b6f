/*
 * Checks how the inventory grid is laid out and how crafting, upgrading, rerolling and dismantling
 * change the player's data. The grid tests need no save: they build item lists by hand and compare
 * the resulting cells, mostly as one letter per cell. The workshop tests first start a
 * SaveLoadManager, then set currencies and items directly in its records, call InventoryManager
 * and read the outcome back from those records and from the stored text. Refused operations are
 * checked as closely as successful ones, since they must leave currency and items as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "save/data_fixture.h"

namespace {
// The stats come from LootManager for the same type, level and rarity that the item carries, so
// they agree with each other. The item belongs to no inventory until a test adds it.
ItemPtr MakeItem(ItemType type, ItemRarity rarity, int level = 5) {
    auto item = std::make_shared<Item>();
    item->itemType = type;
    item->itemRarity = rarity;
    item->level = level;
    item->stats = LootManager::GetItemStats(type, level, rarity);
    item->itemSpriteName = std::string(ItemTypeLowerName(type)) + "_10";
    return item;
}

// List order follows the order of the rarities given, which matters because the layout depends on
// where a rarity is first met. The type is the same throughout, so only rarity varies.
std::vector<ItemPtr> Items(std::initializer_list<ItemRarity> rarities) {
    std::vector<ItemPtr> list;
    for (ItemRarity r : rarities) list.push_back(MakeItem(ItemType::CLOAK, r));
    return list;
}

// "I" for an item, "C"/"R"/"E" for a dismantle-all button of that rarity, "." for an empty place.
std::string Picture(const std::vector<InventoryManager::GridCell>& cells) {
    std::string out;
    for (const auto& cell : cells) {
        // The item is tested first, so a cell with an item always reads "I". The button letter is
        // picked by the rarity's numeric value, which works only while common, rare and epic are
        // 0, 1 and 2.
        if (cell.item)
            out += 'I';
        else if (cell.isDismantleAllButton)
            out += "CRE"[static_cast<int>(cell.rarity)];
        else
            out += '.';
    }
    return out;
}
}  // namespace

// The layout answers any place of a long grid at once and agrees with the whole grid laid out.
TEST(InventoryGrid, AnyPlaceOfALongGridIsAnsweredAsTheWholeGridLaysItOut) {
    using R = ItemRarity;
    std::vector<ItemPtr> list;
    // The single epic sits deep in the list, so its button appears only if the layout takes in
    // rarities that far along.
    for (int i = 0; i < 5000; ++i) list.push_back(MakeItem(ItemType::HAT, i == 4321 ? R::EPIC : R::COMMON));
    std::vector<InventoryManager::GridCell> cells;
    InventoryManager::LayOutGrid(list, 5004, cells);
    InventoryManager::GridLayout layout;
    layout.Build(list, 5004);
    // The places cover the first item, the lone epic, the last item, both buttons, both empty
    // places and one step outside each end.
    for (int place : {0, 4321, 4999, 5000, 5001, 5002, 5003, 5004, -1}) {
        const auto cell = layout.Cell(place);
        // The laid-out grid has no entry for these places, so they must be handled before it is
        // indexed.
        if (place < 0 || place >= 5004) {
            EXPECT_TRUE(!cell.item && !cell.isDismantleAllButton) << place;
            continue;
        }
        EXPECT_EQ(cell.item, cells[static_cast<size_t>(place)].item) << place;
        EXPECT_EQ(cell.isDismantleAllButton, cells[static_cast<size_t>(place)].isDismantleAllButton) << place;
        EXPECT_EQ(cell.rarity, cells[static_cast<size_t>(place)].rarity) << place;
    }
    // 5000 items leave four of the 5004 places: the last two items are followed by the common and
    // epic buttons, then two empty places.
    EXPECT_EQ(Picture({cells.end() - 6, cells.end()}), "IICE..");
    // A list that shrank since the layout was made shows nothing where its items were.
    list.resize(10);
    // Build is not called again after the list shrinks, so the old layout itself has to cope with
    // place 4000 lying beyond the ten items left.
    EXPECT_EQ(layout.Cell(4000).item, nullptr);
}

TEST(InventoryGrid, ItemsThenOneDismantleButtonPerRarityPresent) {
    using R = ItemRarity;
    std::vector<ItemPtr> thirty;
    // The rarities cycle, giving ten items each of common, rare and epic. All three buttons are
    // then due, and a grid of 20 shows 17 items and 3 buttons.
    for (int i = 0; i < 30; ++i) thirty.push_back(MakeItem(ItemType::BOW, static_cast<R>(i % 3)));
    // The expected text has one letter per slot. The two lists of seven commons and others on six
    // slots differ in where the new rarity falls: a rare in sixth place leaves that place empty,
    // while an epic in seventh place is out of reach and the common button takes the sixth.
    struct Case {
        const char* name;
        std::vector<ItemPtr> list;
        int slots;
        std::string expected;
    } cases[] = {
        {"three commons and a rare", Items({R::COMMON, R::COMMON, R::COMMON, R::RARE}), 20,
         "IIIICR.............."},
        {"thirty items overflow: buttons take the last places", thirty, 20, "IIIIIIIIIIIIIIIIICRE"},
        {"no list, no button", {}, 6, "......"},
        {"one item shows no button", Items({R::COMMON}), 6, "I....."},
        {"heirlooms and legendaries get no button", Items({R::HEIRLOOM, R::LEGENDARY, R::EPIC}), 6, "IIIE.."},
        {"two epics and a common: common first", Items({R::EPIC, R::EPIC, R::COMMON}), 6, "IIICE."},
        {"a rarity first met on the grid's last place leaves that place empty",
         Items({R::COMMON, R::COMMON, R::COMMON, R::COMMON, R::COMMON, R::RARE, R::COMMON}), 6, "IIIII."},
        {"a rarity first met past the grid's end gets no button",
         Items({R::COMMON, R::COMMON, R::COMMON, R::COMMON, R::COMMON, R::COMMON, R::EPIC}), 6, "IIIIIC"},
        {"a list that just fills the grid with its buttons", Items({R::RARE, R::EPIC, R::COMMON}), 6,
         "IIICRE"},
    };
    // The same vector serves all cases, so each layout must replace what the one before left: the
    // third case expects 6 empty cells straight after a grid of 20 items and buttons.
    std::vector<InventoryManager::GridCell> cells;
    for (const Case& c : cases) {
        InventoryManager::LayOutGrid(c.list, c.slots, cells);
        EXPECT_EQ(Picture(cells), c.expected) << c.name;
    }
}

// The accessors return references into the running save, so a test that writes gold or shards
// there sets what the workshop calls will read. They may be used only after SetUp has started the
// manager.
class Workshop : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        save = Start();
    }
    PlayerData& record() { return save->playerData; }
    PlayerItemData& store_() { return save->playerItemData; }
    // The returned pointer shares the item with the inventory, so a test sees upgrades and rerolls
    // through it and can hand the very same item back to the workshop.
    ItemPtr Add(ItemType type, ItemRarity rarity, int level = 5) {
        ItemPtr item = MakeItem(type, rarity, level);
        store_().AddItemToInventory(item);
        return item;
    }
    std::unique_ptr<SaveLoadManager> save;
};

TEST_F(Workshop, CraftPricesFollowTheLevelAndTheType) {
    // The rows fit a base price times 1.04 to twice the level. Type 0 at level 1 gives 275 *
    // 1.0816 = 297.44, and at level 5 about 407.07; types 1 to 3 have bases of 175, 125 and 105.
    // Types outside 0 to 3 cost 0.
    struct Case {
        int level;
        int type;
        double price;
    } cases[] = {{1, 0, 297.44},
                 {1, 1, 189.28},
                 {1, 2, 135.2},
                 {1, 3, 113.57},
                 {5, 0, 2.75 * 100 * std::pow(1.04, 10)},
                 {1, 4, 0.0},
                 {1, -1, 0.0}};
    for (const Case& c : cases) {
        record().currentLevel = c.level;
        EXPECT_NEAR(InventoryManager::GetCraftPrice(c.type), c.price, 0.01) << c.level << " " << c.type;
    }
}

TEST_F(Workshop, CraftingSpendsGoldAddsTheItemAndSavesBoth) {
    record().gold = 1000;
    ItemPtr made;
    // Read before crafting so that the gold check has its own figure to compare with. At level 1 a
    // hat costs 135.2, which would leave 864.8.
    const double price = InventoryManager::GetCraftPrice(2);
    ASSERT_EQ(InventoryManager::CraftItem(2, &made), InventoryManager::WorkshopResult::Done);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->itemType, ItemType::HAT);
    EXPECT_EQ(made->level, record().currentLevel);
    EXPECT_NEAR(record().gold, 1000 - price, 1e-9);
    EXPECT_EQ(store_().inventoryItems.size(), 1u);
    EXPECT_NE(Stored("playerItemData").find("\"itemType\":2"), std::string::npos);
    EXPECT_NE(Stored("playerData").find("\"gold\":"), std::string::npos);

    // Now the gold is too low for type 0, which costs 297.44 even at level 1. The stored text is
    // kept from before the call to show that a refusal does not alter it.
    record().gold = 10;
    const std::string before = Stored("playerItemData");
    EXPECT_EQ(InventoryManager::CraftItem(0, &made), InventoryManager::WorkshopResult::NotEnoughGold);
    EXPECT_EQ(record().gold, 10);
    EXPECT_EQ(store_().inventoryItems.size(), 1u);
    EXPECT_EQ(Stored("playerItemData"), before);
}

TEST_F(Workshop, UpgradeCostsRiseUntilTheItemIsMaxed) {
    ItemPtr cloak = Add(ItemType::CLOAK, ItemRarity::COMMON, 5);
    record().shards = 100000;
    // Each step adds 640 / 15, about 42.67, so the costs run from 320 to about 490.67. Their sum
    // is near 2027, so the 100000 shards never run short and only the upgrade limit can stop the
    // loop.
    const double expected[] = {320.0, 320.0 + 640.0 / 15, 320.0 + 2 * 640.0 / 15, 320.0 + 3 * 640.0 / 15,
                               320.0 + 4 * 640.0 / 15};
    for (double cost : expected) {
        // The preview has to be taken before the upgrade, since it starts from the item's present
        // stats. Equality afterwards means the player gets exactly what was shown.
        const std::vector<ItemStat> preview = InventoryManager::PrepareUpgradedStats(*cloak);
        const double shards = record().shards;
        ASSERT_EQ(InventoryManager::UpgradeItem(cloak, false), InventoryManager::WorkshopResult::Done);
        EXPECT_NEAR(shards - record().shards, cost, 1e-9);
        EXPECT_EQ(cloak->stats, preview);
    }
    EXPECT_FALSE(cloak->IsUpgradable());
    EXPECT_EQ(InventoryManager::UpgradeItem(cloak, false), InventoryManager::WorkshopResult::NotAllowed);
    EXPECT_NE(Stored("playerItemData").find("\"currentUpgradeCount\":5"), std::string::npos);
}

TEST_F(Workshop, ShortagesNameTheirCurrencyAndChangeNothing) {
    ItemPtr armband = Add(ItemType::ARMBAND, ItemRarity::RARE);
    // One unit of each currency is too little for any of these calls. The last argument chooses
    // the payment: true means gems, false means shards for an upgrade and gold for a reroll.
    record().shards = 1;
    record().gems = 1;
    record().gold = 1;
    const std::vector<ItemStat> stats = armband->stats;
    const std::string items = Stored("playerItemData"), progress = Stored("playerData");
    using W = InventoryManager::WorkshopResult;
    EXPECT_EQ(InventoryManager::UpgradeItem(armband, false), W::NotEnoughShards);
    EXPECT_EQ(InventoryManager::UpgradeItem(armband, true), W::NotEnoughGems);
    EXPECT_EQ(InventoryManager::RerollStat(armband, 0, false), W::NotEnoughGold);
    EXPECT_EQ(InventoryManager::RerollStat(armband, 0, true), W::NotEnoughGems);
    EXPECT_EQ(armband->stats, stats);
    EXPECT_EQ(armband->currentUpgradeCount, 0);
    EXPECT_FALSE(armband->isRerolled);
    EXPECT_EQ(record().shards, 1);
    EXPECT_EQ(record().gems, 1);
    EXPECT_EQ(record().gold, 1);
    EXPECT_EQ(Stored("playerItemData"), items);
    EXPECT_EQ(Stored("playerData"), progress);
}

TEST_F(Workshop, RerollListsAlwaysChangeTheKind) {
    using S = StatType;
    ItemPtr hat = Add(ItemType::HAT, ItemRarity::COMMON);
    // Fixing the second row's kind makes the answer predictable: with GoldFind already there,
    // StaminaRegen is the only kind left to offer.
    hat->stats[1].statType = S::GoldFind;
    EXPECT_EQ(InventoryManager::GetAvailableRerollStats(*hat, 1), std::vector<S>{S::StaminaRegen});
    EXPECT_TRUE(InventoryManager::GetAvailableRerollStats(*hat, 0).empty());
    EXPECT_FALSE(InventoryManager::CanRerollStat(*hat, 0));  // a hat's health stays

    ItemPtr cloak = Add(ItemType::CLOAK, ItemRarity::COMMON);
    record().gems = 100;
    for (int i = 0; i < 20; ++i) {
        // The kind is copied first because the reroll overwrites the row in place. Staying on row
        // 0 also keeps clear of the lock that a first reroll puts on the other rows.
        const S before = cloak->stats[0].statType;
        ASSERT_EQ(InventoryManager::RerollStat(cloak, 0, true), InventoryManager::WorkshopResult::Done);
        EXPECT_NE(cloak->stats[0].statType, before);
    }
    // Twenty rerolls at 2 gems each take 40 of the 100.
    EXPECT_EQ(record().gems, 60);
    EXPECT_EQ(cloak->currentRerollCount, 20);
}

TEST_F(Workshop, TheFirstRerollLocksAnOrdinaryItemButNeverAnHeirloom) {
    ItemPtr armband = Add(ItemType::ARMBAND, ItemRarity::EPIC, 30);  // level 30: AttackBonusAfter50 in row 1
    record().gold = 1e9;
    ASSERT_EQ(InventoryManager::RerollStat(armband, 0, false), InventoryManager::WorkshopResult::Done);
    EXPECT_TRUE(armband->isRerolled);
    EXPECT_EQ(armband->rerolledStatIndex, 0);
    EXPECT_TRUE(InventoryManager::CanRerollStat(*armband, 0));
    EXPECT_FALSE(InventoryManager::CanRerollStat(*armband, 1));

    ItemPtr heirloom = Add(ItemType::CLOAK, ItemRarity::HEIRLOOM, 5);
    // With no gold at all, the paid form of the reroll must still succeed, so an heirloom's
    // rerolls cost nothing. Alternating the rows shows that neither becomes locked.
    record().gold = 0;
    for (int index : {0, 1, 0, 1})
        ASSERT_EQ(InventoryManager::RerollStat(heirloom, index, false),
                  InventoryManager::WorkshopResult::Done);
    EXPECT_FALSE(heirloom->isRerolled);
    EXPECT_EQ(record().gold, 0);
}

TEST_F(Workshop, DismantlingPaysTheYieldAndRefusesWhatTheStoreDoesNotHold) {
    ItemPtr rare = Add(ItemType::BOW, ItemRarity::RARE, 3);
    const double yield = rare->CalculateDismantleYield();
    ASSERT_TRUE(InventoryManager::DismantleItem(rare));
    // The exact match relies on the save starting with no shards.
    EXPECT_EQ(record().shards, yield);
    EXPECT_TRUE(store_().inventoryItems.empty());
    EXPECT_NE(Stored("playerData").find("\"shards\":"), std::string::npos);

    platform::log::ResetCounts();
    // The test still holds the item although the inventory has let it go. A second call must be
    // refused, or the same item would pay its yield twice.
    EXPECT_FALSE(InventoryManager::DismantleItem(rare));
    EXPECT_FALSE(
        InventoryManager::DismantleItem(store_().equippedItems[0]));  // equipped: not in the inventory
    EXPECT_EQ(record().shards, yield);
}

TEST_F(Workshop, TheEpicButtonOfAFilteredGridTakesEveryLowerRarityOfThatTypeOnly) {
    using R = ItemRarity;
    double expected = 0;
    for (R r : {R::COMMON, R::RARE, R::EPIC, R::HEIRLOOM}) {
        ItemPtr hat = Add(ItemType::HAT, r);
        // The heirloom is added to the store but left out of the sum, because the epic button must
        // pass it over.
        if (r != R::HEIRLOOM) expected += hat->CalculateDismantleYield();
    }
    const double bowYield = Add(ItemType::BOW, R::COMMON)->CalculateDismantleYield();
    Add(ItemType::CLOAK, R::EPIC);
    const double shards = InventoryManager::DismantleAll(store_().GetTypeList(ItemType::HAT), R::EPIC);
    EXPECT_DOUBLE_EQ(shards, expected);
    EXPECT_DOUBLE_EQ(record().shards, expected);
    ASSERT_EQ(store_().GetTypeList(ItemType::HAT).size(), 1u);
    EXPECT_EQ(store_().GetTypeList(ItemType::HAT)[0]->itemRarity, R::HEIRLOOM);
    // What remains is the heirloom hat, the common bow and the epic cloak: the filtered list kept
    // the other types out of the sweep.
    EXPECT_EQ(store_().inventoryItems.size(), 3u);

    // The common button leaves rarer items alone.
    EXPECT_DOUBLE_EQ(InventoryManager::DismantleAll(store_().inventoryItems, R::COMMON), bowYield);
    // Only the bow was common, so the heirloom hat and the epic cloak stay.
    EXPECT_EQ(store_().inventoryItems.size(), 2u);
}
