#pragma once
// A relic's authored data: its title and description keys and its icon, loaded from "RelicData/<NAME>".
#include <nlohmann/json.hpp>
#include <string>

#include "platform/mesh.h"
#include "progression/relic.h"

struct RelicData {
    Relic relic = Relic::EXPLOSION;
    std::string titleKey;
    /// The description; the key with "2" appended is shown when the relic is already held once.
    std::string descriptionKey;
    /// The icon, drawn in the unit box [0, 1]².
    platform::Mesh relicSprite;

    /// The relic's data (cached after the first load). A missing or malformed asset logs an error and
    /// yields the catalogue's default keys with a plain icon, never null.
    static const RelicData& Load(Relic relic);
    /// The data of `relic` from its parsed asset (null when missing); `path` names the asset in errors.
    /// Never fails: what is missing or malformed takes the catalogue's defaults, as Load promises.
    static RelicData FromJson(Relic relic, const nlohmann::json* json, const std::string& path);
};
