#include "platform/animation_state.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace platform {

namespace {
// A huge step over a tiny looping animation would otherwise spin here for a long time.
constexpr int MAX_LOOPS_PER_UPDATE = 1000;
}  // namespace

std::string_view TrackEntry::Name() const {
    return animation ? std::string_view(animation->name) : std::string_view();
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> rig) : data(std::move(rig)) {}

TrackEntry* AnimationState::NewEntry(const AnimationData* animation, bool loop) {
    for (TrackEntry& e : pool) {
        if (e.used) continue;
        e = TrackEntry{};
        e.used = true;
        e.animation = animation;
        e.loop = loop;
        return &e;
    }
    log::Error("Rig '{}': more than {} queued animations; request dropped", data->name, MAX_ENTRIES);
    return nullptr;
}

void AnimationState::Release(TrackEntry* entry) {
    if (entry) entry->used = false;
}

bool AnimationState::Notify(const std::function<void(TrackEntry&)>& listener, TrackEntry* entry) {
    unsigned gen = generation;
    if (listener) listener(*entry);
    return gen == generation;
}

void AnimationState::DropQueue() {
    for (int i = 0; i < queueSize; ++i) Release(queue[static_cast<size_t>(i)]);
    queueSize = 0;
}

// The state is consistent before any listener runs, so listeners may set animations again.
void AnimationState::EndEntry(TrackEntry* old) {
    if (!old) return;
    bool keepForMix = current && current->mixDuration > 0 && old->started && old->animation;
    if (mixingFrom && mixingFrom != old) Release(mixingFrom);
    mixingFrom = keepForMix ? old : nullptr;
    if (old->started && onEnd) onEnd(*old);
    if (!keepForMix && mixingFrom != old) Release(old);
}

TrackEntry* AnimationState::SetAnimation(std::string_view name, bool loop) {
    const AnimationData* anim = data->FindAnimation(name);
    if (!anim) {
        log::Error("Rig '{}' has no animation '{}'", data->name, name);
        return nullptr;
    }
    TrackEntry* e = NewEntry(anim, loop);
    if (!e) return nullptr;
    e->mixDuration = defaultMix;
    ++generation;
    DropQueue();
    TrackEntry* old = current;
    current = e;
    EndEntry(old);
    return e;
}

TrackEntry* AnimationState::SetEmptyAnimation(float mixDuration) {
    TrackEntry* e = NewEntry(nullptr, false);
    if (!e) return nullptr;
    e->mixDuration = std::max(0.0f, mixDuration);
    ++generation;
    DropQueue();
    TrackEntry* old = current;
    current = e;
    EndEntry(old);
    return e;
}

TrackEntry* AnimationState::AddAnimation(std::string_view name, bool loop, float delay) {
    const AnimationData* anim = data->FindAnimation(name);
    if (!anim) {
        log::Error("Rig '{}' has no animation '{}'", data->name, name);
        return nullptr;
    }
    if (!current) {
        if (delay <= 0) return SetAnimation(name, loop);
        // Wait on an empty entry, which holds the setup pose until the queued one starts.
        if (!SetEmptyAnimation(0)) return nullptr;
    }
    TrackEntry* e = NewEntry(anim, loop);
    if (!e) return nullptr;
    e->mixDuration = defaultMix;
    TrackEntry* last = queueSize > 0 ? queue[static_cast<size_t>(queueSize - 1)] : current;
    e->delay = delay > 0 ? delay : std::max(0.0f, last->Duration() + delay);
    queue[static_cast<size_t>(queueSize++)] = e;
    return e;
}

void AnimationState::ClearTrack() {
    ++generation;
    DropQueue();
    TrackEntry* old = current;
    current = nullptr;
    if (mixingFrom) Release(mixingFrom);
    mixingFrom = nullptr;
    if (old && old->started && onEnd) onEnd(*old);
    Release(old);
}

bool AnimationState::Advance(TrackEntry* e, float from, float to, bool lastStretch) {
    e->trackTime = to;
    const AnimationData* anim = e->animation;
    if (!anim) return true;
    unsigned gen = generation;
    auto fire = [&](const EventKey& ev) {
        if (onEvent) onEvent(*e, ev);
        return gen == generation;
    };
    float d = anim->duration;
    if (e->loop && d > 0) {
        // Every pass k covers [k·d, (k+1)·d); an event at time t fires when k·d + t lies in [from, to).
        auto k0 = static_cast<long>(std::floor(from / d)), k1 = static_cast<long>(std::floor(to / d));
        k1 = std::min(k1, k0 + MAX_LOOPS_PER_UPDATE);
        // Start one pass early: an event at the very end of the pass before lands exactly on `from`
        // when the last update stopped on the loop point, and is still due.
        for (long k = std::max(0L, k0 - 1); k <= k1; ++k) {
            float base = static_cast<float>(k) * d;
            for (const EventKey& ev : anim->events) {
                float at = base + std::min(ev.time, d);
                bool endOfPass = lastStretch && ev.time >= d && at <= to;  // the entry ends right here
                if (at >= from && (at < to || endOfPass) && !fire(ev)) return false;
            }
            float boundary = base + d;
            if (boundary > from && boundary <= to && !Notify(onComplete, e)) return false;
        }
        return true;
    }
    if (e->completed) return true;
    bool reachesEnd = to >= d;
    for (const EventKey& ev : anim->events)
        if (ev.time >= from && (ev.time < to || (reachesEnd && ev.time <= d)) && !fire(ev)) return false;
    if (reachesEnd) {
        e->completed = true;
        if (!Notify(onComplete, e)) return false;
    }
    return true;
}

void AnimationState::Update(float deltaSeconds) {
    float delta = deltaSeconds * timeScale;
    if (!(delta > 0) || !std::isfinite(delta)) delta = 0;

    if (mixingFrom && current) {
        mixingFrom->trackTime += delta;
        current->mixTime += delta;
        if (current->mixTime >= current->mixDuration) {
            Release(mixingFrom);
            mixingFrom = nullptr;
        }
    }

    float remaining = delta;
    for (int hops = 0; current && hops <= MAX_ENTRIES; ++hops) {
        TrackEntry* e = current;
        if (!e->started) {
            e->started = true;
            if (!Notify(onStart, e)) return;
        }
        TrackEntry* next = queueSize > 0 ? queue[0] : nullptr;
        if (!next || e->trackTime + remaining < next->delay) {
            Advance(e, e->trackTime, e->trackTime + remaining);
            return;
        }
        // The successor starts inside this update: finish this entry up to that moment, then carry the
        // rest of the time over so that the successor's early events fire in this same update.
        float step = std::max(0.0f, next->delay - e->trackTime);
        if (!Advance(e, e->trackTime, e->trackTime + step, true)) return;
        remaining = std::max(0.0f, remaining - step);
        for (int i = 1; i < queueSize; ++i) queue[static_cast<size_t>(i - 1)] = queue[static_cast<size_t>(i)];
        --queueSize;
        current = next;
        unsigned gen = generation;
        EndEntry(e);
        if (gen != generation) return;
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    if (!current) return;
    skeleton.SetToSetupPose();
    bool mixing = mixingFrom && current->mixDuration > 0;
    float alpha = mixing ? mathf::Clamp01(current->mixTime / current->mixDuration) : 1;
    if (mixing)
        ApplyAnimation(*mixingFrom->animation, skeleton, mixingFrom->trackTime, mixingFrom->loop,
                       current->animation ? 1 : 1 - alpha);
    if (current->animation)
        ApplyAnimation(*current->animation, skeleton, current->trackTime, current->loop, alpha);
}

}  // namespace platform
