// The inventory grid's layout and the workshop's operations: upgrade, reroll, dismantle, bulk dismantle and
// craft. Each spends through the progress record's try-to-spend operations, so a shortage changes nothing,
// and each saves both documents once it has changed something.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/language_manager.h"
#include "items/inventory_manager.h"
#include "items/loot_manager.h"
#include "items/player_item_data.h"
#include "platform/log.h"
#include "platform/random.h"
#include "save/save_load_manager.h"

namespace {
// Charged directly below, while Item::CalculateUpgradeGemCost and CalculateRerollGemCost return
// their own literal 2, so a new price has to go into both places.
constexpr int UPGRADE_GEM_COST = 2;
constexpr int REROLL_GEM_COST = 2;

// std::tolower is undefined for negative char values, hence the cast to unsigned char; bytes are
// lowered one by one.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Uses the save manager without a null check, so callers test instance first.
void SaveBoth() {
    SaveLoadManager::instance->SavePlayerItemData();
    SaveLoadManager::instance->SavePlayerData();
}

// A worn item is the same object as the one just changed, so the equipped totals have to be worked
// out again.
void RefreshIfEquipped(const Item& item) {
    if (item.IsEquipped()) InventoryManager::CalculateEquippedStats(nullptr, true);
}
}  // namespace

// Keeps a pointer to the list, not a copy, so the list must outlive the layout. Example: 10
// places, 20 items, first common at 0, first rare at 3, no epic. F is 2 from place 3 on, so items
// end at 10 - 2 = 8, and places 8 and 9 hold the common and rare buttons.
void InventoryManager::GridLayout::Build(const std::vector<ItemPtr>& items, int usableSlots) {
    list = &items;
    places = std::max(0, usableSlots);
    buttonCount = 0;
    const int n = static_cast<int>(items.size());
    const int walk = std::min(n, places);
    // Where the list's first common, rare and epic sit: the flags of the rule turn on there.
    constexpr int NONE = std::numeric_limits<int>::max();
    // A rarity not met in the walk stays at NONE, which no index reaches, so its flag never counts
    // and it gets no button.
    std::array<int, 3> first{NONE, NONE, NONE};
    for (int i = 0, found = 0; i < walk && found < 3; ++i) {
        const int r = static_cast<int>(items[static_cast<size_t>(i)]->itemRarity);
        if (r >= 0 && r < 3 && first[static_cast<size_t>(r)] == NONE) {
            first[static_cast<size_t>(r)] = i;
            ++found;
        }
    }
    auto flagsAt = [&](int i) {  // F: the flags set by entries 0..i (the whole list past its end)
        int f = 0;
        for (int at : first) f += at <= std::min(i, n - 1);
        return f;
    };
    // Items fill places while i < S - F(i); F only grows, so the first place that fails ends them. F is
    // constant between the first sightings, so each stretch is checked at once.
    std::array<int, 5> cuts{0, first[0], first[1], first[2], walk};
    // The ends 0 and walk keep their places. Sightings at NONE are clamped to walk below and give
    // empty stretches.
    std::sort(cuts.begin() + 1, cuts.end() - 1);
    itemsEnd = walk;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int from = std::min(cuts[k], walk), to = std::min(cuts[k + 1], walk);
        if (from >= to) continue;
        // With F fixed, the first failing place is places - F, or the stretch's own start when F
        // has just jumped past it.
        const int candidate = std::max(from, places - flagsAt(from));
        if (candidate < to) {
            itemsEnd = candidate;
            break;
        }
    }
    // The rest follows the rule step by step: at most three places after the items, or to the grid's end
    // when they overflow it, can hold a button.
    std::array<bool, 3> placed{};
    const int last = std::min(places, std::max(itemsEnd, n) + 4);
    for (int i = itemsEnd; i < last; ++i) {
        const bool inside = i < n;
        const int flags = flagsAt(i);
        // The i >= 2 test leaves a one-item list without a button behind it. buttonCount moves the
        // expected place along: with n = 3, the first button may sit at 3, the next at 4.
        const bool afterList = i >= 2 && i - buttonCount == n;
        const bool atGridEnd = inside && i == places - flags + buttonCount;
        if (!afterList && !atGridEnd) continue;
        // Takes the lowest rarity already sighted and not yet placed, so buttons run common, rare,
        // epic, one to a place.
        for (size_t r = 0; r < 3; ++r) {
            if (first[r] > std::min(i, n - 1) || placed[r]) continue;
            placed[r] = true;
            buttonPlaces[static_cast<size_t>(buttonCount)] = i;
            buttonRarities[static_cast<size_t>(buttonCount)] = static_cast<ItemRarity>(r);
            ++buttonCount;
            break;
        }
    }
}

