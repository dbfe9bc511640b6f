#pragma once
// The four chapter sceneries of the stage: meadow, autumn canyon, snowfield and dusk, each a set of
// parallax layers animated by its BackgroundManager. The stage loop shows one per chapter, cyclically.
#include <vector>

#include "platform/scene.h"

namespace platform {
class Transform;
}

/// Number of distinct scenery sets; chapters past it cycle through them again.
inline constexpr int BACKGROUND_SET_COUNT = 4;

/// Builds every set under its own root object of `scene`, following `camera`; all start active.
std::vector<platform::GameObject*> BuildBackgroundSets(platform::Scene& scene, platform::Transform* camera);
