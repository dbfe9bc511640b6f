#pragma once
// A player the game plays by itself. It looks only at what a player sees (the enemies in reach, its own
// stamina and health, the screen in front of it), aims by solving the arrow's own flight for where the
// target will be, and acts only through the pointer: drags to shoot, taps the relic cards, and leaves the
// screens between runs to its MetaPolicy. A skill setting adds the aim error and reaction delay of a human
// hand; its own random stream keeps the game's streams untouched, so a run is decided by the game's seed and
// its own.
#include <cstdint>
#include <random>

#include "autoplay/meta_policy.h"
#include "autoplay/relic_policy.h"
#include "platform/math.h"

namespace platform {
class Host;
class Component;
}  // namespace platform
class Enemy;

struct AutoplaySettings {
    /// 0 (a clumsy beginner) .. 1 (a steady marksman).
    float skill = 0.9f;
    RelicPolicy relicPolicy;
    /// Seed of the archer's own stream (aim error, random relic picks).
    uint64_t seed = 1;
    /// Press Play in the menu when a run is not going; off leaves the menu to someone else.
    bool startRuns = true;
    /// What the player does on the screens between runs.
    MetaPolicy::Kind metaPolicy = MetaPolicy::Kind::None;
};

class AutoplayArcher {
  public:
    explicit AutoplayArcher(AutoplaySettings settings);

    /// Looks at the frame about to run and queues the pointer events a player would make now on `host`.
    /// Call once before each frame.
    void Step(platform::Host& host);

    /// Relic picks tapped since construction.
    int relicsTaken = 0;
    /// Shots released since construction.
    int shotsReleased = 0;
    /// The screens between runs, and what was done there.
    MetaPolicy meta;

    /// The launch angle (degrees) at launch speed `speed` whose arc from `from` meets `target`, which moves
    /// at `targetVelocity`, most closely, under gravity `g` (negative: down).
    static float AimAngle(platform::Vector2 from, platform::Vector2 target, platform::Vector2 targetVelocity,
                          float speed, float g);

  private:
    enum class Phase { Free, Pressed, Holding, Correcting, Releasing };
    bool StepScreens(platform::Host& host);
    void StepShot(platform::Host& host);
    void Tap(platform::Host& host, const platform::Component* element);
    float NoisyAngle(float angle);
    platform::Vector2 PullFor(float angle) const;

    AutoplaySettings settings;
    std::mt19937_64 rng;
    Phase phase = Phase::Free;
    int holdFrames = 0;
    /// A tap is two frames: the press, then the release at the same point.
    bool tapPending = false;
    platform::Vector2 tapAt{};
    platform::Vector2 pull{};
    Enemy* target = nullptr;
    Enemy* lastSeen = nullptr;
    double seenAt = 0;
    double nextShot = 0;
    float aimError = 0;
    bool corrects = true;
};
