#pragma once
// Where a test writes pictures it does not assert on: the caller's QUIVER_SNAPSHOT_DIR, else a folder of
// this process's own under the system's temporary directory (TMPDIR), so that two suites never share files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string PictureDir(const std::string& name) {
    const char* env = std::getenv("QUIVER_SNAPSHOT_DIR");
    const std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                                  : std::filesystem::temp_directory_path() /
                                                        ("quiver-" + name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}
