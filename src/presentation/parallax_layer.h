#pragma once
// One layer of the scenery: it copies a fraction of its target's (the camera's) motion, and while the
// archer runs on between stages its tiles that leave the screen on the left leapfrog ahead, so the
// scenery never ends.
#include <vector>

#include "platform/behaviour.h"
#include "platform/renderer.h"

class ParallaxLayer : public platform::Behaviour {
  public:
    /// The object whose motion the layer follows (the camera); the layer stays still while null.
    platform::Transform* target = nullptr;
    platform::Vector3 targetStartPos, startPos;
    /// The fraction of the target's motion the layer copies; 0 keeps it where it was authored.
    float strength = 0;
    /// The tiles that leapfrog; those tagged "Ground" jump twice their own width.
    std::vector<platform::ShapeRenderer*> renderersToTp;
    std::vector<int> rendererTpCount;
    std::vector<float> rendererInitialPos;
    float initialXPos = 0;
    /// How far an ordinary tile jumps, in world units.
    float tpDistance = 20;
    /// How far the last ground tile jumped: twice its width, measured at the jump.
    float groundTpDistance = 0;

    /// World x of a tile's left and right edges (from its mesh, scale and position).
    static float LeftEdge(const platform::ShapeRenderer& tile);
    static float RightEdge(const platform::ShapeRenderer& tile);
    static float Width(const platform::ShapeRenderer& tile) { return RightEdge(tile) - LeftEdge(tile); }

  protected:
    void Start() override;
    void Update() override;
};
