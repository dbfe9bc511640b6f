// A browser page has no processes: the balance studies' worker processes cannot start there (fork fails
// and the study reports it), and the call that ties a worker's life to its parent's only has to exist.
#include <cerrno>

extern "C" int prctl(int, ...) {
    errno = ENOSYS;
    return -1;
}
