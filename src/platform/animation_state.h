#pragma once
// Playback of a rig's animations on track 0: set, queue with a delay, empty (mix back to the setup pose),
// clear; a playback speed; short cross-fades; and listeners for start, events, complete and end.
// Events fire exactly once each time playback passes them, during the Update that passes them.
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/skeleton.h"

namespace platform {

struct TrackEntry {
    const AnimationData* animation = nullptr;  // null: the empty animation
    bool loop = false;
    float delay = 0;        // seconds after the previous entry's start at which this one starts
    float trackTime = 0;    // seconds played (scaled), from 0 at its start
    float mixDuration = 0;  // cross-fade from the entry before it
    float mixTime = 0;
    /// Seconds of one pass (0 for the empty animation).
    float Duration() const { return animation ? animation->duration : 0; }
    /// Name of the animation, empty for the empty animation.
    std::string_view Name() const;

  private:
    friend class AnimationState;
    bool used = false;
    bool started = false;
    bool completed = false;  // a non-looping entry reported its completion
};

class AnimationState {
  public:
    static constexpr int MAX_ENTRIES = 16;  // current, the one fading out, and the queue

    /// `data` must not be null.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    /// Plays `name` now, replacing the current entry (which ends) and the queue. An unknown name logs an
    /// error and changes nothing (returns null). The entry stays valid until its end notice.
    TrackEntry* SetAnimation(std::string_view name, bool loop);
    /// Queues `name` after the last entry: it starts `delay` seconds after that entry started, or when it
    /// ends (one pass of a looping animation) when delay <= 0. On an empty track it starts after `delay`.
    TrackEntry* AddAnimation(std::string_view name, bool loop, float delay);
    /// Fades the current animation back to the setup pose over `mixDuration`, then holds the setup pose.
    TrackEntry* SetEmptyAnimation(float mixDuration);
    /// Ends the current entry and drops the queue; the skeleton keeps its last pose.
    void ClearTrack();
    /// The playing entry, or null.
    TrackEntry* GetCurrent() { return current; }
    const TrackEntry* GetCurrent() const { return current; }

    /// Advances playback by `deltaSeconds` × timeScale and fires the notices of that stretch.
    void Update(float deltaSeconds);
    /// Poses the skeleton (setup pose, then the fading-out entry, then the current one). Driven bones are
    /// left to code. Does nothing on a cleared track.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    /// Cross-fade used by SetAnimation and AddAnimation.
    float defaultMix = 0;

    std::function<void(TrackEntry&)> onStart;
    std::function<void(TrackEntry&, const EventKey&)> onEvent;
    /// Each pass of a looping entry, or the end of a non-looping one.
    std::function<void(TrackEntry&)> onComplete;
    /// An entry that started is over (replaced, cleared, or its successor started).
    std::function<void(TrackEntry&)> onEnd;

  private:
    TrackEntry* NewEntry(const AnimationData* animation, bool loop);
    void Release(TrackEntry* entry);
    void EndEntry(TrackEntry* entry);
    void DropQueue();
    TrackEntry* Queue(TrackEntry* entry, float delay);
    /// Plays `entry` from `from` to `to` seconds, firing its events and completions; `lastStretch` when the
    /// entry ends at `to` (so events at the very end of its pass are due). False when a listener replaced
    /// the track meanwhile.
    bool Advance(TrackEntry* entry, float from, float to, bool lastStretch = false);
    bool Notify(const std::function<void(TrackEntry&)>& listener, TrackEntry* entry);

    std::shared_ptr<const SkeletonData> data;
    std::array<TrackEntry, MAX_ENTRIES> pool;
    TrackEntry* current = nullptr;
    TrackEntry* mixingFrom = nullptr;
    std::array<TrackEntry*, MAX_ENTRIES> queue{};
    int queueSize = 0;
    unsigned generation = 0;  // bumped by every Set/SetEmpty/Clear, so listeners can replace the track
};

}  // namespace platform
