/*
 * Checks command line values before the program acts on them. Each function returns true when the
 * value can be used; otherwise it returns false and sets `error` to a sentence that names the
 * option and, in most cases, quotes what was given. The parsers demand that the whole text is one
 * number or size, and the path checks only look at the file system, creating nothing. File system
 * queries take an error_code, so a failed lookup counts as a refusal instead of throwing.
 */
#include "app/command_line_checks.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace command_line {
namespace {

// from_chars skips no spaces, takes no plus sign and reports overflow, so " 7", "+7" and a number
// too big for T all fail. The end pointer catches trailing text: "12x" fails although 12 has been
// stored by then, so `out` counts only when this returns true.
template <typename T>
bool Whole(std::string_view text, T& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

// Exponents are accepted, so "1e3" is 1000 seconds. `out` is written only on success.
bool ParseSeconds(std::string_view text, double& out, std::string& error) {
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". A NaN would slip through the range test below, since
    // both of its comparisons are false.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) {
        error = "--seconds must be a number of seconds, like 12 or 2.5 (got " + Quoted(text) + ")";
        return false;
    }
    if (value < 0 || value > MAX_SECONDS) {
        // The limit is written out in this message, so it must change together with MAX_SECONDS.
        error = "--seconds must lie between 0 and 1000000 (got " + Quoted(text) + ")";
        return false;
    }
    out = value;
    return true;
}

bool ParseSize(std::string_view text, int& width, int& height, std::string& error) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    // The split is at the first x, so "1280x720x2" leaves "720x2" for the height and fails. A
    // missing side is empty text, which Whole refuses.
    if (x == std::string_view::npos || !Whole(text.substr(0, x), w) || !Whole(text.substr(x + 1), h) ||
        w < 64 || h < 64 || w > 8192 || h > 8192) {
        error = "--size must look like 1280x720, each side 64 to 8192 pixels (got " + Quoted(text) + ")";
        return false;
    }
    width = w;
    height = h;
    return true;
}

// Negative seeds are valid here; 2147483648 is one past the largest int and is refused.
bool ParseSeed(std::string_view text, int& out, std::string& error) {
    if (!Whole(text, out)) {
        error = "--seed must be a whole number from " + std::to_string(std::numeric_limits<int>::min()) +
                " to " + std::to_string(std::numeric_limits<int>::max()) +
                ": it starts the random generator, so the same seed plays the same run (got " + Quoted(text) +
                ")";
        return false;
    }
    return true;
}

bool CheckInputFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // Being readable is not enough: a folder or a pipe is refused as well. A missing file gets the
    // "cannot be read" wording.
    if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0) {
        error = "--input must name a readable file (" + Quoted(path) +
                (std::filesystem::is_directory(path, ec) ? " is a folder)" : " cannot be read)");
        return false;
    }
    return true;
}

bool CheckScreenshot(const platform::Screenshot& shot, double seconds, std::string& error) {
    namespace fs = std::filesystem;
    // A negative `seconds` means that there is no end to compare with. A shot at exactly the end
    // is allowed, while one at 12 s in a run of 10 s is not.
    if (seconds >= 0 && shot.time > seconds) {
        error = "--screenshot at " + std::to_string(shot.time) + " s comes after the run ends at " +
                std::to_string(seconds) + " s";
        return false;
    }
    std::error_code ec;
    const fs::path file(shot.path);
    if (fs::is_directory(file, ec)) {
        error = "--screenshot " + Quoted(shot.path) + " is a folder, not a file";
        return false;
    }
    fs::path folder = file.parent_path();
    // A bare file name has an empty parent, which stands for the current folder.
    if (folder.empty()) folder = ".";
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        error = "--screenshot " + Quoted(shot.path) + " cannot be written (" + Quoted(folder.string()) +
                " is not a folder)";
        return false;
    }
    // The file's own folder may be missing (it is made then); anything deeper is refused.
    const fs::path existing = fs::is_directory(folder, ec)   ? folder
                              : folder.parent_path().empty() ? "."
                                                             : folder.parent_path();
    // Making a file or folder needs both write and search permission on the folder that holds it.
    // With "shots/a.png" and no shots folder, the current folder is tested; with "a/b/c.png" and
    // no a, the folder tested is a itself, and the path is refused.
    if (!fs::is_directory(existing, ec) || ::access(existing.c_str(), W_OK | X_OK) != 0 ||
        (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)) {
        error = "--screenshot " + Quoted(shot.path) + " cannot be written (" + Quoted(existing.string()) +
                (fs::is_directory(existing, ec) ? " is not writable)" : " does not exist)");
        return false;
    }
    return true;
}

