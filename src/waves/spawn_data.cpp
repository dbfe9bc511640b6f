/*
 * Turns the JSON spawn table into checked rows, each saying which enemy appears, at what
 * difficulty and from which point of the game. Load goes through the list, converts each field
 * with the helpers below and keeps only rows that pass every check, including a trial call of
 * FirstSpawnPoint. A bad row is logged and skipped, and a missing table gives an empty result, so
 * one mistake does not lose the remaining rows.
 */
#include "waves/spawn_data.h"

#include <charconv>

#include "enemies/enemy_kinds.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "save/player_data.h"

namespace {
// Accepts a number only if it fills the whole text: "12" passes, while "", "12a" and " 12" fail.
// `out` may already have been written when this returns false.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Kinds by their names in the kinds' table, so the table reads as words rather than numbers.
std::optional<EnemyType> TypeFromJson(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v >= 0 && v < static_cast<int>(EnemyType::count)) return static_cast<EnemyType>(v);
    } else if (j.is_string()) {
        return EnemyTypeFromName(j.get<std::string>());
    }
    return std::nullopt;
}

// A missing key, or a value that is not a boolean such as 1 or "true", counts as false.
bool Flag(const nlohmann::json& o, const char* key) {
    return o.contains(key) && o[key].is_boolean() && o[key].get<bool>();
}

std::optional<EnemyDifficultyType> DifficultyFromJson(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v >= 0 && v <= 2) return static_cast<EnemyDifficultyType>(v);
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "NORMAL") return EnemyDifficultyType::NORMAL;
        if (s == "ELITE") return EnemyDifficultyType::ELITE;
        if (s == "BOSS") return EnemyDifficultyType::BOSS;
    }
    return std::nullopt;
}
}  // namespace

// Turns "C.S" into 100 x C + S, so "3.12" gives 312. The text is split by hand because it is not a
// decimal: "1.1" is stage 1 (101) and "1.10" is stage 10 (110). Returns -1 for text it cannot use.
int EnemySpawnData::FirstSpawnPoint() const {
    size_t dot = firstSpawnString.find('.');
    int c = 0, s = 0;
    if (dot == std::string::npos || !ParseInt(std::string_view(firstSpawnString).substr(0, dot), c) ||
        !ParseInt(std::string_view(firstSpawnString).substr(dot + 1), s)) {
        platform::log::Error("Spawn row has a bad first spawn \"{}\"", firstSpawnString);
        return -1;
    }
    // A chapter the game can reach and a stage of a chapter: the point must fit 100 x C + S.
    if (c < 0 || c > PlayerData::MAX_CHAPTER || s < 0 || s > 20) {
        platform::log::Error("Spawn row has a first spawn \"{}\" outside the chapters and stages",
                             firstSpawnString);
        return -1;
    }
    return 100 * c + s;
}

SpawnData SpawnData::Load(const std::string& path) {
    SpawnData data;
    std::optional<nlohmann::json> json = platform::Resources::LoadJson(path);
    if (!json || !json->is_object() || !json->contains("enemySpawnData") ||
        !(*json)["enemySpawnData"].is_array()) {
        platform::log::Error("Spawn table \"{}\" is missing or has no enemySpawnData list", path);
        return data;
    }
    int index = 0;
    for (const nlohmann::json& row : (*json)["enemySpawnData"]) {
        EnemySpawnData r;
        auto fail = [&](const char* what) {
            platform::log::Error("Spawn table \"{}\" row {}: {}; row skipped", path, index, what);
        };
        if (!row.is_object()) {
            fail("not an object");
        } else if (auto t = TypeFromJson(row.value("type", nlohmann::json())); !t) {
            fail("unknown type");
        } else if (auto d = DifficultyFromJson(row.value("difficultyType", nlohmann::json())); !d) {
            fail("unknown difficultyType");
        } else if (!row.contains("firstSpawnString") || !row["firstSpawnString"].is_string()) {
            fail("no firstSpawnString");
        } else {
            r.type = *t;
            r.difficultyType = *d;
            r.firstSpawnString = row["firstSpawnString"].get<std::string>();
            // The template takes the row's own type unless it names a valid one; an unknown
            // template type falls back without an error.
            r.template_.type = *t;
            if (row.contains("template") && row["template"].is_object()) {
                const nlohmann::json& tp = row["template"];
                if (auto tt = TypeFromJson(tp.value("type", nlohmann::json()))) r.template_.type = *tt;
                r.template_.isFlying = Flag(tp, "isFlying");
                r.template_.isUnavoidable = Flag(tp, "isUnavoidable");
            }
            // FirstSpawnPoint logs what is wrong with the text, and `fail` then adds the table and
            // row to find it by.
            if (r.FirstSpawnPoint() < 0)
                fail("bad firstSpawnString");
            else
                data.enemySpawnData.push_back(r);
        }
        // Counted for skipped rows too, so the logged number is the row's place in the file,
        // starting from 0.
        ++index;
    }
    return data;
}
