/*
 * Plays the screens around a run through pointer events alone. Step is called once per frame and
 * answers whether it claims the frame; it first finishes a gesture under way, then handles
 * whatever is in front, from adverts and popups through the revive offer and the results to the
 * menu. On the menu a greedy player asks NextMenuMove for one move at a time. That plan is worked
 * out afresh from the save and the visible screen on each call, so it needs no memory of earlier
 * steps and picks up again after any interruption.
 */
#include "autoplay/meta_policy.h"

#include <algorithm>
#include <string>

#include "core/run_state.h"
#include "flow/master_manager.h"
#include "items/inventory_manager.h"
#include "items/item.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/rate_manager.h"
#include "ui/ad_overlay.h"
#include "ui/game_over_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/inventory_screen.h"
#include "ui/leaderboard_overlay.h"
#include "ui/menu_popup.h"
#include "ui/scroll_view.h"
#include "ui/talents_screen.h"
#include "ui/ui_manager.h"

using namespace platform;

namespace {

/// Frames the menu plan may wait for a screen to show what it needs before it gives up and plays.
constexpr int MAX_PLAN_WAIT_FRAMES = 600;
/// Real seconds an advert offer on the results is given for its advert to load.
constexpr double OFFER_WAIT_SECONDS = 6;

bool Shown(const Component* c) {
    return c && c->gameObject && c->gameObject->activeInHierarchy();
}

bool Shown(const MenuPopup* p) {
    return p && p->gameObject->activeInHierarchy();
}

/// The first shown button named `name` at or under `root`.
Button* ButtonNamed(const GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    std::vector<Button*> buttons;
    root->GetComponentsInChildren<Button>(buttons);
    for (Button* b : buttons)
        if (b->gameObject->name == name) return b;
    return nullptr;
}

bool AdvertReady() {
    return AdManager::instance && AdManager::instance->IsRewardedAdAvailable();
}

/// The shown popups of the menu, topmost (last built) last.
std::vector<MenuPopup*> ShownMenuPopups(const UIManager& menu) {
    std::vector<MenuPopup*> popups;
    if (!menu.playButton) return popups;
    // The play button is just a way in: climbing its parents to the top reaches popups anywhere in
    // the same hierarchy.
    Transform* root = &menu.playButton->transform();
    while (root->parent()) root = root->parent();
    root->gameObject()->GetComponentsInChildren<MenuPopup>(popups);
    return popups;
}

// Refers straight into the save's slot for this item's type, null when the slot is empty.
// SaveLoadManager must exist, which both callers check beforehand.
const ItemPtr& Worn(const Item& item) {
    return SaveLoadManager::instance->playerItemData.equippedItems[static_cast<size_t>(item.itemType)];
}

}  // namespace

// Matches the exact lower-case name; anything else gives no value, leaving the caller to report
// it.
std::optional<MetaPolicy::Kind> MetaPolicy::Parse(std::string_view name) {
    if (name == "greedy") return Kind::Greedy;
    if (name == "none") return Kind::None;
    return std::nullopt;
}

// Scores the whole worn set with `item` put in its slot, or as it stands when `item` is null. The
// swap happens in a local copy, so the save is untouched. Being a product, the score weighs attack
// against defence: going from 10 * 5 = 50 to 12 * 4 = 48 is a loss despite the higher dps.
double MetaPolicy::SetScore(const ItemPtr& item) {
    if (!SaveLoadManager::instance) return 0;
    EquipmentSet set = SaveLoadManager::instance->playerItemData.equippedItems;
    if (item) set[static_cast<size_t>(item->itemType)] = item;
    const ItemSummary s = InventoryManager::CalculateEquippedStats(&set, false);
    return s.dps * s.toughness;
}

bool MetaPolicy::IsUpgradeOverWorn(const ItemPtr& item) {
    if (!SaveLoadManager::instance || !item) return false;
    // An empty slot takes anything, even an item that would not raise the score.
    if (!Worn(*item)) return true;
    return SetScore(item) > SetScore(nullptr);
}

// True for SETTLE_SECONDS after the last injected event, giving the screen time to react before it
// is judged again. A negative lastInputAt means nothing has been sent yet. It runs on unscaled
// time, so a paused game does not stretch it.
bool MetaPolicy::Settling() const {
    return lastInputAt >= 0 && Time::unscaledTime - lastInputAt < SETTLE_SECONDS;
}

