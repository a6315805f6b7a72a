/*
 * Reads a descriptor to its end into a vector, refusing anything over a limit. A regular file is
 * judged by its size first and its buffer reserved once; anything else is waited on with poll,
 * together with the termination wake descriptor, before each read.
 */
#include "platform/whole_file.h"

#include "platform/signals.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

WholeFile read_whole_file(int fd, size_t limit, std::vector<unsigned char>* bytes) {
    bytes->clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return WholeFile::kFailed;
    }
    const bool regular = S_ISREG(st.st_mode);
    if (regular && st.st_size > 0) {
        if (static_cast<unsigned long long>(st.st_size) > limit) {
            return WholeFile::kTooLarge; // no need to read up to the limit first
        }
        bytes->reserve(static_cast<size_t>(st.st_size));
    }
    unsigned char chunk[16384];
    for (;;) {
        if (!regular) {
            // A pipe may have no writer yet, or one that is slow: wait for it, or for a
            // termination signal.
            pollfd p[2] = {{fd, POLLIN, 0}, {termination_wake_fd(), POLLIN, 0}};
            const int r = ::poll(p, 2, -1);
            end_if_terminated();
            if (r < 0 && errno != EINTR) {
                return WholeFile::kFailed;
            }
            // An interrupted poll, or a wake from the signal pipe alone, leaves no event on the
            // file and goes round again.
            if (r <= 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) {
                continue;
            }
        }
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) {
            return WholeFile::kRead;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return WholeFile::kFailed;
        }
        // Checked before appending, so a file of exactly `limit` bytes is read, and one byte more
        // clears the buffer.
        if (bytes->size() + static_cast<size_t>(got) > limit) {
            bytes->clear();
            return WholeFile::kTooLarge;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
}
