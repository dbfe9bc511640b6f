#pragma once
// The menu screens' shared look: rarity colours, comparison colours, blink colours, the small pictures the
// menus draw (currency icons, the dismantle-all mark, chapter scenes) and button face helpers.
#include <string>

#include "items/item_enums.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/ui.h"
#include "presentation/ui_factory.h"

namespace menu_style {
using platform::Color;
inline constexpr Color SOLID_PANEL = Color::Hex(0x24324A);
inline constexpr Color EMPTY_SLOT = Color::Hex(0x1A2436, 0.9f);
inline constexpr Color STAT_SAME = Color::Hex(0xF4EBD9);
inline constexpr Color STAT_BETTER = Color::Hex(0x7BD66B);
inline constexpr Color STAT_WORSE = Color::Hex(0xE0614A);
inline constexpr Color DISABLED = Color::Hex(0x5A6270);
inline constexpr Color BUTTON_BLINK = Color::Hex(0xFFE08A);
inline constexpr Color CRAFT_BUTTON = Color::Hex(0x4F8A8B);
inline constexpr Color GOLD = Color::Hex(0xF2C14E);
inline constexpr Color GEM = Color::Hex(0x5FD3F3);
inline constexpr Color SHARD = Color::Hex(0xB58CF2);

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

/// Sets the colour of a factory button's face.
void SetButtonFace(platform::Button* button, Color color);
/// Sets the text of a factory button's label.
void SetButtonText(platform::Button* button, const std::string& text);
/// A label that shrinks to fit its rect (every translation fits).
platform::Text* FitLabel(platform::Transform* parent, const std::string& name, const std::string& key,
                         const ui::Layout& layout, float fontSize, Color color, bool upper = false);
}  // namespace menu_style
