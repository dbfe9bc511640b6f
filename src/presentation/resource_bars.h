#pragma once
// The player's health and stamina bars, with a preview of the stamina that will be left after the shot
// being drawn.
#include "platform/behaviour.h"
#include "platform/ui.h"

class ResourceBars : public platform::Behaviour {
  public:
    static constexpr float BAR_WIDTH = 760, BAR_HEIGHT = 12;
    /// Left edge of the bars, canvas units: their icons stand before them, their numbers after them.
    static constexpr float LEFT = 96;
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
    /// The numbers after the bars, "now/most".
    platform::Text* hpText = nullptr;
    platform::Text* energyText = nullptr;

  protected:
    void Start() override;
    void Update() override;

  private:
    static void Resize(platform::RectTransform* rect, platform::Vector2 size);
    static void ShowNumber(platform::Text* text, long long& shown, double value, double max);
    long long shownHp = -1, shownEnergy = -1;
};

/// The two bars at the top left of `canvas`.
ResourceBars* BuildResourceBars(platform::Transform* canvas);
