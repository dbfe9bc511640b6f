#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace platform {
namespace {
std::string& RootRef() {
    static std::string root = [] {
        if (std::filesystem::is_directory("assets")) return std::string("assets");
        return std::string(QUIVER_SOURCE_DIR) + "/assets";
    }();
    return root;
}
// Resource paths are authored names, never outside input, but a ".." must still not leave the folder.
bool IsSafe(const std::string& path) {
    return path.find("..") == std::string::npos && !path.starts_with('/');
}
}  // namespace

void Resources::SetRoot(const std::string& directory) {
    RootRef() = directory;
}
const std::string& Resources::Root() {
    return RootRef();
}

std::string Resources::FilePath(const std::string& path, const char* extension) {
    std::string file = RootRef() + "/" + path;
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
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        log::Error("Resource {} is not valid JSON", path);
        return std::nullopt;
    }
    return j;
}

}  // namespace platform
