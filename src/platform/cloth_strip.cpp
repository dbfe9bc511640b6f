/*
 * Simulates a hanging cloth as a grid of points whose top row is pinned, and turns it into shaded
 * triangles. Velocity is not stored: it is the difference between `pos` and `prev`, so code that
 * moves a point also decides whether that counts as motion. SetTopEdge moves the pins, Step
 * integrates and then corrects distances in short substeps, and BuildMesh reads the result. If the
 * points blow up, Step puts them back at rest below the current pins.
 */
#include "platform/cloth_strip.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace platform {

ClothStrip::ClothStrip(const ClothSettings& s) : settings(s) {
    // Columns and rows count cells, so the grid has one more point than that each way. A width of
    // 1 over 4 columns gives 5 points spaced 0.25 apart.
    cols = std::clamp(settings.columns, 1, MAX_COLUMNS);
    rows = std::clamp(settings.rows, 1, MAX_ROWS);
    restX = std::max(settings.width, 0.01f) / cols;
    restY = std::max(settings.length, 0.01f) / rows;
    flare = std::clamp(settings.flare, 0.0f, 2.0f);
    settings.iterations = std::clamp(settings.iterations, 1, 16);
    auto finite = [](Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    // A NaN here would reach the loose points in the first substep and make each Step end in a
    // reset.
    if (!finite(settings.gravity) || !finite(settings.wind)) {
        log::Error("Cloth settings hold a non-finite gravity or wind; using none");
        if (!finite(settings.gravity)) settings.gravity = {};
        if (!finite(settings.wind)) settings.wind = {};
    }
    // The pins must be set before Reset, which builds the rest shape from them.
    SetTopEdge({-settings.width * 0.5f, 0}, {settings.width * 0.5f, 0});
    Reset();
}

void ClothStrip::SetTopEdge(Vector2 left, Vector2 right) {
    if (!std::isfinite(left.x) || !std::isfinite(left.y) || !std::isfinite(right.x) ||
        !std::isfinite(right.y))
        return;
    // Measured before the loop overwrites the old pin.
    Vector2 shift = left - pins[0];
    for (int c = 0; c <= cols; ++c) pins[c] = Vector2::Lerp(left, right, static_cast<float>(c) / cols);
    // A teleport (respawn, pool reuse, a scene cut) moves the cloth with it instead of whipping it.
    if (pinsSet && shift.Magnitude() > settings.teleportDistance)
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                pos[r][c] += shift;
                // Moving `prev` by the same amount keeps each point's velocity unchanged by the
                // jump.
                prev[r][c] += shift;
            }
    pinsSet = true;
}

Vector2 ClothStrip::RestPosition(int r, int c) const {
    // Hanging straight down from the pins, spreading out towards the hem by the flare.
    Vector2 mid = Vector2::Lerp(pins[0], pins[cols], 0.5f);
    // With a flare of 0.5 the hem is 1.5 times as wide as the top, so a corner 0.5 from the middle
    // hangs 0.75 from it.
    float spread = 1 + flare * static_cast<float>(r) / static_cast<float>(rows);
    return mid + (pins[c] - mid) * spread + Vector2{0, -restY * static_cast<float>(r)};
}

void ClothStrip::Reset() {
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) pos[r][c] = prev[r][c] = RestPosition(r, c);
}

void ClothStrip::Step(float dt) {
    // Written this way round so that NaN is rejected as well as zero and negative times.
    if (!(dt > 0)) return;
    dt = std::min(dt, 0.25f);  // a stalled frame is not simulated in full
    // Rounding up keeps each substep within MAX_STEP: a `dt` of 2.5 times that limit becomes 3
    // equal substeps.
    int n = static_cast<int>(std::ceil(dt / MAX_STEP));
    float h = dt / n;
    for (int i = 0; i < n; ++i) SubStep(h);
    if (!Healthy()) {
        if (recoveries++ == 0) log::Warning("Cloth went unstable; it is put back at rest");
        Reset();
    }
}

