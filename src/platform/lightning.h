#pragma once
// A lightning bolt between two points: fired once, it flickers (its jags are redrawn every few hundredths
// of a second) for a short while and then fades out. The ends may be moved while it runs (a chain hop
// follows its targets). Random jags come from platform::Random.
#include <array>

#include "platform/mesh.h"

namespace platform {

struct LightningSettings {
    Color lineColor = Color::Hex(0x8FD0FF);  // the glow; the core is a whitened copy
    float width = 0.09f;                     // core width, world units
    float glowWidth = 0.32f;                 // width of the soft outer stroke
    float jag = 0.14f;                       // largest sideways offset, as a fraction of the bolt's length
    float flickerInterval = 0.04f;           // seconds between redraws of the jags
    float flickerTime = 0.22f;               // seconds of full brightness
    float fadeTime = 0.18f;                  // seconds of fading after that
    int branches = 2;                        // short forks off the main line
};

class LightningBolt {
  public:
    static constexpr int SEGMENTS = 14;  // main line pieces
    static constexpr int MAX_BRANCHES = 3;
    static constexpr int BRANCH_SEGMENTS = 4;

    LightningBolt() = default;
    explicit LightningBolt(const LightningSettings& settings) : settings(settings) {}

    /// Fires from `from` to `to` (world units): draws fresh jags and starts the flicker and fade.
    void Fire(Vector2 from, Vector2 to);
    /// Moves the ends without restarting; the next flicker follows them.
    void SetPoints(Vector2 from, Vector2 to);
    /// Advances by `dt` seconds.
    void Step(float dt);
    /// Ends the bolt at once.
    void Stop() { active = false; }
    /// Appends the bolt to `mesh`; nothing once it has faded.
    void BuildMesh(Mesh& mesh) const;

    bool IsActive() const { return active; }
    /// Brightness now: 1 while flickering, falling to 0 over the fade.
    float Alpha() const;
    Color GetLineColor() const { return settings.lineColor; }
    void SetLineColor(Color c) { settings.lineColor = c; }
    Vector2 GetStart() const { return start; }
    Vector2 GetEnd() const { return end; }

  private:
    void Regenerate();

    LightningSettings settings;
    Vector2 start, end;
    std::array<float, SEGMENTS + 1> offsets{};  // sideways, in units of the bolt's length
    struct Branch {
        int from = 0;         // main line point it leaves from
        float angle = 0;      // degrees off the bolt's direction
        float length = 0.2f;  // fraction of the bolt's length
        std::array<float, BRANCH_SEGMENTS + 1> offsets{};
    };
    std::array<Branch, MAX_BRANCHES> branchList{};
    int branchCount = 0;
    float time = 0;
    float sinceFlicker = 0;
    bool active = false;
};

}  // namespace platform
