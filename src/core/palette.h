#pragma once
// The game's small palette: every screen and body picks its named colours from here so the look stays one.
// A shade used by one drawing only (a piece of one rig, one icon, one scenery) stays with that drawing.
#include <array>

#include "platform/math.h"

namespace palette {
using platform::Color;

// ---- the interface ----------------------------------------------------------------------------------------

inline constexpr Color INK = Color::Hex(0x1B1F2A);           // text on light, outlines, the mask, dark faces
inline constexpr Color PAPER = Color::Hex(0xF4EBD9);         // text on dark, light panels, an unchanged stat
inline constexpr Color MUTED_TEXT = Color::Hex(0xB9C2D3);    // secondary text on dark panels
inline constexpr Color PANEL = Color::Hex(0x24324A, 0.92f);  // dark panels
inline constexpr Color SOLID_PANEL = Color::Hex(0x24324A);   // windows that hide what is behind them
inline constexpr Color EMPTY_SLOT = Color::Hex(0x1A2436, 0.9f);
/// The veil behind popups (each at its own alpha) and the results' empty experience bar.
inline constexpr Color DIM = Color::Hex(0x10131B);
inline constexpr Color ACCENT = Color::Hex(0xF2A93B);  // primary buttons, highlights
inline constexpr Color ACCENT_DARK = Color::Hex(0xB8731C);
inline constexpr Color SECONDARY = Color::Hex(0x4F8A8B);  // secondary buttons
inline constexpr Color DANGER = Color::Hex(0xD8553A);
inline constexpr Color DISABLED = Color::Hex(0x5A6270);          // a button that cannot act, a switch off
inline constexpr Color PAUSE_SWITCH_OFF = Color::Hex(0x5A6172);  // the pause popup's, a shade from DISABLED
inline constexpr Color BUTTON_BLINK = Color::Hex(0xFFE08A);      // a button that asks to be pressed
/// Warm light: the meadow's sun, and the glow behind the dressed archer or a relic picked out in the grid.
inline constexpr Color WARM_LIGHT = Color::Hex(0xFFE3A3);

/// A value that improves (a better stat, a talent after its next point), a switch that is on.
inline constexpr Color BETTER = Color::Hex(0x7BD66B);
inline constexpr Color WORSE = Color::Hex(0xE0614A);           // a value that drops
inline constexpr Color RESULTS_BETTER = Color::Hex(0x7BD36A);  // the results' comparison, a shade from BETTER

inline constexpr Color GOLD = Color::Hex(0xF2C14E);
inline constexpr Color GEM = Color::Hex(0x5FD3F3);
inline constexpr Color SHARD = Color::Hex(0xB58CF2);

/// The main menu's two entries: their label at rest, and while their face blinks lit.
inline constexpr Color ITEMS_ENTRY = Color::Hex(0x7EC50C);
inline constexpr Color ITEMS_ENTRY_LIT = Color::Hex(0x2E5A00);
inline constexpr Color TALENTS_ENTRY = Color::Hex(0x00B8E0);
inline constexpr Color TALENTS_ENTRY_LIT = Color::Hex(0x004A66);

/// Item rarities, indexed by ItemRarity: the card's panel, the glow around it and its name's text.
inline constexpr std::array<Color, 5> RARITY_PANEL{Color::Hex(0x55606E), Color::Hex(0x1F5C99),
                                                   Color::Hex(0x6A2C8E), Color::Hex(0xA0521C),
                                                   Color::Hex(0xB08A1E)};
inline constexpr std::array<Color, 5> RARITY_GLOW{Color::Hex(0xB8C0CC, 0.5f), Color::Hex(0x3EA0FF, 0.6f),
                                                  Color::Hex(0xC35CFF, 0.6f), Color::Hex(0xFF8A3D, 0.65f),
                                                  Color::Hex(0xFFD84A, 0.7f)};
inline constexpr std::array<Color, 5> RARITY_TEXT{Color::Hex(0xD8DCE2), Color::Hex(0x4FA8FF),
                                                  Color::Hex(0xCB6CFF), Color::Hex(0xFF9A4D),
                                                  Color::Hex(0xFFD84A)};

// ---- the stage's bars and numbers -------------------------------------------------------------------------

inline constexpr Color HEALTH = Color::Hex(0xD8443A);
inline constexpr Color STAMINA = Color::Hex(0x4FB7D8);
inline constexpr Color STAMINA_PALE = Color::Hex(0xBFE9F5);  // the stamina a drawn shot would spend
inline constexpr Color BAR_FRAME = Color(0.08f, 0.09f, 0.12f, 0.75f);
inline constexpr Color BOSS_HEALTH = Color::Hex(0x8E3BD9);
inline constexpr Color BOSS_SHIELD = Color::Hex(0x8FE6FF);

/// Damage numbers by hit type (see FloatingDamageText::Initialize), and the outline they all share.
inline constexpr Color DAMAGE_NORMAL = Color::Hex(0xFFFFFF);
inline constexpr Color DAMAGE_CRIT = Color::Hex(0xFFB347);
inline constexpr Color DAMAGE_HEADSHOT = Color::Hex(0xFFE14D);
inline constexpr Color DAMAGE_CRIT_HEADSHOT = Color::Hex(0xFF6A3D);
inline constexpr Color DAMAGE_INSTANT_KILL = Color::Hex(0xC77DFF);
inline constexpr Color STAMINA_WARNING = Color::Hex(0x7FD4FF);
inline constexpr Color DAMAGE_OUTLINE = Color(0.05f, 0.05f, 0.08f, 1);

/// The aiming dots by the shots the stamina still pays for: plenty, three, two, the last one.
inline constexpr Color AIM_STEADY = Color::White();
inline constexpr Color AIM_THREE_SHOTS_LEFT = Color(1, 0.92f, 0.016f, 1);
inline constexpr Color AIM_TWO_SHOTS_LEFT = Color(1, 94.0f / 255.0f, 0, 1);
inline constexpr Color AIM_LAST_SHOT = Color::Red();

// ---- bodies -----------------------------------------------------------------------------------------------

inline constexpr Color SILHOUETTE = Color::Black();            // an enemy's body tint
inline constexpr Color HIT_FLASH = Color::Red();               // a hit's flash, fading back to the body tint
inline constexpr Color FROST = Color(0, 1, 1, 1);              // a slowed enemy's tint and blood
inline constexpr Color BURN = Color(1, 75.0f / 255.0f, 0, 1);  // a burning enemy's hit flash and corpse
inline constexpr Color BLOOD = Color::Hex(0xB0101A);
inline constexpr Color CHARACTER_SHADOW = Color(0, 0, 0, 0.4f);  // on the ground, fainter as a body rises
inline constexpr Color BOW_STRING = Color::Hex(0xD9CFB4);        // the player's

// ---- scenery ----------------------------------------------------------------------------------------------

inline constexpr Color SKY_TOP = Color::Hex(0x3A6EA5);
inline constexpr Color SKY_BOTTOM = Color::Hex(0xF3C98B);
inline constexpr Color HILLS_FAR = Color::Hex(0x5C7F8F);
inline constexpr Color HILLS_NEAR = Color::Hex(0x3E5C4A);
inline constexpr Color GROUND = Color::Hex(0x5B4632);
inline constexpr Color SHADOW = Color(0, 0, 0, 0.25f);  // under raised panels
}  // namespace palette
