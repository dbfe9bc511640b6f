#pragma once
// The note of the items granted at the end of runs that the player has not seen yet: the items' own texts
// (as the item store writes them) in a JSON array under its own key of the preference store, beside the
// stored documents, which it never touches. A run's item is noted when the unseen count grows; the items
// screen takes the note (and clears it) when the count goes back to 0.
#include <string>
#include <vector>

#include "items/item.h"

namespace platform {
class PrefsStore;
}

class UnseenItems {
  public:
    static constexpr const char* KEY = "unseenItems";
    /// The most items noted: older ones give way (the menu's badge stops at 99 too).
    static constexpr size_t MAX_NOTED = 100;

    /// Adds `item` to the note in `store`. A damaged note is logged and started afresh.
    static void Note(platform::PrefsStore& store, const Item& item);
    /// The noted texts, and the note cleared. A damaged or foreign value is logged and read as no items.
    static std::vector<std::string> Take(platform::PrefsStore& store);
    /// The texts in the note without changing it (empty when absent or damaged).
    static std::vector<std::string> Read(const platform::PrefsStore& store);
    /// `item`'s text as the note holds it.
    static std::string TextOf(const Item& item);
};
