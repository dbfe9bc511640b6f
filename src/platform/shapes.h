#pragma once
// The vector-shape library of the procedural art: every function appends filled triangles to a Mesh.
// Coordinates are in the caller's units; `segments` controls the smoothness of curved outlines.
#include <span>

#include "platform/mesh.h"

namespace platform::shapes {

/// A simple polygon (convex or concave, either winding), triangulated by ear clipping. Fewer than 3 points
/// adds nothing.
void Polygon(Mesh& mesh, std::span<const Vector2> points, Color color);
/// The same polygon with a colour ramp from `from` at `start` to `to` at `end` (projected onto start→end).
void PolygonGradient(Mesh& mesh, std::span<const Vector2> points, Vector2 start, Color from, Vector2 end,
                     Color to);
void Circle(Mesh& mesh, Vector2 center, float radius, Color color, int segments = 24);
/// A heart of half-width about `size` around `center`: two lobes over a downward point.
void Heart(Mesh& mesh, Vector2 center, float size, Color color);
/// Ellipse with radii `rx`, `ry`, rotated by `degrees`.
void Ellipse(Mesh& mesh, Vector2 center, float rx, float ry, float degrees, Color color, int segments = 24);
/// A ring between `innerRadius` and `outerRadius`, from angle `fromDeg` sweeping `sweepDeg` (360 = full).
void Ring(Mesh& mesh, Vector2 center, float innerRadius, float outerRadius, Color color, float fromDeg = 0,
          float sweepDeg = 360, int segments = 32);
/// A stadium from `a` to `b` with `radius` (a limb).
void Capsule(Mesh& mesh, Vector2 a, Vector2 b, float radius, Color color, int segments = 12);
/// A tapered limb: radius `ra` at `a`, `rb` at `b`.
void TaperedCapsule(Mesh& mesh, Vector2 a, Vector2 b, float ra, float rb, Color color, int segments = 12);
/// Axis-aligned rectangle from `min` to `max` with rounded corners of `radius` (0 for sharp).
void RoundedRect(Mesh& mesh, Vector2 min, Vector2 max, float radius, Color color, int segmentsPerCorner = 4);
/// A rectangle with a vertical colour ramp, `bottom` at min.y to `top` at max.y.
void GradientRect(Mesh& mesh, Vector2 min, Vector2 max, Color bottom, Color top);
/// A straight stroke of `width` from `a` to `b`, square ends.
void Line(Mesh& mesh, Vector2 a, Vector2 b, float width, Color color);
/// A polyline stroke of `width` through `points` (joints are mitred up to a limit).
void Polyline(Mesh& mesh, std::span<const Vector2> points, float width, Color color, bool closed = false);
/// A circle-ish sun/splat: `points` spikes alternating between `outer` and `inner` radius.
void Star(Mesh& mesh, Vector2 center, float outer, float inner, int points, Color color, float degrees = 90);

/// Applies a 2D affine transform to the vertices from index `first` on: scale, then rotate by `degrees`,
/// then translate. Lets a shape be authored at the origin and placed afterwards.
void Transform(Mesh& mesh, size_t first, Vector2 translate, float degrees, Vector2 scale = {1, 1});

}  // namespace platform::shapes