InventoryManager::GridCell InventoryManager::GridLayout::Cell(int place) const {
    GridCell cell;
    if (place < 0 || place >= places || !list) return cell;
    if (place < itemsEnd) {
        if (static_cast<size_t>(place) < list->size()) cell.item = (*list)[static_cast<size_t>(place)];
        return cell;
    }
    for (int b = 0; b < buttonCount; ++b)
        if (buttonPlaces[static_cast<size_t>(b)] == place) {
            cell.isDismantleAllButton = true;
            cell.rarity = buttonRarities[static_cast<size_t>(b)];
        }
    return cell;
}

// Compares pointers, not contents, and searches just the entries that got a place: an item pushed
// out by the buttons or the grid's end gives -1.
int InventoryManager::GridLayout::PlaceOf(const ItemPtr& item) const {
    if (!item || !list) return -1;
    const auto end = list->begin() + std::min(static_cast<size_t>(itemsEnd), list->size());
    const auto at = std::find(list->begin(), end, item);
    return at == end ? -1 : static_cast<int>(at - list->begin());
}

void InventoryManager::LayOutGrid(const std::vector<ItemPtr>& list, int usableSlots,
                                  std::vector<GridCell>& out) {
    out.clear();
    GridLayout layout;
    layout.Build(list, usableSlots);
    for (int i = 0; i < layout.Places(); ++i) out.push_back(layout.Cell(i));
}

// The price is 1.04^(2 * level) * 100 * factor: index 0 costs 275 at level 0 and about 602.6 at
// level 10. A bad index or a missing save manager gives 0, so check both before charging it.
double InventoryManager::GetCraftPrice(int itemIndex) {
    static constexpr std::array<double, ITEM_TYPE_COUNT> FACTOR{2.75, 1.75, 1.25, static_cast<double>(1.05f)};
    if (itemIndex < 0 || itemIndex >= ITEM_TYPE_COUNT || SaveLoadManager::instance == nullptr) return 0.0;
    const int level = SaveLoadManager::instance->playerData.currentLevel;
    return std::pow(1.04, 2.0 * level) * 100.0 * FACTOR[static_cast<size_t>(itemIndex)];
}

// Computes the stats for currentUpgradeCount + 1 and leaves the item alone, so it has to run
// before Item::Upgrade.
std::vector<ItemStat> InventoryManager::PrepareUpgradedStats(const Item& item) {
    std::vector<ItemStat> next;
    next.reserve(item.stats.size());
    for (const ItemStat& stat : item.stats)
        next.emplace_back(stat.statType, LootManager::CalculateValueFromLevel(
                                             stat.statType, item.level, item.itemRarity,
                                             item.currentUpgradeCount + 1, stat.value, item.itemType));
    return next;
}

InventoryManager::WorkshopResult InventoryManager::UpgradeItem(const ItemPtr& item, bool withGems) {
    if (!item || !item->IsUpgradable() || SaveLoadManager::instance == nullptr)
        return WorkshopResult::NotAllowed;
    PlayerData& record = SaveLoadManager::instance->playerData;
    // Evaluating the condition makes the payment; it is true when the purchase failed, and the
    // item has not been touched by then.
    if (withGems ? !record.TryBuyWithGems(UPGRADE_GEM_COST)
                 : !record.TryBuyWithShards(item->CalculateUpgradeCost()))
        return withGems ? WorkshopResult::NotEnoughGems : WorkshopResult::NotEnoughShards;
    item->Upgrade(PrepareUpgradedStats(*item));
    RefreshIfEquipped(*item);
    SaveBoth();
    return WorkshopResult::Done;
}

