#pragma once
// The equipped bow's picture with the two anchor points of the string ends.
#include "core/palette.h"
#include "platform/behaviour.h"
#include "platform/renderer.h"

class BowVisual : public platform::Behaviour {
  public:
    static constexpr int IDLE_ORDER = 4, DRAWING_ORDER = 1000;
    platform::Transform* upperString = nullptr;
    platform::Transform* lowerString = nullptr;
    platform::ShapeRenderer* sr = nullptr;
    platform::Color stringColor = palette::BOW_STRING;

    /// The picture at order 4 / 1000 in the drawing layer "Player".
    void SetSortingOrderToIdle();
    void SetSortingOrderToDrawing();
};

/// The bow picture of `spriteName` ("EquippableItems/Bows/" + name) under `parent`, with its string
/// anchors at the tips of the limbs. An unknown name draws a plain bow and logs a warning.
BowVisual* CreateBowVisual(platform::Transform* parent, const std::string& spriteName);
