#include "platform/console.h"

#include "platform/signals.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

int getche() {
    // Anything printf'd so far must be on the terminal before we wait.
    std::fflush(stdout);
    // The wait ends for a termination signal too: the player who closes the terminal or
    // presses Ctrl-C instead of a key is answered at once.
    for (;;) {
        end_if_terminated();
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {termination_wake_fd(), POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r > 0 && (p[0].revents || !p[1].revents)) {
            break;
        }
        if (r < 0 && errno != EINTR) {
            break;
        }
    }
    end_if_terminated();
    unsigned char c = 0;
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    if (n != 1) {
        return -1;
    }
    std::printf("%c\n", c);
    std::fflush(stdout);
    return c;
}
