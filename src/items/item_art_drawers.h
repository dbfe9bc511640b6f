#pragma once
// The drawing half of ItemArt: the palette, the shape pieces and one drawer per item type. Only ItemArt
// calls these; names are checked before they get here.
#include "items/item_art.h"

namespace item_art_drawers {

/// The picture of `key` into `out` (cleared first), fitted to [-0.5, 0.5]².
void DrawPicture(const ItemArtKey& key, platform::Mesh& out);
/// The framed icon of `key` on the background of `rarity` (an ItemRarity value, or −1 for neutral).
void DrawIcon(const ItemArtKey& key, int rarity, platform::Mesh& out);
/// The fabric and hem colours of a cloak (a transparent hem for cloaks without a band).
void CloakColors(const ItemArtKey& key, platform::Color& fabric, platform::Color& trim);
/// Icon background of an ItemRarity value; a neutral slate for anything else.
platform::Color RarityColor(int rarity);

}  // namespace item_art_drawers
