/*
 * Runs value animations from a pool of Tween records owned by the manager. Create takes a record
 * from the free list or allocates one and appends it to `running`; Step then moves it through
 * delay, start value, loops and completion, writing each value through the caller's setter. Ending
 * a tween only clears its `active` flag, and Recycle later returns the record to the free list,
 * because callbacks may kill or create tweens while Step is walking the list. Handles hold a
 * record pointer plus a serial number, which tells them when their tween has ended or its record
 * has been reused.
 */
#include "platform/tween.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/random.h"

namespace platform {

struct Tween {
    // Goes up by one each time the record is reused, so handles from an earlier use no longer
    // match.
    uint32_t serial = 1;
    bool active = false;
    bool started = false;
    bool isShake = false;
    int dims = 1;
    // Four slots hold the largest value, a colour; `dims` says how many are in use. For a shake,
    // `end` holds the strength per axis, not a target.
    float start[4]{}, end[4]{}, value[4]{};
    float duration = 0, delay = 0, elapsed = 0;
    int loops = 1, loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    int vibrato = 10;
    // No real step is -1, so the first Apply of a shake always draws an offset.
    int shakeStepIndex = -1;
    float shakeOffset[3]{};
    // Only compared by address here, never dereferenced.
    const GameObject* link = nullptr;
    // The caller's own getter and setter, kept as given (no re-wrapping, so small lambdas never allocate).
    std::function<float()> getF;
    std::function<void(float)> setF;
    std::function<Vector3()> getV;
    std::function<void(Vector3)> setV;
    std::function<Color()> getC;
    std::function<void(Color)> setC;
    std::function<void()> onUpdate, onComplete;

    // With no getter, as in a delayed call, `out` is left as it was, so the start value stays
    // zero.
    void Read(float* out) const {
        if (getF) out[0] = getF();
        if (getV) {
            Vector3 v = getV();
            out[0] = v.x, out[1] = v.y, out[2] = v.z;
        }
        if (getC) {
            Color c = getC();
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        }
    }
    void Write(const float* v) const {
        if (setF) setF(v[0]);
        if (setV) setV({v[0], v[1], v[2]});
        if (setC) setC({v[0], v[1], v[2], v[3]});
    }
    bool HasGetter() const { return getF || getV || getC; }

    // Sets the value for `fraction` of the current loop and passes it to the setter. The setter is
    // the caller's code and may kill this tween, so Step checks `active` again afterwards.
    void Apply(float fraction) {
        if (isShake) {
            // A new random offset `vibrato` times a second, shrinking to nothing at the end.
            int step = static_cast<int>(fraction * std::max(1.0f, duration * vibrato));
            // With duration 0.5 and vibrato 10 there are 5 steps: fraction 0.5 falls in step 2 and
            // draws offsets of up to half the strength. The offset is then held until the step
            // number changes.
            if (step != shakeStepIndex) {
                shakeStepIndex = step;
                float fade = 1.0f - fraction;
                for (int i = 0; i < 3; ++i) shakeOffset[i] = EffectRandom::Range(-1.0f, 1.0f) * end[i] * fade;
            }
            for (int i = 0; i < 3; ++i) value[i] = fraction >= 1.0f ? start[i] : start[i] + shakeOffset[i];
        } else {
            float e = EaseValue(ease, fraction);
            bool backwards = loopType == LoopType::Yoyo && (loopsDone % 2 == 1);
            // Every second yoyo loop runs the curve in reverse: from 0 to 10 with linear easing, a
            // quarter of the way into the second loop gives 7.5, and its end gives 0.
            if (backwards) e = EaseValue(ease, 1.0f - fraction);
            for (int i = 0; i < dims; ++i) value[i] = start[i] + (end[i] - start[i]) * e;
        }
        Write(value);
    }
};

// ---- easing -------------------------------------------------------------------------------------------

namespace {
// Four parabolas that meet at height 1. The second, for example, is centred on 1.5 / d with its
// low point at 0.75, and half a width of 0.5 / d adds 7.5625 * 0.0331 = 0.25 at either edge.
float Bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

// The input is clamped but the result is not: the Back and Elastic curves leave the range 0 to 1,
// so setters can receive values beyond start or end. InBack at 0.5, for example, gives about
// -0.088.
float EaseValue(Ease ease, float t) {
    t = mathf::Clamp01(t);
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * PI / 3, c5 = 2 * PI / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at t = 0, so the end point is
            // returned exactly. The other Expo and Elastic cases treat their ends the same way.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce:
            // An In curve is the Out curve turned around, 1 - f(1 - t); InOutBounce joins
            // half-size copies of both at t = 0.5.
            return 1 - Bounce(1 - t);
        case Ease::OutBounce:
            return Bounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - Bounce(1 - 2 * t)) / 2 : (1 + Bounce(2 * t - 1)) / 2;
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    }
    return t;
}

