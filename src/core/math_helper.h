#pragma once
// Geometry helpers used by input, aiming, arrow flight and the shield.
#include <span>

#include "platform/math.h"

class MathHelper {
  public:
    /// Direction from `p1` to `p2` in degrees, in [0, 360); only x and y are used.
    static float degreeBetween2Points(platform::Vector3 p1, platform::Vector3 p2);
    /// Even–odd test: true when `p` lies inside the polygon `polyPoints`.
    static bool ContainsPoint(std::span<const platform::Vector2> polyPoints, platform::Vector2 p);
    /// A root of a·t² + b·t + c = 0: the positive one of the two when there is one, else the other
    /// (possibly negative); 99999 when there is no real root and 999999 for a double root, which callers
    /// read as "no usable crossing".
    static double SolveQuadratic(double a, double b, double c);
};
