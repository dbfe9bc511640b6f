#pragma once
// Headless look at a mesh: rasterised with SDL's software renderer and written as a PNG. For tests and
// tools that check art before the game's renderer draws it.
#include <string>

#include "platform/mesh.h"

namespace platform {

/// Draws `mesh` with the world rectangle viewMin..viewMax (y up) filling a width × height image over
/// `background`, and saves it to `path`. False (with an error logged) when the image cannot be made or
/// written, or the view is empty.
bool SaveMeshPng(const Mesh& mesh, Vector2 viewMin, Vector2 viewMax, int width, int height, Color background,
                 const std::string& path);

}  // namespace platform
