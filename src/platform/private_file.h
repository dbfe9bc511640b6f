#pragma once
// Files of the player's own (saves, the log) are created readable and writable by the user alone.
#include <string>

namespace platform {

/// Creates `path` empty with permissions 0600 (whatever the umask) when it does not exist yet; an existing
/// file is left as it is. False when it could not be created (a missing or unwritable folder).
bool CreatePrivateFile(const std::string& path);

/// Opens `path` for appending, creating it 0600 when missing, and never through a symbolic link (a link
/// planted there would have the game write wherever it points). A descriptor, or -1 with errno set (ELOOP
/// for a link).
int OpenPrivateAppend(const std::string& path);

}  // namespace platform
