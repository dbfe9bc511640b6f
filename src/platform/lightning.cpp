/*
 * Keeps one jagged bolt alive between two points and turns it into ribbons. Fire resets the clocks
 * and draws the first jags, Step then advances time, redraws the jags while the bolt flickers and
 * switches it off after the fade, and BuildMesh reads the result without changing it. Jags are
 * stored as fractions of the bolt's length, so ends moved by SetPoints stretch the present shape
 * at the next BuildMesh.
 */
#include "platform/lightning.h"

#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "platform/ribbon.h"

namespace platform {

void LightningBolt::Fire(Vector2 from, Vector2 to) {
    active = true;
    time = 0;
    sinceFlicker = 0;
    SetPoints(from, to);
    Regenerate();
}

// One NaN or infinite coordinate rejects the whole call and both earlier ends stay.
void LightningBolt::SetPoints(Vector2 from, Vector2 to) {
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
        return;
    start = from;
    end = to;
}

void LightningBolt::Regenerate() {
    // Midpoint-style jags: random offsets, damped towards both ends so the bolt meets its points.
    offsets[0] = offsets[SEGMENTS] = 0;
    float drift = 0;
    for (int i = 1; i < SEGMENTS; ++i) {
        float t = static_cast<float>(i) / SEGMENTS;
        float envelope = std::sin(t * PI);
        // The weights 0.45 and 0.55 add up to 1, so drift stays within -1..1 and an offset never
        // exceeds jag. Carrying part of the last value makes neighbouring points lean the same
        // way.
        drift = drift * 0.45f + EffectRandom::Range(-1.0f, 1.0f) * 0.55f;
        offsets[i] = drift * settings.jag * envelope;
    }
    branchCount = std::clamp(settings.branches, 0, MAX_BRANCHES);
    for (int b = 0; b < branchCount; ++b) {
        Branch& br = branchList[b];
        br.from = EffectRandom::Range(2, SEGMENTS - 2);
        br.angle = EffectRandom::Range(20.0f, 50.0f) * (EffectRandom::Range(0, 2) == 0 ? -1.0f : 1.0f);
        br.length = EffectRandom::Range(0.12f, 0.25f);
        br.offsets[0] = 0;
        for (int i = 1; i <= BRANCH_SEGMENTS; ++i) br.offsets[i] = EffectRandom::Range(-0.3f, 0.3f);
    }
}

void LightningBolt::Step(float dt) {
    if (!active || !(dt > 0)) return;
    time += dt;
    if (time >= settings.flickerTime + settings.fadeTime) {
        active = false;
        return;
    }
    sinceFlicker += dt;
    if (time < settings.flickerTime && sinceFlicker >= settings.flickerInterval) {
        // Restarts from zero instead of keeping the remainder, so a long step redraws once. With
        // 1/60 s steps and a 0.04 s interval, that is every third step.
        sinceFlicker = 0;
        Regenerate();
    }
}

float LightningBolt::Alpha() const {
    if (!active) return 0;
    if (time < settings.flickerTime) return 1;
    // With the default times, 0.31 s gives 1 - 0.09 / 0.18 = 0.5. A zero fadeTime skips the
    // division.
    return settings.fadeTime > 0 ? mathf::Clamp01(1 - (time - settings.flickerTime) / settings.fadeTime) : 0;
}

void LightningBolt::BuildMesh(Mesh& mesh) const {
    float alpha = Alpha();
    if (alpha <= 0) return;
    Vector2 axis = end - start;
    float length = axis.Magnitude();
    // Ends that coincide give no direction to divide out, so nothing is drawn.
    if (length < 1e-4f) return;
    Vector2 dir = axis / length, normal{-dir.y, dir.x};

    std::array<Vector2, SEGMENTS + 1> main;
    for (int i = 0; i <= SEGMENTS; ++i)
        main[i] = start + axis * (static_cast<float>(i) / SEGMENTS) + normal * (offsets[i] * length);

    Color glow = settings.lineColor.WithAlpha(settings.lineColor.a * 0.35f * alpha);
    Color core = Color::Lerp(settings.lineColor, Color::White(), 0.7f).WithAlpha(alpha);
    const float glowW[] = {settings.glowWidth * 0.5f, settings.glowWidth, settings.glowWidth * 0.5f};
    const float coreW[] = {settings.width * 0.6f, settings.width, settings.width * 0.4f};
    auto stroke = [&](std::span<const Vector2> pts, float scale) {
        // Width tapers at the ends: three entries stretched over the points.
        std::array<float, SEGMENTS + 1> gw, cw;
        size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
            // On the 15 main points, 0 to 2 take the first width and 12 to 14 the last; on a
            // branch's 5 points only the two tips do.
            int k = t < 0.15f ? 0 : (t > 0.85f ? 2 : 1);
            gw[i] = glowW[k] * scale;
            cw[i] = coreW[k] * scale;
        }
        // Glow goes in before the core so that the core's triangles come later in the mesh.
        AppendRibbon(mesh, pts, std::span(gw.data(), n), std::span(&glow, 1));
        AppendRibbon(mesh, pts, std::span(cw.data(), n), std::span(&core, 1));
    };
    stroke(main, 1);
    for (int b = 0; b < branchCount; ++b) {
        const Branch& br = branchList[b];
        Vector2 bdir = dir.Rotated(br.angle), bnormal{-bdir.y, bdir.x};
        float blen = br.length * length;
        std::array<Vector2, BRANCH_SEGMENTS + 1> pts;
        for (int i = 0; i <= BRANCH_SEGMENTS; ++i)
            pts[i] = main[br.from] + bdir * (blen * i / BRANCH_SEGMENTS) + bnormal * (br.offsets[i] * blen);
        stroke(pts, 0.55f);
    }
}

}  // namespace platform
