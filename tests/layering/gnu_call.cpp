// Calls dup3, which the C library declares only for GNU's own interfaces (_GNU_SOURCE), not for
// POSIX.1-2008.
#include <fcntl.h>
#include <unistd.h>

int probe_gnu_call(int fd) {
  return dup3(fd, fd + 1, O_CLOEXEC);
}
