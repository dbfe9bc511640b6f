#pragma once
// The relic icons, drawn in code: a tinted badge with a glyph that tells the relic's effect at a glance.
#include <string_view>

#include "platform/mesh.h"
#include "progression/relic.h"

/// Draws the icon of `relic` into `mesh`, in the unit box [0, 1]².
void DrawRelicIcon(platform::Mesh& mesh, Relic relic);
