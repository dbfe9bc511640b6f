/*
 * Asks fontconfig for the best match to a pattern and takes its file only if the family is the one
 * wanted; otherwise the fallback path stands.
 */
#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

namespace platform {

// The file of the font `wish` names, or its fallback path.
std::string FontFile(const FontWish& wish) {
    std::string file = wish.fallback;
    if (!FcInit()) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wish.pattern));
    if (pattern == nullptr) return file;
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(family)) == wish.family)
        file = reinterpret_cast<const char*>(path);
    // The family and path strings belong to the match, so the path is copied into file before
    // this.
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace platform
