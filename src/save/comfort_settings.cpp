/*
 * Keeps the two comfort switches as one small JSON object and reads each back independently of the
 * other.
 */
#include "save/comfort_settings.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

void ComfortSettings::Load(const platform::PrefsStore& store) {
    // Reset first, so an absent or non-boolean member means on, not the value from an earlier
    // load.
    screenShake = hitFlash = true;
    const std::optional<std::string> text = store.GetString(KEY);
    if (!text) return;
    // With exceptions turned off, invalid text yields a discarded value, which the object check
    // rejects.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        platform::log::Error("\"{}\" is not a JSON object; both comfort switches stay on", KEY);
        return;
    }
    if (auto it = doc.find("screenShake"); it != doc.end() && it->is_boolean()) screenShake = it->get<bool>();
    if (auto it = doc.find("hitFlash"); it != doc.end() && it->is_boolean()) hitFlash = it->get<bool>();
}

bool ComfortSettings::Save(platform::PrefsStore& store) {
    // Fixed keys and plain booleans need no escaping.
    const std::string text = std::string("{\"screenShake\":") + (screenShake ? "true" : "false") +
                             ",\"hitFlash\":" + (hitFlash ? "true" : "false") + "}";
    if (store.SetString(KEY, text)) return true;
    if (store.IsPending(KEY)) return false;  // written once another copy of the game lets go
    platform::log::Error("The comfort switches could not be stored");
    return false;
}
