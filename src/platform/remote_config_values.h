#pragma once
// The values the remote configuration answers with: the active document's, else the registered
// defaults. Pure data, so the readers can be tried on any document without a service or a network.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

struct RemoteConfigValues {
    /// The values of the active document (a JSON object).
    nlohmann::json active = nlohmann::json::object();
    /// The values read for keys the active document lacks (a JSON object).
    nlohmann::json defaults = nlohmann::json::object();

    /// The active value, else the registered default, else 0 / 0.0 / false. Integers are read whole (a
    /// fraction is cut), booleans as 1 or 0; text that is not a number reads as 0.
    int64_t GetLong(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    bool GetBool(const std::string& key) const;

  private:
    const nlohmann::json* Find(const std::string& key) const;
};

}  // namespace platform
