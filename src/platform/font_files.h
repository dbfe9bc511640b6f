#pragma once
// Where a font's file is found: asked of the system by name first (so any distribution's layout works),
// with a known path as the fallback.
#include <string>

namespace platform {

struct FontWish {
    const char* pattern;   // a fontconfig pattern
    const char* family;    // the family a match must have (fontconfig always answers something)
    const char* fallback;  // a file path
};

/// The file of the font `wish` names, or its fallback path.
std::string FontFile(const FontWish& wish);

}  // namespace platform
