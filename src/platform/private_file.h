#pragma once
// Files of the player's own (saves, the log) are created readable and writable by the user alone.
#include <string>

namespace platform {

/// Creates `path` empty with permissions 0600 (whatever the umask) when it does not exist yet; an existing
/// file is left as it is. False when it could not be created (a missing or unwritable folder).
bool CreatePrivateFile(const std::string& path);

}  // namespace platform
