#pragma once
// A stroke through a list of points with a width and colour per point: the shared geometry of trails and
// bolts. Appends without allocating once the mesh has grown to its working size.
#include <span>

#include "platform/mesh.h"

namespace platform {

/// Appends a triangle strip through `points`; `widths` and `colors` have one entry per point (shorter spans
/// repeat their last entry). Fewer than 2 points, or empty spans, add nothing. Sharp joints are mitred up to
/// a limit so that a zig-zag does not spike.
void AppendRibbon(Mesh& mesh, std::span<const Vector2> points, std::span<const float> widths,
                  std::span<const Color> colors);

}  // namespace platform
