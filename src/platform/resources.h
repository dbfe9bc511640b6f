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
    /// QUIVER_ASSETS variable, beside the executable (../share/quiver, then ./assets), the source tree when
    /// the executable runs from its build tree, then the installed data folder. Empty (and logged once)
    /// when none holds them.
    static std::string Locate(const std::string& option);
    /// True when `directory` holds the game's assets: its English language file, the spawn table, the
    /// sound descriptions and the rigs (a folder with a stray language file is not the game's).
    static bool HoldsAssets(const std::string& directory);
    /// What `directory` lacks of the game's assets (one missing piece named), empty when it holds them.
    static std::string MissingAsset(const std::string& directory);
    /// The folder of the running executable, with a trailing slash; empty when it cannot be told.
    static std::string ExecutableFolder();
    /// The install's own service settings: beside the executable's installed assets
    /// (../share/quiver/config/services.json), the build tree's copy (config/services.json beside a program
    /// built here), else the installed data folder's. Empty when there is none. Never the working folder.
    static std::string InstallSettingsFile();
    static const std::string& Root();
    /// The text of `path` + ".txt" (or `path` itself when it has an extension).
    static std::optional<std::string> LoadText(const std::string& path);
    /// The parsed JSON of `path` + ".json"; a parse error names the asset and yields nothing.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    /// Full file-system path of a resource file (no existence check).
    static std::string FilePath(const std::string& path, const char* extension);
};

}  // namespace platform
