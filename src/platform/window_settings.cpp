/*
 * Keeps the window's placement as a small JSON object under one preference key and checks each
 * value when reading it back. Read fills a separate value and returns it only if both sizes pass,
 * so a bad size gives the default placement.
 */
#include "platform/window_settings.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace window_settings {

platform::WindowPlacement Read(const platform::PrefsStore& store) {
    platform::WindowPlacement p;
    const std::optional<std::string> text = store.GetString(KEY);
    if (!text) return p;
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    const auto whole = [&doc](const char* name, int low, int high, int& out) {
        const auto it = doc.find(name);
        if (it == doc.end() || !it->is_number_integer()) return false;
        // The range is checked in the wider type before narrowing, so 5000000000 is refused, not
        // wrapped.
        const long long v = it->get<long long>();
        if (v < low || v > high) return false;
        out = static_cast<int>(v);
        return true;
    };
    platform::WindowPlacement read;
    if (!doc.is_object() || !whole("width", 64, 8192, read.width) ||
        !whole("height", 64, 8192, read.height)) {
        platform::log::Warning("\"{}\" is damaged; the window opens at its default size", KEY);
        return p;
    }
    // x may already be filled in when y fails, so the coordinates count only if `positioned` is
    // true.
    read.positioned = whole("x", -100000, 100000, read.x) && whole("y", -100000, 100000, read.y);
    if (const auto it = doc.find("fullscreen"); it != doc.end() && it->is_boolean())
        read.fullscreen = it->get<bool>();
    return read;
}

bool Write(platform::PrefsStore& store, const platform::WindowPlacement& placement) {
    nlohmann::json doc = {
        {"width", placement.width}, {"height", placement.height}, {"fullscreen", placement.fullscreen}};
    if (placement.positioned) {
        doc["x"] = placement.x;
        doc["y"] = placement.y;
    }
    if (store.SetString(KEY, doc.dump())) return true;
    // A pending write returns false too, but logs no error.
    if (store.IsPending(KEY)) return false;  // written once another copy of the game lets go
    platform::log::Error("The window's place and size could not be stored");
    return false;
}

}  // namespace window_settings
