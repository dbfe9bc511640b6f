#pragma once
// The rating prompt's picture: a card with the question, five star buttons and the rate and close
// buttons, bound to `RateManager`'s operations.
#include "platform/scene.h"
#include "services/rate_manager.h"

/// Builds the popup (hidden) in its own canvas of `scene` and hands its controls to `manager`.
void BuildRatePopup(platform::Scene& scene, RateManager& manager);