void ClothStrip::SubStep(float h) {
    clock += h;
    // Two sines of different speed make gusts that do not visibly repeat; the wind factor stays
    // within 1 ± `windSway`.
    float sway = 1 + settings.windSway * std::sin(clock * 2.3f) * std::sin(clock * 0.7f + 1);
    Vector2 accel = settings.gravity + settings.wind * sway;
    // Drag applies per substep, not per second: 0.02 keeps 98 % of the movement each time.
    float keep = 1 - mathf::Clamp01(settings.drag);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            Vector2 p = pos[r][c];
            // Lower points catch more wind, which makes the hem ripple rather than the whole cloth swing.
            float reach = static_cast<float>(r) / rows;
            // The bracketed difference is the swayed wind alone, so gravity acts in full on each
            // row. With 4 rows the wind counts 0.55 in row 1 and 1 at the hem.
            Vector2 a = settings.gravity + (accel - settings.gravity) * (0.4f + 0.6f * reach);
            pos[r][c] = p + (p - prev[r][c]) * keep + a * (h * h);
            prev[r][c] = p;
        }
    }
    // Pins go in before the constraints, which treat row 0 as immovable.
    for (int c = 0; c <= cols; ++c) prev[0][c] = pos[0][c] = pins[c];
    float memory = mathf::Clamp01(settings.shapeMemory);
    // Only `pos` is pulled towards rest, so the pull also carries into the next substep as
    // velocity.
    if (memory > 0)
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) pos[r][c] += (RestPosition(r, c) - pos[r][c]) * memory;
    // Fixing one distance disturbs its neighbours, so repeated passes bring them closer to
    // agreement and make the cloth stiffer.
    for (int i = 0; i < settings.iterations; ++i) Satisfy();
}

void ClothStrip::Satisfy() {
    auto relax = [](Vector2& a, Vector2& b, float rest, float wa, float wb) {
        Vector2 d = b - a;
        float len = d.Magnitude();
        // Coinciding points give no direction to push along, and two pinned points would divide by
        // zero.
        if (len < 1e-6f || wa + wb <= 0) return;
        // The error is shared by weight. At length 1.2 and rest 1, two free points move 0.1 each;
        // if one is pinned, the other moves the full 0.2.
        Vector2 fix = d * ((len - rest) / (len * (wa + wb)));
        a += fix * wa;
        b -= fix * wb;
    };
    for (int r = 0; r <= rows; ++r) {
        float w = r == 0 ? 0.0f : 1.0f;
        float rx = RestX(r);
        for (int c = 0; c < cols; ++c) relax(pos[r][c], pos[r][c + 1], rx, w, w);
        if (r == 0) continue;
        float wUp = r == 1 ? 0.0f : 1.0f;
        for (int c = 0; c <= cols; ++c) relax(pos[r - 1][c], pos[r][c], RestY(r, c), wUp, 1.0f);
    }
    // Bending: points two rows apart keep most of their distance, so the cloth curls but does not fold
    // flat onto itself when the wearer turns sharply.
    for (int r = 2; r <= rows; ++r) {
        float wUp = r == 2 ? 0.0f : 1.0f;
        for (int c = 0; c <= cols; ++c) {
            Vector2& a = pos[r - 2][c];
            Vector2& b = pos[r][c];
            float minLen = (RestY(r - 1, c) + RestY(r, c)) * 0.8f;
            Vector2 d = b - a;
            float len = d.Magnitude();
            if (len >= minLen || len < 1e-6f) continue;
            // The factor is negative, so the points are pushed apart, closing half the shortfall
            // per pass. With a minimum of 0.32 and a length of 0.24, the gap becomes 0.28.
            Vector2 fix = d * ((len - minLen) / (len * (wUp + 1.0f))) * 0.5f;
            a += fix * wUp;
            b -= fix;
        }
    }
    // Hard limit on stretch along each column: a cloak never hangs longer than 110 % of its length.
    for (int c = 0; c <= cols; ++c) {
        // Works downwards and moves only the lower point, so each row is measured from one already
        // corrected. Running last, it leaves the limit in force when the pass ends.
        for (int r = 1; r <= rows; ++r) {
            Vector2 d = pos[r][c] - pos[r - 1][c];
            float len = d.Magnitude(), maxLen = RestY(r, c) * 1.1f;
            if (len > maxLen) pos[r][c] = pos[r - 1][c] + d * (maxLen / len);
        }
    }
}

