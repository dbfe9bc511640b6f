/*
 * Finds the folder that holds the game's assets and reads text and JSON files out of it by short
 * resource paths. The folder sits in one process-wide slot: a root that was set wins, otherwise
 * the first use triggers a search whose result stays. A load checks the path, builds the file
 * name, then opens and reads; a rejected path, a file that does not open or broken JSON is logged
 * and gives nullopt.
 */
#include "platform/resources.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace platform {
namespace {
// Set by SetRoot, else found once on first use; locating twice would report a bad QUIVER_ASSETS twice.
std::optional<std::string>& RootSlot() {
    // An unset optional means that no search has run yet, which an empty string could not tell
    // apart from a search that found nothing.
    static std::optional<std::string> root;
    return root;
}
std::string& RootRef() {
    auto& root = RootSlot();
    // The empty result of a failed search is stored too, so the search and its error message are
    // not repeated on later loads.
    if (!root) root = Resources::Locate("");
    return *root;
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the folders on disk rather than their spelling, so a trailing slash or a symbolic
    // link makes no difference; a path that does not exist sets `ec` and counts as different.
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}
// Resource paths are authored names, never outside input, but a ".." must still not leave the folder.
bool IsSafe(const std::string& path) {
    return path.find("..") == std::string::npos && !path.starts_with('/');
}
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::string Resources::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    // SDL hands over ownership of the string, so it is copied before being freed.
    std::string folder = base;
    SDL_free(base);
    return folder;
}

std::string Resources::MissingAsset(const std::string& directory) {
    // Without this an empty name would turn the checks below into paths from the file system's
    // root, such as "/SpawnData.json".
    if (directory.empty()) return "a folder";
    for (const char* file : {"Languages/english.txt", "SpawnData.json", "Sounds/Effects.json"})
        if (!IsFile(directory + "/" + file)) return file;
    std::error_code ec;
    if (!std::filesystem::is_directory(directory + "/Rigs", ec)) return "Rigs/";
    return {};
}

bool Resources::HoldsAssets(const std::string& directory) {
    return MissingAsset(directory).empty();
}

std::string Resources::Locate(const std::string& option) {
    if (!option.empty()) {
        if (HoldsAssets(option)) return option;
        log::Error("--assets {} holds no game assets (no {}); looking elsewhere", option,
                   MissingAsset(option));
    }
    if (const char* env = std::getenv("QUIVER_ASSETS"); env != nullptr && *env != '\0') {
        if (HoldsAssets(env)) return env;
        log::Error("QUIVER_ASSETS={} holds no game assets (no {}); looking elsewhere", env,
                   MissingAsset(env));
    }
    const std::string exe = ExecutableFolder();
    if (!exe.empty()) {
        // The executable's folder ends in a separator, so the names are appended directly.
        // weakly_canonical then folds the "..": /opt/game/bin/../share/quiver becomes
        // /opt/game/share/quiver.
        for (const char* relative : {"../share/quiver", "assets"}) {
            if (HoldsAssets(exe + relative))
                return std::filesystem::weakly_canonical(exe + relative).string();
        }
    }
    // A program built in the tree plays the tree's assets, not an older installed copy.
    if (SameFolder(exe, QUIVER_BUILD_DIR) && HoldsAssets(QUIVER_SOURCE_DIR "/assets"))
        return QUIVER_SOURCE_DIR "/assets";
    if (HoldsAssets(QUIVER_INSTALL_DATADIR)) return QUIVER_INSTALL_DATADIR;
    log::Error("The game's assets were not found: give --assets DIR or set QUIVER_ASSETS");
    return {};
}

std::string Resources::InstallSettingsFile() {
    const std::string exe = ExecutableFolder();
    if (!exe.empty()) {
        for (const char* relative : {"../share/quiver/config/services.json", "config/services.json"})
            if (IsFile(exe + relative)) return std::filesystem::weakly_canonical(exe + relative).string();
    }
    const std::string installed = QUIVER_INSTALL_DATADIR "/config/services.json";
    return IsFile(installed) ? installed : std::string();
}

void Resources::SetRoot(const std::string& directory) {
    RootSlot() = directory;
}
const std::string& Resources::Root() {
    return RootRef();
}

std::string Resources::FilePath(const std::string& path, const char* extension) {
    std::string file = RootRef() + "/" + path;
    // Only a name without an extension gains one: "Languages/english" with ".txt" becomes
    // "Languages/english.txt", while "Languages/english.md" stays as it is.
    if (std::filesystem::path(path).extension().empty()) file += extension;
    return file;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    if (!IsSafe(path)) {
        log::Warning("Resource path rejected: {}", path);
        return std::nullopt;
    }
    std::ifstream in(FilePath(path, ".txt"), std::ios::binary);
    if (!in) {
        log::Warning("Resource not found: {}", path);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    if (!IsSafe(path)) {
        log::Warning("Resource path rejected: {}", path);
        return std::nullopt;
    }
    std::ifstream in(FilePath(path, ".json"), std::ios::binary);
    if (!in) {
        log::Warning("Resource not found: {}", path);
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad input comes back as a discarded value, tested
    // next.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        log::Error("Resource {} is not valid JSON", path);
        return std::nullopt;
    }
    return j;
}

}  // namespace platform
