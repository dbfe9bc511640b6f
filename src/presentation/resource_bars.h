#pragma once
// The player's health and stamina bars, with a preview of the stamina that will be left after the shot
// being drawn.
#include "platform/behaviour.h"
#include "platform/ui.h"

class ResourceBars : public platform::Behaviour {
  public:
    static constexpr float BAR_WIDTH = 900, BAR_HEIGHT = 12;
    /// Top of the health bar, in canvas units from the top: below the advertisement banner at the top left.
    static constexpr float TOP = -140;
    /// Where the stage interface below the bars (the relic grid) may start.
    static constexpr float BOTTOM = TOP - 110;
    double currentHp = 0, maxHp = 0;
    double currentEnergy = 0, maxEnergy = 100;
    platform::RectTransform* hpRect = nullptr;
    /// The stamina fill.
    platform::RectTransform* energyRect2 = nullptr;
    /// The stamina preview fill: what will remain after the shot being drawn.
    platform::RectTransform* energyRect = nullptr;

  protected:
    void Start() override;
    void Update() override;

  private:
    static void Resize(platform::RectTransform* rect, platform::Vector2 size);
};

/// The two bars at the top left of `canvas`.
ResourceBars* BuildResourceBars(platform::Transform* canvas);
