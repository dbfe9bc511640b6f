/*
 * Vets an address, remembers it, and only then passes it to SDL. The system opener starts off, so
 * until SetSystemOpenerEnabled(true) is called Open just records.
 */
#include "platform/url_opener.h"

#include <SDL.h>

#include "platform/log.h"

namespace platform::url_opener {
namespace {
bool systemEnabled = false;
std::string& Last() {
    static std::string last;
    return last;
}
}  // namespace

bool IsAcceptable(const std::string& url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return url.find("://") + 3 < url.size();
}

bool Open(const std::string& url) {
    if (!IsAcceptable(url)) {
        log::Error("Refused to open an address that is not a plain http or https address");
        return false;
    }
    // Stored before the system call, so LastOpened also reports an address that SDL failed to
    // open.
    Last() = url;
    if (!systemEnabled) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::Error("The system could not open the address: {}", SDL_GetError());
        return false;
    }
    return true;
}

void SetSystemOpenerEnabled(bool enabled) {
    systemEnabled = enabled;
}

const std::string& LastOpened() {
    return Last();
}

void Reset() {
    Last().clear();
}

}  // namespace platform::url_opener
