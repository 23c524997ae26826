#pragma once

// A program started with standard input, output or error closed hands those numbers to the
// first files it opens: the X connection taken as descriptor 2 gets every warning written to
// standard error mixed into the protocol, and the server stops answering.

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace StandardStreams {

// Opens /dev/null on each of descriptors 0 to 2 that is closed. Call first in main(), before
// anything opens a file.
inline void openClosedOnNull()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // The lowest free number is this one, unless /dev/null failed to open below it.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

} // namespace StandardStreams