// ---- handle ---------------------------------------------------------------------------------------------

Tween* TweenHandle::Live() const {
    // The serial check matters once a record is reused: it is active again, but for another tween.
    // Records are freed only with the manager, so a handle must not be used after the manager is
    // gone.
    return tween && tween->active && tween->serial == serialAtCreation ? tween : nullptr;
}
bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}
float TweenHandle::Elapsed() const {
    return Live() ? tween->elapsed : 0.0f;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* t = Live()) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    // On a tween that has already started, this pauses it for that long; the start value is not
    // read again.
    if (auto* t = Live()) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto* t = Live()) {
        // Zero counts as one run. Step treats any negative count as endless.
        t->loops = loops == 0 ? 1 : loops;
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
    if (auto* t = Live()) t->unscaled = unscaled;
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto* t = Live()) t->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* t = Live()) t->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::SetLink(GameObject* owner) {
    if (auto* t = Live()) t->link = owner;
    return *this;
}

// Without `complete` the value stays where it is and no callback runs. With it, the setter and the
// completion run before this returns, but `onUpdate` does not.
void TweenHandle::Kill(bool complete) {
    Tween* t = Live();
    if (!t) return;
    if (complete) {
        // A tween still in its delay has no start value yet, and Apply needs one.
        if (!t->started) {
            t->Read(t->start);
            t->started = true;
        }
        // Pretends the last loop is running, so a yoyo ends on the correct side: with 2 loops it
        // finishes at its start value. An endless tween just finishes its current loop.
        if (t->loops > 0) t->loopsDone = t->loops - 1;
        t->Apply(1.0f);
        // Moved out and marked inactive first, so the callback sees a dead handle and cannot
        // complete the tween twice. The local copy also stays valid if the callback causes the
        // record to be recycled.
        auto done = std::move(t->onComplete);
        t->active = false;
        if (done) done();
    } else {
        t->active = false;
    }
}

// ---- manager --------------------------------------------------------------------------------------------

TweenManager::TweenManager() {
    storage.reserve(256);
    running.reserve(256);
}
// Defined here because destroying the `unique_ptr<Tween>` elements needs the full Tween type,
// which the header only declares.
TweenManager::~TweenManager() = default;

Tween* TweenManager::Allocate(int dims, const float* end, float duration) {
    Tween* t;
    if (!freeList.empty()) {
        t = freeList.back();
        freeList.pop_back();
        // The reset below would set the serial back to 1 and let old handles match again, so it is
        // carried over.
        uint32_t serial = t->serial + 1;
        *t = Tween{};
        t->serial = serial;
    } else {
        storage.push_back(std::make_unique<Tween>());
        t = storage.back().get();
    }
    t->active = true;
    t->dims = dims;
    // Negative durations become 0; such a tween reaches its end value in its first step after any
    // delay.
    t->duration = std::max(0.0f, duration);
    for (int i = 0; i < dims; ++i) t->end[i] = end[i];
    running.push_back(t);
    return t;
}

TweenHandle TweenManager::Create(std::function<float()> get, std::function<void(float)> set, float end,
                                 float duration) {
    Tween* t = Allocate(1, &end, duration);
    t->getF = std::move(get);
    t->setF = std::move(set);
    return {t, t->serial};
}

TweenHandle TweenManager::Create(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                                 float duration) {
    const float e[3] = {end.x, end.y, end.z};
    Tween* t = Allocate(3, e, duration);
    t->getV = std::move(get);
    t->setV = std::move(set);
    return {t, t->serial};
}

TweenHandle TweenManager::Create(std::function<Color()> get, std::function<void(Color)> set, Color end,
                                 float duration) {
    const float e[4] = {end.r, end.g, end.b, end.a};
    Tween* t = Allocate(4, e, duration);
    t->getC = std::move(get);
    t->setC = std::move(set);
    return {t, t->serial};
}

TweenHandle TweenManager::CreateShake(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                      Vector3 strength, float duration, int vibrato) {
    TweenHandle h = Create(std::move(get), std::move(set), strength, duration);
    // Relies on Allocate appending to the end of `running`, with nothing added in between.
    Tween* t = running.back();  // the one just made
    t->isShake = true;
    t->vibrato = std::max(1, vibrato);
    t->ease = Ease::Linear;
    return h;
}