// Queues a press and a release at the element's centre, converted from canvas units to pixels, and
// sends the press in this same frame through Step. The release follows on the next call. An
// element that is null or has no RectTransform sends nothing, so callers may pass a failed lookup.
void MetaPolicy::Tap(Host& host, const Component* element) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const Vector2 at = rt->WorldRect().center() * Canvas::ScaleFactor();
    gesture = {{InputEvent::Kind::Press, at}, {InputEvent::Kind::Release, at}};
    next = 0;
    Step(host, false);
}

// Same pattern as Tap, spread over three frames so that the move is seen between press and
// release.
void MetaPolicy::Drag(Host& host, Vector2 from, Vector2 to) {
    gesture = {
        {InputEvent::Kind::Press, from}, {InputEvent::Kind::Move, to}, {InputEvent::Kind::Release, to}};
    next = 0;
    Step(host, false);
}

bool MetaPolicy::Step(Host& host, bool startRuns) {
    // A started gesture goes first, before any look at the screens: a press left without its
    // release would hold the pointer down. Every event also restarts the settling time.
    if (Busy()) {
        const Event& e = gesture[next++];
        host.Inject(e.kind, e.at);
        lastInputAt = Time::unscaledTime;
        return true;
    }
    // Claims the frame while scenes change, so nothing is tapped on a screen that is going away.
    if (MasterManager::instance && MasterManager::instance->IsSwitching()) return true;
    // A full-screen advert holds the game until its close button shows.
    if (AdOverlay* ad = AdOverlay::instance; ad && Shown(ad->fullScreen)) {
        if (!Settling() && Shown(ad->closeButton)) Tap(host, ad->closeButton);
        return true;
    }
    // Overlays anyone may open over any screen: the rating question and the leaderboard.
    for (auto [root, what] :
         {std::pair{RateManager::instance && RateManager::instance->IsShown() ? RateManager::instance->popup
                                                                              : nullptr,
                    "rating"},
          std::pair{LeaderboardOverlay::instance && LeaderboardOverlay::instance->IsShown()
                        ? LeaderboardOverlay::instance->root
                        : nullptr,
                    "leaderboard"}}) {
        if (!root) continue;
        if (!Settling())
            if (Button* close = ButtonNamed(root, "CloseButton")) {
                log::Info("Autoplay closes the {} popup", what);
                tally.popupsClosed++;
                Tap(host, close);
            }
        // Claims the frame even when nothing was tapped, because the screens underneath are
        // covered.
        return true;
    }
    // The revive offer: the greedy player watches the advert when one is ready; either lets it run out.
    if (IngameUIManager* ui = IngameUIManager::instance;
        ui && Shown(ui->resurrectionCanvasGroup) && ui->isRewardedResurrectionActive) {
        // tookRevive allows one tap per offer, so the advert is counted once even if the offer
        // stays up for a while afterwards.
        if (kind == Kind::Greedy && !tookRevive && AdvertReady() && !Settling())
            if (Button* revive = ButtonNamed(ui->resurrectionCanvasGroup->gameObject, "ReviveButton")) {
                tookRevive = true;
                tally.adsTaken++;
                Tap(host, revive);
            }
        return true;
    }
    // Reached when no revive offer is up, so the next one may be taken again.
    tookRevive = false;
    if (StepResults(host)) return true;
    UIManager* menu = UIManager::instance;
    // The first play's question: a career is played without the tutorial.
    if (menu && menu->tutorialPopup && menu->tutorialPopup->IsShown()) {
        if (!Settling()) Tap(host, ButtonNamed(menu->tutorialPopup->gameObject, "NoButton"));
        return true;
    }
    // The menu is played just while no run is published. Otherwise the false below hands the frame
    // to the caller, and the tap budget is refilled for the next visit.
    if (menu && menu->isReady && !RunState::Published()) return StepMenu(host, startRuns);
    menuTaps = 0;
    return false;
}