// Candidates are the roll list for this position without the kind already there. An index out of
// range, or a list with nothing else in it, gives an empty result.
std::vector<StatType> InventoryManager::GetAvailableRerollStats(const Item& item, int rerollStatIndex) {
    std::vector<StatType> kinds;
    if (rerollStatIndex < 0 || rerollStatIndex >= static_cast<int>(item.stats.size())) return kinds;
    const StatType present = item.stats[static_cast<size_t>(rerollStatIndex)].statType;
    for (StatType kind : LootManager::GetRollList(item.itemType, rerollStatIndex))
        if (kind != present) kinds.push_back(kind);
    return kinds;
}

// Once isRerolled is set, just the position in rerolledStatIndex may be rolled again; a hat's
// first stat and AttackBonusAfter50 are fixed.
bool InventoryManager::CanRerollStat(const Item& item, int statIndex) {
    if (statIndex < 0 || statIndex >= static_cast<int>(item.stats.size())) return false;
    const StatType kind = item.stats[static_cast<size_t>(statIndex)].statType;
    if (kind == StatType::AttackBonusAfter50) return false;
    if (item.itemType == ItemType::HAT && statIndex == 0) return false;
    if (item.isRerolled && item.rerolledStatIndex != statIndex) return false;
    // An heirloom whose level-up put a stat in front has no roll list at the shifted places.
    return !GetAvailableRerollStats(item, statIndex).empty();
}

// The upper bound given to Range is the size itself, so it has to be exclusive, or the lookup
// could run past the end.
void InventoryManager::RerollItemStat(Item& item, int index) {
    const std::vector<StatType> kinds = GetAvailableRerollStats(item, index);
    if (kinds.empty()) return;
    const StatType kind =
        kinds[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(kinds.size())))];
    // The old value belonged to another kind, so 0.0 is passed in its place; level, rarity and
    // upgrade count carry over.
    const double value = LootManager::CalculateValueFromLevel(kind, item.level, item.itemRarity,
                                                              item.currentUpgradeCount, 0.0, item.itemType);
    item.stats[static_cast<size_t>(index)] = ItemStat(kind, value);
}

InventoryManager::WorkshopResult InventoryManager::RerollStat(const ItemPtr& item, int statIndex,
                                                              bool withGems) {
    if (!item || !CanRerollStat(*item, statIndex) || SaveLoadManager::instance == nullptr)
        return WorkshopResult::NotAllowed;
    PlayerData& record = SaveLoadManager::instance->playerData;
    if (withGems ? !record.TryBuyWithGems(REROLL_GEM_COST)
                 : !record.TryBuyWithGold(item->CalculateRerollCost()))
        return withGems ? WorkshopResult::NotEnoughGems : WorkshopResult::NotEnoughGold;
    RerollItemStat(*item, statIndex);
    // Heirlooms do not get the flag here, so CanRerollStat does not tie them to one position.
    if (item->itemRarity != ItemRarity::HEIRLOOM) item->isRerolled = true;
    item->rerolledStatIndex = statIndex;
    item->currentRerollCount += 1;
    RefreshIfEquipped(*item);
    SaveBoth();
    return WorkshopResult::Done;
}

// Shards are credited after the store has given the item up; a refused removal ends with false, no
// gain and no save.
bool InventoryManager::DismantleItem(const ItemPtr& item) {
    SaveLoadManager* save = SaveLoadManager::instance;
    if (save == nullptr || !item || !save->playerItemData.TryDestroyItemFromInventory(item)) {
        platform::log::Info("Item could not be dismantled.");
        return false;
    }
    save->playerData.GainShards(item->CalculateDismantleYield());
    SaveBoth();
    return true;
}

