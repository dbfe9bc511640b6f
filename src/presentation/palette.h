#pragma once
// The game's small palette: every screen picks its colours from here so the look stays one.
#include "platform/math.h"

namespace palette {
using platform::Color;
inline constexpr Color INK = Color::Hex(0x1B1F2A);           // text on light, outlines, the mask
inline constexpr Color PAPER = Color::Hex(0xF4EBD9);         // text on dark, light panels
inline constexpr Color PANEL = Color::Hex(0x24324A, 0.92f);  // dark panels
inline constexpr Color ACCENT = Color::Hex(0xF2A93B);        // primary buttons, highlights
inline constexpr Color ACCENT_DARK = Color::Hex(0xB8731C);
inline constexpr Color SECONDARY = Color::Hex(0x4F8A8B);  // secondary buttons
inline constexpr Color DANGER = Color::Hex(0xD8553A);
inline constexpr Color HEALTH = Color::Hex(0xD8443A);
inline constexpr Color STAMINA = Color::Hex(0x4FB7D8);
inline constexpr Color SKY_TOP = Color::Hex(0x3A6EA5);
inline constexpr Color SKY_BOTTOM = Color::Hex(0xF3C98B);
inline constexpr Color HILLS_FAR = Color::Hex(0x5C7F8F);
inline constexpr Color HILLS_NEAR = Color::Hex(0x3E5C4A);
inline constexpr Color GROUND = Color::Hex(0x5B4632);
inline constexpr Color SHADOW = Color(0, 0, 0, 0.25f);
}  // namespace palette