// Needs a row of at least 1. Outer columns slant when rows widen, so their links are longer: a
// `restY` of 0.2 with a lean of 0.15 gives 0.25, while the middle keeps 0.2.
float ClothStrip::RestY(int row, int column) const {
    float lean =
        (RestX(row) - RestX(row - 1)) * (static_cast<float>(column) - static_cast<float>(cols) * 0.5f);
    return std::sqrt(restY * restY + lean * lean);
}

bool ClothStrip::Healthy() const {
    float reach = (restY * rows + restX * cols) * 2;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            Vector2 p = pos[r][c];
            // Tested separately because a NaN distance would pass the comparison below.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
            if ((p - pins[c]).Magnitude() > reach) return false;
        }
    return true;
}

void ClothStrip::BuildMesh(Mesh& mesh) const {
    // The mesh may already hold other shapes, so indices start from its current vertex count.
    auto base = static_cast<int32_t>(mesh.vertices.size());
    const Color top = settings.color;
    for (int r = 0; r <= rows; ++r) {
        float v = static_cast<float>(r) / rows;
        float shade = mathf::LerpUnclamped(1.0f, settings.bottomShade, v);
        for (int c = 0; c <= cols; ++c) {
            // Folds: where the cloth is squeezed narrower than at rest it darkens, stretched it lightens.
            float rx = RestX(r);
            float left = c > 0 ? (pos[r][c] - pos[r][c - 1]).Magnitude() : rx;
            float right = c < cols ? (pos[r][c + 1] - pos[r][c]).Magnitude() : rx;
            float squeeze = mathf::Clamp((left + right) / (2 * rx), 0.6f, 1.15f);
            // Alternate columns differ slightly, like the weave of a heavy fabric.
            float weave = (c % 2 == 0) ? 1.0f : 0.93f;
            // At rest `squeeze` is 1 and this factor is 1 too; the clamp keeps it between 0.82 and
            // about 1.07.
            float k = shade * weave * (0.55f + 0.45f * squeeze);
            Color col{top.r * k, top.g * k, top.b * k, top.a};
            mesh.vertices.push_back({pos[r][c], col, {static_cast<float>(c) / cols, v}});
        }
    }
    int stride = cols + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // `a` and `b` are the upper corners, `d` and `e` the lower ones. With 2 columns and an
            // empty mesh, the first cell of row 1 uses 3, 4, 6 and 7.
            int32_t a = base + r * stride + c, b = a + 1, d = a + stride, e = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, d, e, a, e, b});
        }
    if (settings.trimColor.a > 0) {
        // The hem band: a strip just above the bottom edge, following it.
        auto tb = static_cast<int32_t>(mesh.vertices.size());
        for (int c = 0; c <= cols; ++c) {
            Vector2 lo = pos[rows][c], hi = Vector2::Lerp(pos[rows][c], pos[rows - 1][c], 0.3f);
            mesh.vertices.push_back({lo, settings.trimColor, {static_cast<float>(c) / cols, 1}});
            mesh.vertices.push_back({hi, settings.trimColor, {static_cast<float>(c) / cols, 0.9f}});
        }
        for (int c = 0; c < cols; ++c) {
            // Band vertices alternate low and high, two per column, so column `c` starts at `tb +
            // 2 * c`.
            int32_t a = tb + 2 * c;
            mesh.indices.insert(mesh.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
    }
}

}  // namespace platform
