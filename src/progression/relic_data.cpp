/*
 * Turns a relic value into its title key, description key and icon mesh. Load maps the value to a
 * cache slot, reads the JSON asset on the first request and passes it to FromJson, which fills
 * each gap from the catalogue. Slots are never cleared, so the returned references stay valid.
 */
#include "progression/relic_data.h"

#include <array>
#include <memory>

#include "platform/log.h"
#include "platform/resources.h"
#include "progression/relic_catalogue.h"

namespace {
// The extra slot at index Relic::count holds the one fallback entry that out-of-range values
// share.
std::array<std::unique_ptr<RelicData>, static_cast<size_t>(Relic::count) + 1> cache;

// A value of the wrong type counts as absent; the empty result makes FromJson take the catalogue's
// key.
std::string Field(const nlohmann::json& j, const char* key, const std::string& path) {
    if (j.is_object() && j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
    platform::log::Error("Relic data \"{}\" has no text field \"{}\"", path, key);
    return {};
}
}  // namespace

RelicData RelicData::FromJson(Relic relic, const nlohmann::json* json, const std::string& path) {
    RelicData data;
    const bool known = static_cast<size_t>(relic) < static_cast<size_t>(Relic::count);
    data.relic = known ? relic : Relic::count;
    const std::string name(known ? RelicName(relic) : "");
    if (json) {
        data.titleKey = Field(*json, "titleKey", path);
        data.descriptionKey = Field(*json, "descriptionKey", path);
        std::string icon = Field(*json, "relicSprite", path);
        // An unknown name leaves the mesh without vertices, which triggers the fallback icon at
        // the end.
        if (auto r = RelicFromName(icon))
            DrawRelicIcon(data.relicSprite, *r);
        else
            platform::log::Error("Relic data \"{}\" names no known icon \"{}\"", path, icon);
    } else if (!name.empty()) {
        platform::log::Error("Relic data \"{}\" is missing or unreadable", path);
    }
    // A broken asset still shows something readable: the catalogue's own keys and a plain badge.
    if (data.titleKey.empty()) data.titleKey = RelicTitleKey(data.relic);
    if (data.descriptionKey.empty()) data.descriptionKey = RelicDescriptionKey(data.relic);
    if (data.relicSprite.vertices.empty()) DrawRelicIcon(data.relicSprite, data.relic);
    return data;
}

const RelicData& RelicData::Load(Relic relic) {
    auto i = static_cast<size_t>(relic);
    // A negative value becomes huge as size_t, so this one comparison catches it too.
    if (i >= static_cast<size_t>(Relic::count)) {
        platform::log::Error("No relic data for relic value {}", static_cast<int>(relic));
        i = static_cast<size_t>(Relic::count);
    }
    if (cache[i]) return *cache[i];
    const Relic known = i < static_cast<size_t>(Relic::count) ? relic : Relic::count;
    std::string name(RelicName(known));
    std::string path = "RelicData/" + name;
    // With no name there is no asset to ask for.
    std::optional<nlohmann::json> json = name.empty() ? std::nullopt : platform::Resources::LoadJson(path);
    cache[i] = std::make_unique<RelicData>(FromJson(known, json ? &*json : nullptr, path));
    return *cache[i];
}