// Callbacks may append to `running` and reallocate it, so the loop goes by index and keeps only
// the Tween pointer, which stays put. `stepping` holds off recycling by KillAll and KillLinked,
// which would shift the entries.
void TweenManager::Step(float scaledDelta, float unscaledDelta) {
    stepping = true;
    size_t count = running.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        Tween* t = running[i];
        if (!t->active) continue;
        float dt = t->unscaled ? unscaledDelta : scaledDelta;
        if (t->delay > 0) {
            t->delay -= dt;
            if (t->delay > 0) continue;
            // Time left over from the delay goes into the animation: a delay of 0.1 and a step of
            // 0.25 start it at 0.15 seconds.
            dt = -t->delay;
            t->delay = 0;
        }
        if (!t->started) {
            t->Read(t->start);
            t->started = true;
        }
        t->elapsed += dt;
        bool finished = false;
        // A long frame can finish several loops. With duration 0.5, 3 loops and 1.2 seconds
        // elapsed, two loops end here and the third goes on at 0.2 seconds, fraction 0.4.
        while (t->active && t->elapsed >= t->duration) {
            t->Apply(1.0f);
            bool last = t->loops >= 0 && t->loopsDone + 1 >= t->loops;
            if (last) {
                finished = true;
                break;
            }
            t->loopsDone++;
            t->elapsed = t->duration > 0 ? t->elapsed - t->duration : 0;
            // Moves the range on by its own length: 0 to 10 becomes 10 to 20.
            if (t->loopType == LoopType::Incremental)
                for (int k = 0; k < t->dims; ++k) {
                    float d = t->end[k] - t->start[k];
                    t->start[k] = t->end[k];
                    t->end[k] += d;
                }
            // A zero-length tween would satisfy the loop condition forever, so it gets one loop
            // per frame.
            if (t->duration <= 0) break;
        }
        if (!t->active) continue;
        if (!finished) t->Apply(t->duration > 0 ? t->elapsed / t->duration : 1.0f);
        if (t->onUpdate) t->onUpdate();
        // `onUpdate` may have killed the tween, in which case its completion must not run.
        if (finished && t->active) Finish(t);
    }
    stepping = false;
    Recycle();
}

void TweenManager::Finish(Tween* t) {
    auto done = std::move(t->onComplete);
    t->active = false;
    if (done) done();
}

// Packs the live tweens to the front in creation order: A, dead B, C becomes A, C. Clearing the
// callbacks releases whatever they captured now, not when the record is next used.
void TweenManager::Recycle() {
    size_t w = 0;
    for (Tween* t : running) {
        if (t->active) {
            running[w++] = t;
        } else {
            t->getF = nullptr;
            t->setF = nullptr;
            t->getV = nullptr;
            t->setV = nullptr;
            t->getC = nullptr;
            t->setC = nullptr;
            t->onUpdate = nullptr;
            t->onComplete = nullptr;
            freeList.push_back(t);
        }
    }
    running.resize(w);
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    // Fixing the count first keeps the loop away from tweens that completion callbacks append.
    size_t count = running.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* t = running[i];
        if (!t->active) continue;
        TweenHandle(t, t->serial).Kill(complete);
        ++n;
    }
    if (!stepping) Recycle();
    return n;
}

// Kills without completing, so no callbacks run. Unlinked tweens hold a null link, so a null
// `owner` would match all of them.
int TweenManager::KillLinked(const GameObject* owner) {
    int n = 0;
    for (Tween* t : running)
        if (t->active && t->link == owner) {
            t->active = false;
            ++n;
        }
    if (!stepping) Recycle();
    return n;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    // Killed tweens stay in the list until the next Recycle, so its size alone would count too
    // many.
    for (const Tween* t : running) n += t->active;
    return n;
}

// ---- typed helpers --------------------------------------------------------------------------------------

TweenHandle Tweens::To(std::function<float()> get, std::function<void(float)> set, float end,
                       float duration) {
    return Engine::Current().tweens.Create(std::move(get), std::move(set), end, duration);
}

TweenHandle Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                       float duration) {
    return Engine::Current().tweens.Create(std::move(get), std::move(set), end, duration);
}

TweenHandle Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                       float duration) {
    return Engine::Current().tweens.Create(std::move(get), std::move(set), end, duration);
}

TweenHandle Tweens::Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                          Vector3 strength, int vibrato) {
    return Engine::Current().tweens.CreateShake(std::move(get), std::move(set), strength, duration, vibrato);
}

// The wait is passed as the duration, not as a tween delay, so Elapsed reports the time waited.
// Even a delay of 0 runs `fn` in a later Step, never inside this call.
TweenHandle Tweens::DelayedCall(float delay, std::function<void()> fn) {
    return Engine::Current()
        .tweens.Create(std::function<float()>(), std::function<void(float)>(), 0.0f, delay)
        .SetEase(Ease::Linear)
        .OnComplete(std::move(fn));
}

int Tweens::KillAll(bool complete) {
    return Engine::Current().tweens.KillAll(complete);
}
int Tweens::ActiveCount() {
    return Engine::Current().tweens.ActiveCount();
}

}  // namespace platform
