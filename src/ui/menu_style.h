#pragma once
// The menu screens' shared look: the rarity colours by rarity, the small pictures the menus draw (currency
// icons, the dismantle-all mark, chapter scenes) and button face and label helpers. Colours come from the
// palette (core/palette.h).
#include <string>

#include "items/item_enums.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/ui.h"
#include "presentation/ui_factory.h"

namespace menu_style {
using platform::Color;
/// The palette's colours of `rarity` (common's for a value out of range).
Color RarityPanelColor(ItemRarity rarity);
Color RarityGlowColor(ItemRarity rarity);
Color RarityTextColor(ItemRarity rarity);

enum class Currency { Gold, Gems, Shards };
/// A currency's icon in the unit box.
void CurrencyIcon(Currency currency, platform::Mesh& out);
/// The dismantle-all mark (a hammer over shards) in the unit box; `out` is cleared first.
void DismantleAllIcon(platform::Mesh& out);
/// The picture of chapter `n` (cycling through the four scenes) in the unit box.
void ChapterPicture(int n, platform::Mesh& out);
/// The number of distinct chapter pictures.
inline constexpr int CHAPTER_PICTURE_COUNT = 4;

/// The menus' attention pulses (the stats arrow's nudge, a blinking button) share one beat of real time:
/// within the first PULSE_ACTIVE seconds of every PULSE_PERIOD the pulse rises from 0 to 1 and falls back,
/// and the rest of the period it holds 0, so that a still screen is not redrawn between beats.
inline constexpr float PULSE_PERIOD = 5.0f, PULSE_ACTIVE = 1.0f;
/// The pulse now, 0 to 1.
float AttentionPulse();

/// Sets the colour of a factory button's face.
void SetButtonFace(platform::Button* button, Color color);
/// Sets the text of a factory button's label.
void SetButtonText(platform::Button* button, const std::string& text);
/// A label that shrinks to fit its rect (every translation fits).
platform::Text* FitLabel(platform::Transform* parent, const std::string& name, const std::string& key,
                         const ui::Layout& layout, float fontSize, Color color, bool upper = false);
}  // namespace menu_style
