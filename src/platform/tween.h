#pragma once
// Tweens animate a float, a vector or a colour through a getter and a setter, with easing, delay, loops,
// game or real time, per-step and completion callbacks, and shakes. A tween reads its start value when its
// delay is over. Handles stay safe after the tween ends: every call on a dead handle does nothing.
// Behaviour code starts its tweens with `Behaviour::TweenTo`/`TweenShake`, which link them to its object so
// they die with it; the `Tweens` helpers make tweens that belong to no object (tests, tools, or a tween that
// must outlive whoever started it).
//   auto t = TweenTo([this] { return a; }, [this](float v) { a = v; }, 1.0f, 0.5f).SetEase(Ease::OutQuad);
//   t.Kill();
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace platform {

class GameObject;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic
};
/// The eased fraction for `t` in [0, 1].
float EaseValue(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };

struct Tween;

class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(Tween* t, uint32_t serial) : tween(t), serialAtCreation(serial) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    /// `loops` counts every run including the first; -1 loops forever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// True: advance by real time, so the tween runs while the time scale is 0.
    TweenHandle& SetUpdate(bool unscaled);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    /// Binds the tween to `owner` (replacing any link): it is killed (without completing) when the owner is
    /// destroyed. Null unlinks, like `Unlink`.
    TweenHandle& SetLink(GameObject* owner);
    /// Frees the tween from its owner, so it runs on after the owner is destroyed.
    TweenHandle& Unlink() { return SetLink(nullptr); }

    /// Stops the tween; with `complete` it first jumps to its end value and runs its completion.
    void Kill(bool complete = false);
    /// Jumps to the end value, runs the completion and ends.
    void Complete() { Kill(true); }
    bool IsActive() const;
    /// Seconds run so far (after the delay), within the current loop.
    float Elapsed() const;

  private:
    Tween* Live() const;
    Tween* tween = nullptr;
    uint32_t serialAtCreation = 0;
};

/// The running tweens of the engine; game code uses the static helpers of `Tweens`.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenHandle Create(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    TweenHandle Create(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                       float duration);
    TweenHandle Create(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
    TweenHandle CreateShake(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 strength,
                            float duration, int vibrato);
    /// Advances every tween by its clock; called once per frame by the engine.
    void Step(float scaledDelta, float unscaledDelta);
    int KillAll(bool complete);
    int KillLinked(const GameObject* owner);
    int ActiveCount() const;

  private:
    std::vector<std::unique_ptr<Tween>> storage;
    std::vector<Tween*> running;  // in creation order
    std::vector<Tween*> freeList;
    bool stepping = false;
    Tween* Allocate(int dims, const float* end, float duration);
    void Finish(Tween* t);
    void Recycle();
};

/// Tweens that belong to no object: they run until they end or are killed. From a behaviour, use
/// `Behaviour::TweenTo` instead, so the tween dies with the behaviour's object.
class Tweens {
  public:
    static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end,
                          float duration);
    static TweenHandle To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                          float duration);
    static TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                          float duration);
    /// Shakes a vector around its start value with decaying random offsets; ends at the start value.
    static TweenHandle Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                             Vector3 strength, int vibrato = 10);
    /// Runs `fn` after `delay` seconds (a tween with no value, handy for chained effects).
    static TweenHandle DelayedCall(float delay, std::function<void()> fn);
    /// Kills every running tween of the application; returns how many.
    static int KillAll(bool complete = false);
    static int ActiveCount();
};

}  // namespace platform
