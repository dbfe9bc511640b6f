#pragma once
// Keeps the stage's scenery under the camera while the archer runs on between stages: the object follows
// the camera's horizontal position, keeping its own height.
#include "platform/behaviour.h"

class SceneryFollow : public platform::Behaviour {
  public:
    /// The transform to follow (editor-set); nothing moves while it is null.
    platform::Transform* target = nullptr;

  protected:
    void LateUpdate() override;
};
