#pragma once
// Strict readers of the command-line values: each refuses what the game cannot honour (a run that would
// never end, a size with trailing text, a screenshot that can never be taken or written) with a message
// for the user, instead of carrying on with a silent default.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace command_line {

/// Longest run the game accepts, in seconds (about eleven days): longer values are typing mistakes.
inline constexpr double MAX_SECONDS = 1e6;

/// A finite number of seconds in [0, MAX_SECONDS]; false with `error` set otherwise (empty, "inf", "nan",
/// negative, trailing text).
bool ParseSeconds(std::string_view text, double& out, std::string& error);
/// `WxH` with both sides whole numbers in [64, 8192] and nothing after; false with `error` otherwise.
bool ParseSize(std::string_view text, int& width, int& height, std::string& error);
/// A seed: a whole number in the 32-bit range; false with `error` explaining what a seed is.
bool ParseSeed(std::string_view text, int& out, std::string& error);
/// An input script path that names a readable regular file; false with `error` otherwise.
bool CheckInputFile(const std::string& path, std::string& error);
/// A screenshot that can be taken and written: its time inside the run (when `seconds` >= 0) and its
/// file writable, in an existing folder or in one missing folder whose parent exists (the only folder a
/// screenshot may create). False with `error` otherwise.
bool CheckScreenshot(const platform::Screenshot& shot, double seconds, std::string& error);
/// A finite number in [0, 1] for `option` (the archer's skill); false with `error` otherwise ("nan",
/// "inf", out of range, trailing text).
bool ParseFraction(std::string_view option, std::string_view text, float& out, std::string& error);
/// A study seed: a whole number from 0 to 2^64-1, no sign, nothing after (a wrapped -1 or an overflowing
/// number would silently play another study); false with `error` otherwise.
bool ParseStudySeed(std::string_view text, uint64_t& out, std::string& error);
/// A file `option` may write: not a folder, in an existing writable folder, itself writable if present.
bool CheckWritableFile(std::string_view option, const std::string& path, std::string& error);
/// A data directory: not empty, a folder or a path that can be made under an existing folder; never a file
/// or a device.
bool CheckDataDirectory(const std::string& path, std::string& error);
/// A folder `option` writes into: not empty, a folder or a path that can be made under an existing folder.
bool CheckOutputFolder(std::string_view option, const std::string& path, std::string& error);

}  // namespace command_line
