#pragma once
// Resources by path: "Languages/english" is assets/Languages/english.txt; data assets are .json files under
// the same path. A missing resource yields nothing and a warning, never a crash.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

class Resources {
  public:
    /// Sets the folder that holds the assets (default: the source tree's assets/, or ./assets if present).
    static void SetRoot(const std::string& directory);
    static const std::string& Root();
    /// The text of `path` + ".txt" (or `path` itself when it has an extension).
    static std::optional<std::string> LoadText(const std::string& path);
    /// The parsed JSON of `path` + ".json"; a parse error names the asset and yields nothing.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    /// Full file-system path of a resource file (no existence check).
    static std::string FilePath(const std::string& path, const char* extension);
};

}  // namespace platform
