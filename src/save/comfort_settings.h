#pragma once
// The player's comfort switches, kept apart from the settings document under a key of their own: screen
// shakes, and hit flashes (off: a hit shows a gentle tint instead of a bright flash).
#include "platform/prefs.h"

class ComfortSettings {
  public:
    static constexpr const char* KEY = "comfortSettings";
    static inline bool screenShake = true;
    static inline bool hitFlash = true;

    /// Reads both switches from `store`; a missing or unreadable text (logged) leaves both on.
    static void Load(const platform::PrefsStore& store);
    /// Writes both switches; false (and logged) when the store refuses.
    static bool Save(platform::PrefsStore& store);
    /// The strength a shake should have: `strength`, or 0 with shakes off.
    static float ShakeStrength(float strength) { return screenShake ? strength : 0.0f; }
};
