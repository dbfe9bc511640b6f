#include <string>

#include "platform/font_files.h"

namespace platform {

// The page ships the fonts in its packed file system under /fonts, by their file names.
std::string FontFile(const FontWish& wish) {
    std::string path = wish.fallback;
    return "/fonts/" + path.substr(path.find_last_of('/') + 1);
}

}  // namespace platform
