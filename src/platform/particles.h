#pragma once
// Particle effects: an emitter with a steady rate and timed bursts, particles simulated in world space
// under gravity and drag, coloured and sized over their lifetime, drawn as quads, discs or streaks.
// Capacity is fixed at construction (storage reserved up front), so a running effect never allocates.
// Every random draw comes from platform::Random.
#include <array>
#include <string>
#include <vector>

#include "platform/gradient.h"
#include "platform/mesh.h"

namespace platform {

enum class ParticleShape { Square, Disc, Streak };

struct ParticleSettings {
    static constexpr int MAX_BURSTS = 4;
    struct Burst {
        float time = 0;        // seconds into the cycle
        int count = 0;         // particles emitted at that moment
        float speedScale = 1;  // multiplies the start speed of this burst's particles
    };

    std::string name = "particles";  // names the effect in log messages
    int capacity = 64;               // most particles alive at once
    float duration = 1;              // seconds of one emission cycle
    bool loop = false;               // repeat the cycle until stopped
    float rate = 0;                  // particles per second during the cycle
    std::array<Burst, MAX_BURSTS> bursts{};
    int burstCount = 0;
    float lifetimeMin = 1, lifetimeMax = 1;  // seconds
    float speedMin = 1, speedMax = 1;        // world units per second
    float angleMin = 0, angleMax = 360;      // degrees, relative to the emitter's rotation
    float spawnRadius = 0;                   // particles start within this distance of the emitter
    Vector2 gravity{0, 0};                   // world units per second squared
    float drag = 0;                          // fraction of velocity lost per second
    float sizeMin = 0.1f, sizeMax = 0.1f;    // world units
    float sizeEnd = 1;                       // size multiplier at the end of life (linear from 1)
    Color startColor = Color::White();
    float brightnessMin = 1;  // each particle's colour is scaled by a draw from [brightnessMin, 1]
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;  // multiplies the start colour
    ParticleShape shape = ParticleShape::Square;
    float streakLength = 0.04f;  // streaks: extra length per unit of speed, in seconds
    bool hasFloor = false;       // particles that fall to `floorY` (world y) rest there, still
    float floorY = 0;
};

class ParticleSystem {
  public:
    /// Reserves storage for `settings.capacity` particles (at least 1).
    explicit ParticleSystem(ParticleSettings settings);

    /// Starts a new emission cycle at time 0 (alive particles stay).
    void Play();
    /// Stops emitting; particles already alive live out their lifetimes.
    void Stop();
    /// Removes every alive particle at once; emission state is unchanged.
    void Clear();
    /// Emits `count` particles now, whether playing or not (fewer if the capacity is reached).
    void Emit(int count, float speedScale = 1);
    /// Advances by `dt` seconds (negative or NaN does nothing): the living move and age, then what was
    /// emitted during the step appears, already aged by the part of the step after its moment of emission.
    void Step(float dt);
    /// Appends the alive particles to `mesh` (does not clear it).
    void BuildMesh(Mesh& mesh) const;

    void SetPosition(Vector2 p) { position = p; }
    Vector2 GetPosition() const { return position; }
    /// Degrees; turns the emission angle range.
    void SetRotation(float degrees) { rotation = degrees; }
    void SetStartColor(Color c) { settings.startColor = c; }
    void SetColorOverLifetime(const Gradient& g, bool enabled = true) {
        settings.colorOverLifetime = g;
        settings.colorOverLifetimeEnabled = enabled;
    }
    void EnableColorOverLifetime(bool enabled) { settings.colorOverLifetimeEnabled = enabled; }

    const ParticleSettings& GetSettings() const { return settings; }
    /// Emitting now (between Play and the end of a one-shot cycle or Stop).
    bool IsEmitting() const { return emitting; }
    /// Emitting or still has particles to draw.
    bool IsAlive() const { return emitting || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    int Capacity() const { return settings.capacity; }
    /// Particles refused because the effect was full, since construction.
    int DroppedCount() const { return dropped; }

    struct Particle {
        Vector2 position, velocity;
        float age = 0, lifetime = 1, size = 0.1f, brightness = 1;
    };
    const std::vector<Particle>& Particles() const { return particles; }

  private:
    void EmitAged(int count, float speedScale, float newestAge, float oldestAge);
    void Spawn(float speedScale, float age);

    ParticleSettings settings;
    std::vector<Particle> particles;
    Vector2 position;
    float rotation = 0;
    bool emitting = false;
    float cycleTime = 0;
    float rateCarry = 0;
    int dropped = 0;
    bool warnedFull = false;
};

/// Ready-made effects of the game.
namespace particle_presets {
/// A spurt of droplets thrown out along the emitter's rotation, then drips falling for a moment; one-shot.
ParticleSettings Blood(Color color = Color::Hex(0xB0101A));
/// A burst of bright short streaks that fly out and fade in a fraction of a second; one-shot.
ParticleSettings Sparks(Color color = Color::Hex(0xFFD56A));
}  // namespace particle_presets

}  // namespace platform