namespace {
// Shared by the preview and the real run so that both pick by one rule. upTo is inclusive and
// takes lower rarities too, heirlooms stay out whatever it is, and null entries are skipped.
bool GoesInDismantleAll(const ItemPtr& item, ItemRarity upTo) {
    return item && static_cast<int>(item->itemRarity) <= static_cast<int>(upTo) &&
           item->itemRarity < ItemRarity::HEIRLOOM;
}
}  // namespace

InventoryManager::DismantlePreview InventoryManager::PreviewDismantleAll(const std::vector<ItemPtr>& shown,
                                                                         ItemRarity upTo) {
    DismantlePreview p;
    for (const ItemPtr& item : shown)
        if (GoesInDismantleAll(item, upTo)) {
            ++p.count;
            p.shards += item->CalculateDismantleYield();
        }
    return p;
}

double InventoryManager::DismantleAll(const std::vector<ItemPtr>& shown, ItemRarity upTo) {
    SaveLoadManager* save = SaveLoadManager::instance;
    if (save == nullptr) return 0.0;
    // Collected first: removing from the store changes the list being walked when it is a live type list.
    std::vector<ItemPtr> taken;
    for (const ItemPtr& item : shown)
        if (GoesInDismantleAll(item, upTo)) taken.push_back(item);
    double shards = 0.0;
    // taken shares ownership, so the item is still alive for its yield after the store has dropped
    // it.
    for (const ItemPtr& item : taken) {
        save->playerItemData.RemoveItemFromInventory(item);
        shards += item->CalculateDismantleYield();
    }
    // One credit and one save for the whole batch; an empty selection still gets here and adds 0.
    save->playerData.GainShards(shards);
    SaveBoth();
    return shards;
}

InventoryManager::WorkshopResult InventoryManager::CraftItem(int itemIndex, ItemPtr* made) {
    if (itemIndex < 0 || itemIndex >= ITEM_TYPE_COUNT || SaveLoadManager::instance == nullptr)
        return WorkshopResult::NotAllowed;
    SaveLoadManager* save = SaveLoadManager::instance;
    // The gold is taken before the item is drawn, so a shortage makes no item and uses no loot
    // rolls.
    if (!save->playerData.TryBuyWithGold(GetCraftPrice(itemIndex))) return WorkshopResult::NotEnoughGold;
    ItemPtr item = LootManager::GetItem(save->playerData.currentLevel, static_cast<ItemType>(itemIndex),
                                        LootManager::GetRarity());
    save->playerItemData.AddItemToInventory(item);
    SaveBoth();
    // Moved out last, after the store and the save; made may be null and stays untouched on the
    // earlier returns.
    if (made) *made = std::move(item);
    return WorkshopResult::Done;
}

std::string InventoryManager::StatLine(const ItemStat& stat) {
    return LanguageManager::Format(
        LanguageManager::Localize("itemStatText_" + std::string(StatTypeName(stat.statType))),
        {stat.GetStringValue()});
}

std::string InventoryManager::StatTypesToString(const std::vector<StatType>& types) {
    std::string out;
    for (StatType type : types) {
        if (!out.empty()) out += ", ";
        std::string name = LanguageManager::Localize("itemStatText_" + std::string(StatTypeName(type)));
        // The text has a slot for a value, which a list of kinds cannot fill. Each erase shortens
        // the name, so the search ends; spaces beside the slot stay.
        for (size_t at = name.find("{0}"); at != std::string::npos; at = name.find("{0}")) name.erase(at, 3);
        out += name;
    }
    return out;
}

// Heirlooms show ∞ because the limit of MAX_UPGRADE does not apply to them; other items end like
// "(2/5)".
std::string InventoryManager::ItemTitle(const Item& item) {
    std::string title = LanguageManager::Format(
        LanguageManager::Localize("itemPopupTitleText"),
        {std::to_string(item.level), LanguageManager::Localize(Lower(ItemRarityName(item.itemRarity))),
         LanguageManager::Localize(ItemTypeLowerName(item.itemType))});
    if (item.itemRarity == ItemRarity::HEIRLOOM) return title + " (∞)";
    return title + " (" + std::to_string(item.currentUpgradeCount) + "/" + std::to_string(Item::MAX_UPGRADE) +
           ")";
}
