/*
 * Moves each cover from `waiting` to `current` and notes it in `opened`. Queue opens a cover
 * itself when nothing is up; after that the queue advances only through Step, which polls
 * `finished`.
 */
#include "core/stage_covers.h"

const char* StageCoverName(StageCover cover) {
    switch (cover) {
        case StageCover::DeathEffect:
            return "death effect";
        case StageCover::LastWords:
            return "last words";
        case StageCover::ReviveOffer:
            return "revive offer";
        case StageCover::Interstitial:
            return "interstitial";
        case StageCover::Results:
            return "results";
        case StageCover::RatingPrompt:
            return "rating prompt";
        case StageCover::Tutorial:
            return "tutorial";
    }
    return "?";
}

void StageCovers::Queue(StageCover cover, std::function<void()> open, std::function<bool()> finished) {
    if (Holds(cover)) return;
    waiting.push_back({cover, std::move(open), std::move(finished)});
    if (!current) OpenNext();
}

// A cover queued without a `finished` callback counts as gone at the next Step.
void StageCovers::Step() {
    // A cover that finishes at once lets the next open in the same frame.
    while (current && (!current->finished || current->finished())) {
        // Emptied first, because OpenNext leaves `current` as it is when nothing waits and the
        // finished cover would stay up.
        current.reset();
        OpenNext();
    }
}

std::optional<StageCover> StageCovers::Current() const {
    if (!current) return std::nullopt;
    return current->cover;
}

bool StageCovers::Holds(StageCover cover) const {
    if (current && current->cover == cover) return true;
    for (const Entry& e : waiting)
        if (e.cover == cover) return true;
    return false;
}

void StageCovers::OpenNext() {
    if (waiting.empty()) return;
    // The entry leaves the queue before its `open` runs, so a Queue call made from there finds
    // `current` set and only appends.
    current = std::move(waiting.front());
    waiting.pop_front();
    opened.push_back(current->cover);
    // Opening may queue further covers; they wait behind this one.
    if (current->open) current->open();
}
