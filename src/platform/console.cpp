#include "platform/console.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

int getche() {
    // Anything printf'd so far must be on the terminal before we wait.
    std::fflush(stdout);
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