// Handles the results after a run and returns false when they are not showing. A greedy player
// first answers an open equip popup, then looks at the dropped items, then the advert offers; with
// nothing left, or with the other policy, it goes home.
bool MetaPolicy::StepResults(Host& host) {
    GameOverManager* over = GameOverManager::instance;
    if (!over || !over->gameOverCanvasGroup || !over->gameOverCanvasGroup->gameObject->activeInHierarchy()) {
        // Leaving the results forgets what was decided there. The judged entries are bare
        // addresses, which a later item could reuse.
        judged.clear();
        tookX4 = tookBonus = false;
        return false;
    }
    if (!over->gameOverCanvasGroup->interactable || Settling()) return true;
    if (kind == Kind::Greedy) {
        if (over->equipPopupObject && over->equipPopupObject->activeInHierarchy()) {
            const bool better =
                over->activeItem && !over->activeItem->IsEquipped() && IsUpgradeOverWorn(over->activeItem);
            // The popup is always answered, by equipping or by closing. The item is in `judged` by
            // then, so closing does not lead to opening it again.
            if (better && Shown(over->equipButton) && over->equipButton->interactable) {
                tally.itemsEquipped++;
                Tap(host, over->equipButton);
            } else {
                Tap(host, ButtonNamed(over->equipPopupObject, "CloseButton"));
            }
            return true;
        }
        const std::pair<int, CanvasGroup*> faces[] = {{0, over->item1Canvas},
                                                      {2, over->bonusItemItemVersionCanvas}};
        for (auto [id, face] : faces) {
            const ItemPtr& item = over->droppedItems[static_cast<size_t>(id)];
            // The order matters: an item is marked as judged once its face is shown, so one still
            // hidden keeps its turn.
            if (!item || !Shown(face) || !judged.insert(item.get()).second) continue;
            if (item->IsEquipped() || !IsUpgradeOverWorn(item)) continue;
            Tap(host, face->gameObject->GetComponentInChildren<Button>());
            return true;
        }
        const std::pair<CanvasGroup*, bool*> offers[] = {{over->x2GoldCanvas, &tookX4},
                                                         {over->bonusItemAdVersionCanvas, &tookBonus}};
        for (auto [offer, taken] : offers) {
            // An offer still fading in, or fading out, counts as absent until it is at least half
            // opaque.
            if (*taken || !Shown(offer) || offer->alpha < 0.5f) continue;
            if (!AdvertReady()) {
                // The next advert loads after the last one closed: give it a moment.
                if (Time::unscaledTime - lastInputAt < OFFER_WAIT_SECONDS) return true;
                continue;
            }
            *taken = true;
            tally.adsTaken++;
            Tap(host, offer->gameObject->GetComponentInChildren<Button>());
            return true;
        }
    }
    Transform* home = over->gameOverCanvasGroup->transform().Find("HomeButton");
    Button* button = home ? home->gameObject()->GetComponent<Button>() : nullptr;
    if (Shown(button) && button->interactable) Tap(host, button);
    return true;
}

// Does one thing per call: close a popup that is in the way, make the plan's next move, return to
// the main screen, or press Play. It claims the frame in every case.
bool MetaPolicy::StepMenu(Host& host, bool startRuns) {
    if (Settling()) return true;
    UIManager* menu = UIManager::instance;
    InventoryScreen* inv = InventoryScreen::instance;
    const std::vector<MenuPopup*> popups = ShownMenuPopups(*menu);
    const bool planning = kind == Kind::Greedy && menuTaps < MAX_MENU_TAPS;
    for (MenuPopup* p : popups) {
        // The four popups the plan works through stay open while it runs. Once planning has ended
        // they are closed like the others, so none is left over the Play button.
        const bool own = planning && inv &&
                         (p == inv->itemPopupObject || p == inv->upgradePopupObject ||
                          p == inv->dismantlePopupObject || p == inv->craftItemMenu);
        if (own || !Shown(p->closeButton)) continue;
        log::Info("Autoplay closes the popup {}", p->gameObject->name);
        tally.popupsClosed++;
        Tap(host, p->closeButton);
        return true;
    }
    if (planning) {
        const MenuMove move = NextMenuMove();
        if (move.tap || move.scroll) {
            // Scrolls use up the budget as well as taps, so a plan that makes no headway still
            // ends.
            menuTaps++;
            planWait = 0;
            if (move.tap)
                Tap(host, move.tap);
            else
                Drag(host, move.from, move.to);
            return true;
        }
        if (!move.done) {
            // No move and not done means a screen is not ready yet. After 600 such frames the
            // 601st spends the whole budget, which ends planning for this visit and lets Play be
            // pressed.
            if (++planWait > MAX_PLAN_WAIT_FRAMES) {
                log::Warning("Autoplay gives up its plan on the menu: nothing to tap for {} frames",
                             planWait);
                menuTaps = MAX_MENU_TAPS;
            }
            return true;
        }
    }
    // Back to the main screen, then Play.
    if (menu->currentScreen != UIManager::Screen::Main && menu->backButton) {
        Tap(host, menu->backButton->GetComponent<Button>());
        return true;
    }
    if (startRuns && Shown(menu->playButton) && menu->playButton->interactable) Tap(host, menu->playButton);
    return true;
}

