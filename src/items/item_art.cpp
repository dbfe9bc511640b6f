/*
 * Turns picture names and resource paths into an ItemArtKey and passes the key to the drawers,
 * which produce the mesh or the colours. A path is first matched to a root, which fixes the item
 * type and whether an icon is wanted; the rest is parsed as a sprite name. The name rules must
 * accept what Item::SetSpriteName and the path methods of Item build, or those items get no
 * picture. Unknown names are logged and reported by an empty result or false.
 */
#include "items/item_art.h"

#include <charconv>

#include "items/item_art_drawers.h"
#include "platform/log.h"

using platform::Color;
using platform::Mesh;

namespace {

// The position becomes key.itemType, and the parser treats index 0 as the bow, so the order
// matters.
constexpr std::string_view TYPE_NAMES[] = {"bow", "cloak", "hat", "armband"};
constexpr std::string_view BOW_SETS[] = {"eclipse", "maw", "shatter"};
constexpr std::string_view GEAR_SETS[] = {"spartan", "arcane", "paladin"};

int TypeIndex(std::string_view typeName) {
    for (int i = 0; i < 4; ++i)
        if (TYPE_NAMES[i] == typeName) return i;
    return -1;
}

// Accepts one to three characters without a leading zero, and only if all of them are consumed:
// "40" passes, "040" and "4x" do not. Three characters cannot overflow an int. A minus sign gets
// through here and is stopped by the caller's range check.
bool ParseNumber(std::string_view text, int& out) {
    if (text.empty() || text.size() > 3 || text[0] == '0') return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Tries the bare set names first, then the prefixed form. "bow_40_e1" gives tier 40, letter e,
// variant 1; "hat_100" gives tier 100; "bow_100_c" is refused because bows end at 90.
std::optional<ItemArtKey> ParseQuiet(std::string_view typeName, std::string_view name) {
    int type = TypeIndex(typeName);
    if (type < 0) return std::nullopt;
    ItemArtKey key;
    key.itemType = type;
    // Both lists need the same length, otherwise this reference does not compile.
    auto& sets = type == 0 ? BOW_SETS : GEAR_SETS;
    for (auto s : sets)
        if (name == s) {
            key.tier = 0;
            key.setName = std::string(s);
            if (type == 0) key.rarityLetter = 'r';
            return key;
        }
    std::string_view prefix = TYPE_NAMES[type];
    // The length test comes first so that reading the character after the prefix stays in bounds
    // and something is left to parse.
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix ||
        name[prefix.size()] != '_')
        return std::nullopt;
    std::string_view rest = name.substr(prefix.size() + 1);
    std::string_view number = rest, suffix;
    if (type == 0) {
        size_t us = rest.find('_');
        if (us == std::string_view::npos) return std::nullopt;
        number = rest.substr(0, us);
        suffix = rest.substr(us + 1);
    }
    int n = 0;
    if (!ParseNumber(number, n) || n % 10 != 0 || n < 10 || n > (type == 0 ? 90 : 100)) return std::nullopt;
    key.tier = n;
    if (type == 0) {
        if (suffix == "c") {
            key.rarityLetter = 'c';
        } else if (suffix.size() == 2 && (suffix[0] == 'e' || suffix[0] == 'r') &&
                   (suffix[1] == '1' || suffix[1] == '2')) {
            key.rarityLetter = suffix[0];
            key.variant = suffix[1] - '0';
        } else {
            return std::nullopt;
        }
    }
    return key;
}

int RarityFromKey(const ItemArtKey& k) {
    // Checked before the letter, because set bows carry an r and would otherwise count as rarity
    // 1.
    if (!k.setName.empty()) return 3;
    switch (k.rarityLetter) {
        case 'c':
            return 0;
        case 'r':
            return 1;
        case 'e':
            return 2;
        default:
            return -1;
    }
}

}  // namespace

std::optional<ItemArtKey> ItemArt::Parse(std::string_view typeName, std::string_view spriteName) {
    auto key = ParseQuiet(typeName, spriteName);
    if (!key) platform::log::Warning("No item picture for '{}' of type '{}'", spriteName, typeName);
    return key;
}

// isIcon may be null. It is written as soon as a root matches, even if the name then fails to
// parse, and stays untouched for an unknown root.
std::optional<ItemArtKey> ItemArt::ParsePath(std::string_view path, bool* isIcon) {
    struct Root {
        std::string_view prefix, type;
        bool icon;
    };
    // Matching is case-sensitive, and the spelling has to agree with Item::GetIconPath and
    // Item::GetVisualPath.
    static constexpr Root ROOTS[] = {
        {"ItemIcons/bows/", "bow", true},        {"ItemIcons/cloaks/", "cloak", true},
        {"ItemIcons/hats/", "hat", true},        {"ItemIcons/armbands/", "armband", true},
        {"EquippableItems/Bows/", "bow", false}, {"EquippableItems/Cloaks/", "cloak", false},
        {"ItemGraphics/Hats/", "hat", false},    {"ItemGraphics/Armbands/", "armband", false},
    };
    for (const auto& r : ROOTS) {
        if (path.substr(0, r.prefix.size()) != r.prefix) continue;
        if (isIcon) *isIcon = r.icon;
        return Parse(r.type, path.substr(r.prefix.size()));
    }
    platform::log::Warning("No item picture at resource path '{}'", path);
    return std::nullopt;
}

void ItemArt::DrawPicture(const ItemArtKey& key, Mesh& out) {
    item_art_drawers::DrawPicture(key, out);
}

void ItemArt::DrawIcon(const ItemArtKey& key, Mesh& out, int rarity) {
    // A negative rarity means derive it from the key; a key without a set name or known letter
    // still passes -1 on.
    item_art_drawers::DrawIcon(key, rarity < 0 ? RarityFromKey(key) : rarity, out);
}

bool ItemArt::DrawPicture(std::string_view typeName, std::string_view spriteName, Mesh& out) {
    // Emptied before parsing, so a failed call leaves an empty mesh and not the previous picture.
    out.Clear();
    auto key = Parse(typeName, spriteName);
    if (!key) return false;
    DrawPicture(*key, out);
    return true;
}

bool ItemArt::DrawIcon(std::string_view typeName, std::string_view spriteName, Mesh& out, int rarity) {
    out.Clear();
    auto key = Parse(typeName, spriteName);
    if (!key) return false;
    DrawIcon(*key, out, rarity);
    return true;
}

bool ItemArt::DrawResource(std::string_view path, Mesh& out) {
    out.Clear();
    bool icon = false;
    auto key = ParsePath(path, &icon);
    if (!key) return false;
    if (icon)
        DrawIcon(*key, out);
    else
        DrawPicture(*key, out);
    return true;
}

bool ItemArt::CloakColors(std::string_view spriteName, Color& fabric, Color& trim) {
    auto key = Parse("cloak", spriteName);
    // On failure both colours keep the values the caller gave them.
    if (!key) return false;
    item_art_drawers::CloakColors(*key, fabric, trim);
    return true;
}

Color ItemArt::RarityColor(int rarity) {
    return item_art_drawers::RarityColor(rarity);
}
