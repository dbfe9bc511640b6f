#pragma once
// What the autoplay player does on the screens between runs, by a named policy: `none` goes from the
// results straight home and presses Play; `greedy` equips a better dropped item, takes the advert offers
// that are ready, then in the menu spends its talent points, wears the best item of each slot, upgrades
// what it wears while shards allow, dismantles what it will never wear, crafts while gold allows, and
// plays. It acts only through the pointer, one tap (or one scroll drag) at a time, on buttons it finds in
// the live screens, and lets each popup settle before the next tap. Popups it has no business with (a
// shortage, the rating question, settings) are closed by their own close button.
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/math.h"

namespace platform {
class Host;
class Component;
}  // namespace platform
class Item;

/// What a policy has done over a career, for the study's run lines.
struct MetaPolicyTally {
    int itemsEquipped = 0, upgrades = 0, dismantles = 0, crafts = 0, talentsLearned = 0, adsTaken = 0;
    /// Popups closed that the policy did not open itself.
    int popupsClosed = 0;
};

class MetaPolicy {
  public:
    enum class Kind { None, Greedy };
    /// Real seconds a tap is given to take effect (popups scale in over 0.22 s) before the next one.
    static constexpr double SETTLE_SECONDS = 0.3;
    /// Taps in one visit of the menu after which the policy gives up its plan and plays.
    static constexpr int MAX_MENU_TAPS = 600;

    explicit MetaPolicy(Kind kind = Kind::None) : kind(kind) {}
    /// The policy named `name` ("greedy" or "none"); none for another name.
    static std::optional<Kind> Parse(std::string_view name);

    /// Looks at the screens between runs (revive offer, results, full-screen advert, tutorial question,
    /// menu) and queues at most one pointer event on `host`; presses Play when `startRuns`. True while
    /// such a screen is up or a gesture is under way (the archer must not shoot then). Call once a frame.
    bool Step(platform::Host& host, bool startRuns);
    /// A gesture has events left to inject; Step goes on with it before anything else.
    bool Busy() const { return next < gesture.size(); }

    Kind kind;
    MetaPolicyTally tally;
    /// Unscaled seconds of the last pointer event the policy injected (-1: none yet).
    double lastInputAt = -1;

    /// The summary score of the live equipment with `item` in its slot (damage × toughness, the game's own
    /// comparison figures); the live equipment's own with null.
    static double SetScore(const std::shared_ptr<Item>& item);
    /// Whether `item` would beat what is worn in its slot (anything beats an empty slot).
    static bool IsUpgradeOverWorn(const std::shared_ptr<Item>& item);

  private:
    bool StepResults(platform::Host& host);
    bool StepMenu(platform::Host& host, bool startRuns);
    /// One step of the greedy menu plan: a tap, a scroll of the item grid, waiting (neither), or done.
    struct MenuMove {
        const platform::Component* tap = nullptr;
        bool scroll = false, done = false;
        platform::Vector2 from{}, to{};
    };
    MenuMove NextMenuMove();
    void Tap(platform::Host& host, const platform::Component* element);
    void Drag(platform::Host& host, platform::Vector2 from, platform::Vector2 to);
    bool Settling() const;

    struct Event {
        platform::InputEvent::Kind kind;
        platform::Vector2 at;
    };
    std::vector<Event> gesture;
    size_t next = 0;
    /// Dropped items already looked at on the present results screen.
    std::set<const Item*> judged;
    /// Taps in the present visit of the menu.
    int menuTaps = 0;
    /// Frames the menu plan has waited for the screen to show what it needs.
    int planWait = 0;
    /// Offers of the present results screen already taken.
    bool tookX4 = false, tookBonus = false, tookRevive = false;
};