// Serves several options, hence the name passed in for the message. Both ends, 0 and 1, are valid.
bool ParseFraction(std::string_view option, std::string_view text, float& out, std::string& error) {
    float value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1) {
        error = std::string(option) + " must be a number from 0 to 1 (got " + Quoted(text) + ")";
        return false;
    }
    out = value;
    return true;
}

// Unlike ParseSeed this covers the full unsigned 64-bit range and refuses any sign, so -1 cannot
// turn into a huge seed.
bool ParseStudySeed(std::string_view text, uint64_t& out, std::string& error) {
    if (text.starts_with('+') || text.starts_with('-') || !Whole(text, out)) {
        error = "--seed must be a whole number from 0 to " +
                std::to_string(std::numeric_limits<uint64_t>::max()) + " (got " + Quoted(text) + ")";
        return false;
    }
    return true;
}

bool CheckWritableFile(std::string_view option, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string name = std::string(option) + " " + Quoted(path);
    if (path.empty()) {
        error = std::string(option) + " needs a file name";
        return false;
    }
    if (fs::is_directory(path, ec)) {
        error = name + " is a folder, not a file";
        return false;
    }
    // Devices, pipes and sockets stop here, even when they could be written to.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        error = name + " is not a regular file";
        return false;
    }
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    // The folder must already exist; unlike CheckScreenshot, this check does not allow for one
    // that is made later.
    if (!fs::is_directory(folder, ec)) {
        error = name + " cannot be written (" + Quoted(folder.string()) + " is not a folder)";
        return false;
    }
    // The folder must be writable even when the file already exists, and an existing file must be
    // writable too.
    if (::access(folder.c_str(), W_OK | X_OK) != 0 ||
        (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)) {
        error = name + " cannot be written";
        return false;
    }
    return true;
}

bool CheckOutputFolder(std::string_view option, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string name(option);
    if (path.empty()) {
        error = name + " needs a folder (got an empty name)";
        return false;
    }
    if (fs::exists(path, ec)) {
        if (fs::is_directory(path, ec)) return true;
        error = name + " " + Quoted(path) + " is not a folder";
        return false;
    }
    // A missing folder is made, with any missing parents, under the nearest one that exists.
    fs::path above = fs::absolute(path, ec).parent_path();
    // For out/a/b run from /work with no out folder, this climbs from /work/out/a over /work/out
    // to /work. The root is its own parent, and the last test ends the loop there.
    while (!above.empty() && !fs::exists(above, ec) && above != above.parent_path())
        above = above.parent_path();
    // The nearest existing entry may be a plain file, as in notes.txt/out, and no folder can be
    // made under that.
    if (!fs::is_directory(above, ec)) {
        error =
            name + " " + Quoted(path) + " cannot be made (" + Quoted(above.string()) + " is not a folder)";
        return false;
    }
    return true;
}

// An empty path is refused, so this is for a directory that was named, not for the default that
// AppOptions marks with an empty dataDir.
bool CheckDataDirectory(const std::string& path, std::string& error) {
    return CheckOutputFolder("--data-dir", path, error);
}

}  // namespace command_line
