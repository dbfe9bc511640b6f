#pragma once
// What covers the stage, one at a time: the death effect, the boss's last words, the revive offer, an
// interstitial, the results' arrival, the rating prompt and the tutorial's notes. Each is queued when its
// rule makes it due and opens when every one queued before it has finished, so two never fight over the
// screen and the player reads them in order. The stage loop steps the queue every frame.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

enum class StageCover { DeathEffect, LastWords, ReviveOffer, Interstitial, Results, RatingPrompt, Tutorial };

/// The cover's name in logs and test messages.
const char* StageCoverName(StageCover cover);

class StageCovers {
  public:
    /// Queues `cover`: `open` is called when the covers before it have finished (at once when none is up);
    /// `finished` answers, each frame after that, whether it has gone. A cover already waiting or up is not
    /// queued twice.
    void Queue(StageCover cover, std::function<void()> open, std::function<bool()> finished);
    /// Closes the finished cover and opens the next; called once a frame.
    void Step();
    /// The cover on screen, if any.
    std::optional<StageCover> Current() const;
    /// `cover` is on screen or waiting its turn.
    bool Holds(StageCover cover) const;
    /// Every cover opened so far, in order.
    const std::vector<StageCover>& Opened() const { return opened; }

  private:
    struct Entry {
        StageCover cover;
        std::function<void()> open;
        std::function<bool()> finished;
    };
    void OpenNext();

    std::deque<Entry> waiting;
    std::optional<Entry> current;
    std::vector<StageCover> opened;
};
