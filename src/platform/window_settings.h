#pragma once
// The window's place, size and fullscreen state between starts, stored in the preference store under a key
// of its own, apart from the game's documents (whose stored text is never touched for it).
#include "platform/host.h"
#include "platform/prefs.h"

namespace window_settings {

inline constexpr const char* KEY = "windowSettings";

/// The remembered placement; unknown (width 0) when none is stored or its text is damaged (logged as a
/// warning). Sizes outside 64..8192 and places beyond ±100000 read as unknown too.
platform::WindowPlacement Read(const platform::PrefsStore& store);
/// Stores `placement`; false (and logged) when the store refuses.
bool Write(platform::PrefsStore& store, const platform::WindowPlacement& placement);

}  // namespace window_settings
