#pragma once
// The platform's URL opener: hands a web address to the system browser or store app (SDL_OpenURL, no
// shell in between). Only http and https addresses without spaces or control characters are accepted.
// Headless sessions record the address instead of opening it.
#include <string>

namespace platform::url_opener {

/// Opens `url`; false (and an error) for an address that is refused or that the system cannot open.
bool Open(const std::string& url);
/// True: Open hands addresses to the system (a windowed session); false: it only records them.
void SetSystemOpenerEnabled(bool enabled);
/// The last address accepted by Open (empty if none); tests read it.
const std::string& LastOpened();
/// Forgets the last address.
void Reset();
/// The address is one Open accepts.
bool IsAcceptable(const std::string& url);

}  // namespace platform::url_opener