// Picks the first goal that applies, then returns the single input that leads one step closer to
// it from the screen now showing. An empty move without `done` asks the caller to wait; `done`
// means nothing is left to do. Tallies are raised when the confirming button is chosen, so each
// returned move has to be carried out.
MetaPolicy::MenuMove MetaPolicy::NextMenuMove() {
    MenuMove move;
    UIManager* menu = UIManager::instance;
    InventoryScreen* inv = InventoryScreen::instance;
    TalentsScreen* talents = TalentsScreen::instance;
    TalentsManager* rules = TalentsManager::instance;
    // The two screens publish themselves when first shown, so either may be missing until then.
    if (!menu || !rules || !SaveLoadManager::instance) {
        move.done = true;
        return move;
    }
    const PlayerData& record = SaveLoadManager::instance->playerData;
    const PlayerItemData& store = SaveLoadManager::instance->playerItemData;
    auto ownPopupClose = [&]() -> const Component* {
        if (!inv) return nullptr;
        for (MenuPopup* p :
             {inv->itemPopupObject, inv->upgradePopupObject, inv->dismantlePopupObject, inv->craftItemMenu})
            if (Shown(p)) return p->closeButton;
        return nullptr;
    };

    // What to do next, in the order a thrifty player would: talents, the best gear, clear out, upgrade,
    // craft.
    enum class Goal { Learn, Equip, Dismantle, Upgrade, Craft, None } goal = Goal::None;
    int talent = -1, craftType = -1;
    ItemPtr item;
    for (int t = 0, cheapest = 1 << 30; t < PlayerData::TALENT_COUNT; ++t) {
        const int cost = TalentsManager::GetCostOfTalent(t);
        // Takes the cheapest affordable talent, the lowest index on a tie: with 2 points and costs
        // 3, 2, 2 it is talent 1. Costs of zero or less are passed over.
        if (cost > 0 && cost <= record.unSpentTalentPoints && cost < cheapest) {
            cheapest = cost;
            talent = t;
        }
    }
    if (talent >= 0) goal = Goal::Learn;
    if (goal == Goal::None) {
        const double worn = SetScore(nullptr);
        double bestGain = 0;
        for (const ItemPtr& candidate : store.inventoryItems) {
            double gain = SetScore(candidate) - worn;
            if (!Worn(*candidate)) gain = std::max(gain, 1e-9);  // anything beats an empty slot
            // Strictly greater, so an item merely equal to the worn one is not swapped in; it
            // falls through to dismantling instead of being exchanged back and forth.
            if (gain > bestGain) {
                bestGain = gain;
                item = candidate;
            }
        }
        if (item) goal = Goal::Equip;
    }
    if (goal == Goal::None && !store.inventoryItems.empty()) {
        // Everything left in the bag is no better than what is worn.
        item = store.inventoryItems.front();
        goal = Goal::Dismantle;
    }
    if (goal == Goal::None) {
        double cheapest = 0;
        // `item` is still null here, since an equip or dismantle goal would have skipped this
        // block. The first affordable piece is therefore accepted whatever `cheapest` holds, and
        // later ones must cost less.
        for (const ItemPtr& worn : store.equippedItems)
            if (worn && worn->IsUpgradable() && record.shards >= worn->CalculateUpgradeCost() &&
                (!item || worn->CalculateUpgradeCost() < cheapest)) {
                item = worn;
                cheapest = worn->CalculateUpgradeCost();
            }
        if (item) goal = Goal::Upgrade;
    }
    if (goal == Goal::None) {
        int lowest = 1 << 30;
        for (int t = 0; t < ITEM_TYPE_COUNT; ++t) {
            const double price = InventoryManager::GetCraftPrice(t);
            if (price <= 0 || price > record.gold) continue;
            const ItemPtr& worn = store.equippedItems[static_cast<size_t>(t)];
            // An empty slot counts as level -1 and so comes before a worn item of level 0 or
            // higher; on equal levels the lower type wins.
            const int level = worn ? worn->level : -1;
            if (level < lowest) {
                lowest = level;
                craftType = t;
            }
        }
        if (craftType >= 0) goal = Goal::Craft;
    }

    // With no goal left, the plan's own popups are closed one per call, and the plan is done when
    // none remains.
    if (goal == Goal::None) {
        move.tap = ownPopupClose();
        move.done = !move.tap;
        return move;
    }
    Button* back = menu->backButton ? menu->backButton->GetComponent<Button>() : nullptr;
    if (goal == Goal::Learn) {
        // The steps run in reverse of how a player gets there: clear popups, leave the items
        // screen, open the talents, select the talent, learn it. Each call takes the first one
        // still outstanding.
        if ((move.tap = ownPopupClose())) return move;
        if (menu->currentScreen == UIManager::Screen::Items)
            move.tap = back;
        else if (menu->currentScreen == UIManager::Screen::Main)
            move.tap = menu->talentButton;
        else if (!talents)
            return move;
        else if (rules->activeTalentIndex != talent)
            move.tap = talents->buttons[static_cast<size_t>(talent)];
        else if (Shown(talents->learnButton) && talents->learnButton->interactable) {
            tally.talentsLearned++;
            move.tap = talents->learnButton;
        }
        return move;
    }
    if (menu->currentScreen != UIManager::Screen::Items) {
        move.tap = menu->currentScreen == UIManager::Screen::Main ? menu->itemButton : back;
        return move;
    }
    if (!inv) return move;
    // Counts and taps the named button if it is there; otherwise the move stays empty and the
    // caller waits.
    auto confirm = [&](MenuPopup* popup, const char* button, int& count) {
        if (Button* b = ButtonNamed(popup->gameObject, button)) {
            count++;
            move.tap = b;
        }
    };
    switch (goal) {
        case Goal::Craft:
            if (Shown(inv->craftItemMenu))
                confirm(inv->craftItemMenu, ("CraftButton" + std::to_string(craftType)).c_str(),
                        tally.crafts);
            else if (!(move.tap = ownPopupClose()))
                move.tap = inv->craftButton;
            return move;
        case Goal::Upgrade:
            if (Shown(inv->upgradePopupObject)) {
                // The upgrade popup acts on the item last opened, so a popup left from another
                // item is closed rather than confirmed. The full path is slot, upgrade button,
                // shard button, one call each.
                if (inv->itemPopupItem == item)
                    confirm(inv->upgradePopupObject, "ShardButton", tally.upgrades);
                else
                    move.tap = inv->upgradePopupObject->closeButton;
            } else if (Shown(inv->itemPopupObject)) {
                move.tap =
                    inv->itemPopupItem == item ? inv->upgradeButton : inv->itemPopupObject->closeButton;
            } else if (!(move.tap = ownPopupClose())) {
                move.tap = inv->equippedSlots[static_cast<size_t>(item->itemType)]->button;
            }
            return move;
        case Goal::Equip:
        case Goal::Dismantle:
            if (goal == Goal::Dismantle && Shown(inv->dismantlePopupObject) && inv->itemPopupItem == item) {
                confirm(inv->dismantlePopupObject, "YesButton", tally.dismantles);
                return move;
            }
            // The item popup serves both goals. It must show the very item chosen above, or the
            // wrong one would be worn or destroyed; another item's popup is closed further down.
            if (Shown(inv->itemPopupObject) && inv->itemPopupItem == item) {
                if (goal == Goal::Equip) {
                    tally.itemsEquipped++;
                    move.tap = inv->equipButton;
                } else {
                    move.tap = inv->dismantleButton;
                }
                return move;
            }
            if ((move.tap = ownPopupClose())) return move;
            break;
        default:
            return move;
    }

    // Find the item's slot in the grid: its type's filter, then scroll until it shows.
    const int type = static_cast<int>(item->itemType);
    if (inv->sortingType != type) {
        // The buttons are offset by one from the types, so type 2 is filtered by button 3.
        move.tap = inv->sortingButtons[static_cast<size_t>(type + 1)];
        return move;
    }
    const int place = inv->PlaceOf(item);
    // The item is not in the grid's list at the moment; the empty move makes the caller wait.
    if (place < 0) return move;
    ScrollView* view = inv->inventoryScrollObject;
    if (!view || !view->viewport) return move;
    // A slot cut by the view's edge is tapped only once its middle is inside, as a player would.
    if (ItemSlot* slot = inv->SlotAt(place);
        slot && Shown(slot->button) &&
        view->viewport->WorldRect().Contains(slot->GetComponent<RectTransform>()->WorldRect().center())) {
        move.tap = slot->button;
        return move;
    }
    const float scale = Canvas::ScaleFactor();
    const float middle = inv->PlaceMiddle(place);
    const float reach = 0.5f * view->viewport->WorldRect().height * scale;
    move.scroll = true;
    move.from = view->viewport->WorldRect().center() * scale;
    // Drags from the view's centre by half its height, up when the slot lies below the current
    // position and down otherwise. A 400-unit view at scale 2 moves 400 pixels. The next call
    // measures again, so several drags may follow one another.
    move.to = move.from + Vector2{0, middle < -view->Offset() ? reach : -reach};
    return move;
}
