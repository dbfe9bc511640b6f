#pragma once
// The streak behind a moving point: a ribbon through the point's recent positions, each of which lives for
// `time` seconds, narrowing and fading from head to tail. Fixed capacity; nothing allocates once built.
#include <array>

#include "platform/gradient.h"
#include "platform/mesh.h"

namespace platform {

struct TrailSettings {
    float time = 0.25f;               // seconds a recorded position stays
    float minVertexDistance = 0.05f;  // a new position is recorded after the head moved this far
    float widthStart = 0.1f;          // at the head
    float widthEnd = 0;               // at the tail
    Gradient color;                   // over the trail, 0 = head, 1 = tail
    float jitter = 0;                 // random sideways offset of each recorded position (fire, lightning)
};

class Trail {
  public:
    static constexpr int CAPACITY = 48;  // recorded positions; the oldest is dropped when full

    Trail() = default;
    explicit Trail(const TrailSettings& settings) : settings(settings) {}

    /// Switches recording on or off. Off, the trail keeps fading out behind the last position.
    void SetEmitting(bool on);
    bool IsEmitting() const { return emitting; }
    /// Moves the head to `p` (world units). While emitting, records a position once the head has moved
    /// at least `minVertexDistance`. Non-finite positions are ignored.
    void SetPosition(Vector2 p);
    /// Ages the recorded positions by `dt` seconds and drops those older than `time`.
    void Step(float dt);
    /// Forgets every recorded position (a pooled arrow reused elsewhere must not streak across the screen).
    void Clear();
    /// Appends the ribbon to `mesh`; nothing when fewer than two positions are alive.
    void BuildMesh(Mesh& mesh) const;

    /// Changes the look (a preset swap); recorded positions are kept.
    void SetSettings(const TrailSettings& s) { settings = s; }
    const TrailSettings& GetSettings() const { return settings; }
    /// Something would be drawn.
    bool IsVisible() const { return count + (emitting && count > 0 ? 1 : 0) >= 2; }
    int PointCount() const { return count; }

  private:
    struct Point {
        Vector2 position;
        float age = 0;
    };
    const Point& At(int i) const { return points[(start + i) % CAPACITY]; }  // 0 = oldest

    TrailSettings settings;
    std::array<Point, CAPACITY> points{};
    int start = 0, count = 0;
    Vector2 head;
    bool hasHead = false;
    bool emitting = true;
};

/// The trail looks of the game's arrows (and of bolts that leave a trace).
namespace trail_presets {
TrailSettings ArrowNormal();
TrailSettings Fire();
TrailSettings Frost();
TrailSettings FrostFire();
TrailSettings Lightning();
}  // namespace trail_presets

}  // namespace platform
