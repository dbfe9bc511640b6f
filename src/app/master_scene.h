#pragma once
#include "platform/scene.h"

/// Builds "MasterScene": the persistent managers and the transition mask.
void BuildMasterScene(platform::Scene& scene);
