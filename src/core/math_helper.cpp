/*
 * Plane geometry and a quadratic solver, as independent functions without shared state.
 */
#include "core/math_helper.h"

#include <cmath>

float MathHelper::degreeBetween2Points(platform::Vector3 p1, platform::Vector3 p2) {
    float angle = std::atan2(p2.y - p1.y, p2.x - p1.x) * 180.0f / platform::PI;
    // atan2 gives negative angles below the x axis: straight down is -90 and becomes 270.
    if (angle < 0) angle += 360.0f;
    return angle;
}

bool MathHelper::ContainsPoint(std::span<const platform::Vector2> polyPoints, platform::Vector2 p) {
    bool inside = false;
    size_t n = polyPoints.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto& vi = polyPoints[i];
        const auto& vj = polyPoints[j];
        // Half-open ranges count a shared vertex once and rule out horizontal edges, so the
        // division below never meets zero.
        bool crosses = (p.y >= vi.y && p.y < vj.y) || (p.y < vi.y && p.y >= vj.y);
        if (crosses && p.x < vi.x + (p.y - vi.y) * (vj.x - vi.x) / (vj.y - vi.y)) inside = !inside;
    }
    return inside;
}

double MathHelper::SolveQuadratic(double a, double b, double c) {
    double d = b * b - 4 * a * c;
    if (d > 0) {
        double r1 = (std::sqrt(d) - b) / (2 * a);
        // For 1, -1, -6, d is 25 and this returns 3.
        if (r1 > 0) return r1;
        return (-b - std::sqrt(d)) / (2 * a);
    }
    if (d < 0) return 99999.0;
    return 999999.0;
}
