/*
 * Simulates a capped pool of short-lived particles and appends them to a mesh. Play starts an
 * emission cycle, Step moves and retires the living before it emits, and BuildMesh draws what is
 * left. Timed bursts and the steady rate both go through EmitAged, which gives each particle the
 * age it would have had if born at its exact moment within the step, so the look depends less on
 * frame rate. Stop ends emission only; Clear removes the particles themselves.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/random.h"

namespace platform {

ParticleSystem::ParticleSystem(ParticleSettings s) : settings(std::move(s)) {
    // Capacity of at least 1 and a burst count within the array are relied on by the later loops.
    // Reserving up front means Spawn does not reallocate, since EmitAged stops at capacity.
    settings.capacity = std::max(settings.capacity, 1);
    settings.burstCount = std::clamp(settings.burstCount, 0, ParticleSettings::MAX_BURSTS);
    particles.reserve(static_cast<size_t>(settings.capacity));
}

void ParticleSystem::Play() {
    emitting = true;
    // Restarts the cycle but leaves particles from an earlier play alive; they still take up
    // capacity.
    cycleTime = 0;
    rateCarry = 0;
    // Bursts at time 0 go out with the play call so that a one-frame effect shows at once.
    for (int i = 0; i < settings.burstCount; ++i)
        if (settings.bursts[i].time <= 0) Emit(settings.bursts[i].count, settings.bursts[i].speedScale);
}

void ParticleSystem::Stop() {
    emitting = false;
}

void ParticleSystem::Clear() {
    particles.clear();
}

void ParticleSystem::Emit(int count, float speedScale) {
    EmitAged(count, speedScale, 0, 0);
}

// Spreads ages evenly from oldest to newest: three particles between 0.1 and 0 get 0.1, 0.05 and
// 0. A single one gets oldestAge.
void ParticleSystem::EmitAged(int count, float speedScale, float newestAge, float oldestAge) {
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles.size()) >= settings.capacity) {
            // Counts this particle and all those after it: a burst of 16 with room for 10 stops at
            // i = 10 and adds 6.
            dropped += count - i;
            if (!warnedFull) {
                warnedFull = true;
                log::Warning("Particle effect '{}' is full at {} particles; extra particles are dropped",
                             settings.name, settings.capacity);
            }
            return;
        }
        float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        Spawn(speedScale, mathf::LerpUnclamped(oldestAge, newestAge, u));
    }
}

void ParticleSystem::Spawn(float speedScale, float age) {
    Particle p;
    float angle = rotation + EffectRandom::Range(settings.angleMin, settings.angleMax);
    float speed = EffectRandom::Range(settings.speedMin, settings.speedMax) * speedScale;
    p.velocity = Vector2::FromAngle(angle) * speed;
    p.position = position;
    // The square root spreads points evenly over the disc's area; without it they would crowd the
    // centre. A random 0.25 lands at half the radius, which encloses a quarter of the area.
    if (settings.spawnRadius > 0)
        p.position += Vector2::FromAngle(EffectRandom::Range(0.0f, 360.0f)) *
                      (settings.spawnRadius * std::sqrt(EffectRandom::Value()));
    // The lower bound keeps BuildMesh from dividing by a zero lifetime.
    p.lifetime = std::max(EffectRandom::Range(settings.lifetimeMin, settings.lifetimeMax), 1e-3f);
    p.size = EffectRandom::Range(settings.sizeMin, settings.sizeMax);
    if (settings.brightnessMin < 1) p.brightness = EffectRandom::Range(settings.brightnessMin, 1.0f);
    // Catches up in one move, with velocity updated before position as in Step.
    if (age > 0) {
        p.velocity += settings.gravity * age;
        p.position += p.velocity * age;
        p.age = age;
    }
    particles.push_back(p);
}

void ParticleSystem::Step(float dt) {
    if (!(dt > 0)) return;  // also refuses NaN
    // Share of velocity kept: drag 2.5 over 0.1 s leaves 0.75. The bound at 0 stops a long step
    // from reversing the motion.
    float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    for (auto& p : particles) {
        p.velocity = (p.velocity + settings.gravity * dt) * keep;
        p.position += p.velocity * dt;
        if (settings.hasFloor && p.position.y < settings.floorY) {
            p.position.y = settings.floorY;
            p.velocity = {0, 0};
        }
        p.age += dt;
    }
    // Remove the dead by swapping in the last: draw order does not matter for these effects.
    for (size_t i = 0; i < particles.size();) {
        // The particle swapped in has not been checked yet, so i stays put after a removal.
        if (particles[i].age >= particles[i].lifetime) {
            particles[i] = particles.back();
            particles.pop_back();
        } else {
            ++i;
        }
    }
    // Emission comes after removal so that the dead have already freed their places.
    if (!emitting) return;
    float from = cycleTime, to = cycleTime + dt;
    for (int i = 0; i < settings.burstCount; ++i) {
        const auto& b = settings.bursts[i];
        // The start is excluded because a burst at that instant went out in the previous step or
        // in Play. A burst at 0.10 in a step from 0.09 to 0.12 starts with age 0.02.
        if (b.time > from && b.time <= to) EmitAged(b.count, b.speedScale, to - b.time, to - b.time);
    }
    // The steady rate stops at duration, even partway through a step.
    float activeEnd = std::min(to, settings.duration);
    if (settings.rate > 0 && activeEnd > from) {
        rateCarry += settings.rate * (activeEnd - from);
        // Fractions carry over: a rate of 26 at 1/60 s adds about 0.43 a step, so the third step
        // reaches 1.3, emits one and keeps 0.3.
        int n = static_cast<int>(rateCarry);
        rateCarry -= static_cast<float>(n);
        EmitAged(n, 1, to - activeEnd, to - from);
    }
    cycleTime = to;
    if (cycleTime < settings.duration) return;
    if (settings.loop && settings.duration > 0) {
        // Keeps the overshoot: with duration 0.45, a cycle reaching 0.46 restarts at 0.01, and a
        // burst at time 0 is sent again with age 0.01. The check above cannot catch that burst, as
        // its time is not greater than from.
        cycleTime = std::fmod(cycleTime, settings.duration);
        for (int i = 0; i < settings.burstCount; ++i) {
            const auto& b = settings.bursts[i];
            if (b.time <= cycleTime) EmitAged(b.count, b.speedScale, cycleTime - b.time, cycleTime - b.time);
        }
    } else {
        emitting = false;
    }
}

// Appends to whatever the mesh already holds, so indices are offset by base.
void ParticleSystem::BuildMesh(Mesh& mesh) const {
    for (const auto& p : particles) {
        float t = p.age / p.lifetime;
        Color c = settings.startColor;
        if (settings.colorOverLifetimeEnabled) c = c * settings.colorOverLifetime.Evaluate(t);
        // Brightness darkens the colour and leaves alpha alone.
        c = {c.r * p.brightness, c.g * p.brightness, c.b * p.brightness, c.a};
        // With sizeEnd 0.55, a particle halfway through its life is drawn at 0.775 of its size.
        float size = p.size * mathf::LerpUnclamped(1.0f, settings.sizeEnd, t);
        if (size <= 0 || c.a <= 0) continue;
        float h = size * 0.5f;
        auto base = static_cast<int32_t>(mesh.vertices.size());
        switch (settings.shape) {
            case ParticleShape::Square:
                mesh.vertices.push_back({p.position + Vector2{-h, -h}, c, {0, 0}});
                mesh.vertices.push_back({p.position + Vector2{h, -h}, c, {1, 0}});
                mesh.vertices.push_back({p.position + Vector2{h, h}, c, {1, 1}});
                mesh.vertices.push_back({p.position + Vector2{-h, h}, c, {0, 1}});
                mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                break;
            case ParticleShape::Disc: {
                // A hexagon reads as round at particle sizes and costs six triangles.
                mesh.vertices.push_back({p.position, c, {0.5f, 0.5f}});
                static constexpr float CS[6][2] = {{1, 0},  {0.5f, 0.866f},   {-0.5f, 0.866f},
                                                   {-1, 0}, {-0.5f, -0.866f}, {0.5f, -0.866f}};
                for (const auto& d : CS)
                    mesh.vertices.push_back({p.position + Vector2{d[0], d[1]} * h, c, {}});
                // The modulo closes the fan: the last triangle joins rim vertex 6 back to 1.
                for (int i = 0; i < 6; ++i)
                    mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % 6});
                break;
            }
            case ParticleShape::Streak: {
                // A thin diamond stretched back along the velocity: bright head, pointed tail.
                float speed = p.velocity.Magnitude();
                // A particle at rest has no direction, so it points right instead of dividing by
                // almost zero.
                Vector2 dir = speed > 1e-4f ? p.velocity / speed : Vector2{1, 0};
                Vector2 side{-dir.y * h * 0.5f, dir.x * h * 0.5f};
                Vector2 head = p.position + dir * h;
                // Faster particles trail further: speed 8 with streakLength 0.035 adds 0.28 to the
                // tail.
                Vector2 tail = p.position - dir * (h + speed * settings.streakLength);
                mesh.vertices.push_back({head, c, {1, 0.5f}});
                mesh.vertices.push_back({p.position + side, c, {0.5f, 1}});
                mesh.vertices.push_back({tail, c.WithAlpha(c.a * 0.2f), {0, 0.5f}});
                mesh.vertices.push_back({p.position - side, c, {0.5f, 0}});
                mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                break;
            }
        }
    }
}

namespace particle_presets {

// A quick spurt of 16, then drips: 26 a second over 0.45 s adds at most 11, so one play needs 27
// of the 64 places. The spurt's scale of 3.2 lifts its speeds to 1.28..4.16.
ParticleSettings Blood(Color color) {
    ParticleSettings s;
    s.name = "blood";
    s.capacity = 64;
    s.duration = 0.45f;
    s.rate = 26;                  // the drips
    s.bursts[0] = {0, 16, 3.2f};  // the spurt
    s.burstCount = 1;
    s.lifetimeMin = 0.45f;
    s.lifetimeMax = 0.9f;
    s.speedMin = 0.4f;
    s.speedMax = 1.3f;
    s.angleMin = -28;
    s.angleMax = 28;
    s.spawnRadius = 0.04f;
    s.gravity = {0, -14};
    s.drag = 0.6f;
    s.sizeMin = 0.06f;
    s.sizeMax = 0.13f;
    s.sizeEnd = 0.55f;
    s.startColor = color;
    s.brightnessMin = 0.6f;
    s.colorOverLifetimeEnabled = true;
    // Opaque for the first 70% of life, then fading out.
    s.colorOverLifetime = Gradient({{Color::White(), 0}}, {{1, 0}, {1, 0.7f}, {0, 1}});
    s.shape = ParticleShape::Disc;
    return s;
}

// One burst of 14 thrown in all directions, slowed hard by drag and gone within 0.3 s; two
// overlapping plays fit in the 32 places.
ParticleSettings Sparks(Color color) {
    ParticleSettings s;
    s.name = "sparks";
    s.capacity = 32;
    s.duration = 0.1f;
    s.bursts[0] = {0, 14, 1};
    s.burstCount = 1;
    s.lifetimeMin = 0.12f;
    s.lifetimeMax = 0.3f;
    s.speedMin = 3.5f;
    s.speedMax = 8.5f;
    s.angleMin = 0;
    s.angleMax = 360;
    s.gravity = {0, -6};
    s.drag = 2.5f;
    s.sizeMin = 0.05f;
    s.sizeMax = 0.09f;
    s.sizeEnd = 0.3f;
    // White, because this is multiplied by the gradient, which brings in the caller's colour at
    // 35% of life.
    s.startColor = Color::White();
    s.colorOverLifetimeEnabled = true;
    s.colorOverLifetime = Gradient({{Color::White(), 0}, {color, 0.35f}, {Color::Hex(0xE0541C), 1}},
                                   {{1, 0}, {1, 0.5f}, {0, 1}});
    s.shape = ParticleShape::Streak;
    s.streakLength = 0.035f;
    return s;
}

}  // namespace particle_presets

}  // namespace platform
