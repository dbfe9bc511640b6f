/*
 * Creates an empty file in one atomic step, where O_EXCL leaves an existing file untouched and
 * counts as success.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool CreatePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

}  // namespace platform
