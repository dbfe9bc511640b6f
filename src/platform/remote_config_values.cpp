/*
 * Reads one key as a whole number, a fraction or a flag, whatever JSON type it was stored with.
 * GetLong converts through GetDouble first, so text and booleans follow the same rules in both.
 */
#include "platform/remote_config_values.h"

#include <cmath>
#include <cstdlib>

namespace platform {

const nlohmann::json* RemoteConfigValues::Find(const std::string& key) const {
    // A key present in the active document hides its default, even when its value is null.
    if (auto it = active.find(key); it != active.end()) return &*it;
    if (auto it = defaults.find(key); it != defaults.end()) return &*it;
    return nullptr;
}

int64_t RemoteConfigValues::GetLong(const std::string& key) const {
    const double d = GetDouble(key);
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    const nlohmann::json* v = Find(key);
    // A double is exact only up to 2^53, so 9007199254740993 would otherwise come back as
    // 9007199254740992.
    if (v && v->is_number_integer()) return v->get<int64_t>();
    return static_cast<int64_t>(d);
}

double RemoteConfigValues::GetDouble(const std::string& key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        return end && *end == '\0' && !s.empty() ? d : 0;
    }
    return 0;
}

bool RemoteConfigValues::GetBool(const std::string& key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        // Matched exactly: the text "2" is false, although the number 2 is true.
        return s == "true" || s == "1";
    }
    return false;
}

}  // namespace platform
