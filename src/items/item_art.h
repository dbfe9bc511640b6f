#pragma once
// Procedural item pictures. Every picture name the item naming rule can give (bow_10_c … bow_90_r2,
// cloak_10 … cloak_100, hat_…, armband_…) and the heirloom set names have a picture: drawn from the name
// alone, the same every time, as a Mesh inside the box [-0.5, 0.5]² (y up). Higher tiers are grander
// (better materials, more ornament); a bow's rarity letter shows in its accents. The icon variant puts
// the picture in a frame on a rarity-coloured background.
#include <optional>
#include <string>
#include <string_view>

#include "platform/mesh.h"

/// What a picture name says about the item it shows.
struct ItemArtKey {
    int itemType = 0;       // the ItemType value: 0 bow, 1 cloak, 2 hat, 3 armband
    int tier = 10;          // the number in the name, 10..100; 0 for a heirloom set
    char rarityLetter = 0;  // bows only: 'c', 'r' or 'e'
    int variant = 0;        // bows with 'r' or 'e': 1 or 2
    std::string setName;    // a heirloom set ("eclipse", "maw", "shatter", "spartan", "arcane", "paladin")
    bool operator==(const ItemArtKey&) const = default;
};

class ItemArt {
  public:
    /// Reads `spriteName` as the picture name of an item of type `typeName` ("bow", "cloak", "hat",
    /// "armband"). Names the naming rule cannot produce give nothing and a warning.
    static std::optional<ItemArtKey> Parse(std::string_view typeName, std::string_view spriteName);
    /// Reads an item resource path: "ItemIcons/" + type + "s/" + name (sets `*isIcon`), or
    /// "EquippableItems/Bows/", "EquippableItems/Cloaks/", "ItemGraphics/Hats/", "ItemGraphics/Armbands/"
    /// + name. Anything else gives nothing and a warning.
    static std::optional<ItemArtKey> ParsePath(std::string_view path, bool* isIcon = nullptr);

    /// Draws the picture into `out` (cleared first). False, with `out` empty, for an unknown name.
    static bool DrawPicture(std::string_view typeName, std::string_view spriteName, platform::Mesh& out);
    /// Draws the framed icon into `out` (cleared first). `rarity` is an ItemRarity value for the
    /// background; −1 takes it from the name where the name tells (bow letters, heirloom sets), else a
    /// neutral background.
    static bool DrawIcon(std::string_view typeName, std::string_view spriteName, platform::Mesh& out,
                         int rarity = -1);
    /// Draws the icon or the picture that an item resource path names (see ParsePath).
    static bool DrawResource(std::string_view path, platform::Mesh& out);

    static void DrawPicture(const ItemArtKey& key, platform::Mesh& out);
    static void DrawIcon(const ItemArtKey& key, platform::Mesh& out, int rarity = -1);

    /// Fabric and hem colours of a cloak picture, for the cloth that the worn cloak simulates.
    /// False (colours unchanged) for an unknown name.
    static bool CloakColors(std::string_view spriteName, platform::Color& fabric, platform::Color& trim);
    /// Icon background colour of an ItemRarity value (a neutral slate for anything else).
    static platform::Color RarityColor(int rarity);
};
