#pragma once
// Resources by path: "Languages/english" is assets/Languages/english.txt; data assets are .json files under
// the same path. A missing resource yields nothing and a warning, never a crash.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

class Resources {
  public:
    /// Sets the folder that holds the assets (default: Locate("")).
    static void SetRoot(const std::string& directory);
    /// The first folder that holds the game's assets, looked for in this order: `option` (--assets), the
    /// QUIVER_ASSETS variable, beside the executable (../share/quiver, then ./assets), the installed data
    /// folder, and the source tree only when the executable runs from its build tree. Empty (and logged)
    /// when none holds them.
    static std::string Locate(const std::string& option);
    /// True when `directory` holds the game's assets (its English language file).
    static bool HoldsAssets(const std::string& directory);
    static const std::string& Root();
    /// The text of `path` + ".txt" (or `path` itself when it has an extension).
    static std::optional<std::string> LoadText(const std::string& path);
    /// The parsed JSON of `path` + ".json"; a parse error names the asset and yields nothing.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    /// Full file-system path of a resource file (no existence check).
    static std::string FilePath(const std::string& path, const char* extension);
};

}  // namespace platform
