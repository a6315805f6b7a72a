#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t noted = 0;
// The handler also writes a byte here, so a wait in poll(2) wakes whichever thread the kernel
// delivered the signal to (the audio thread takes it as readily as the game's).
int wake_pipe[2] = {-1, -1};

void on_termination(int sig) {
    if (noted != 0) {
        // A second signal while the first is still waiting to be acted on: the game is stuck
        // somewhere no frame comes round (a driver that hangs, say), and must still end. What the
        // recorder has written so far plays to its last whole frame.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    noted = sig;
    if (wake_pipe[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);
        errno = saved;
    }
}

} // namespace

void install_termination_signals() {
    if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe[0] = wake_pipe[1] = -1; // the waits then sleep their whole time
    }
    struct sigaction sa {};
    sa.sa_handler = on_termination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) {
        // A signal ignored from the start stays ignored: whoever started the game asked for
        // that (nohup ignores SIGHUP, a shell's background job SIGINT).
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(sig, &sa, nullptr);
    }
}

int termination_signal() {
    return noted;
}

void end_if_terminated() {
    const int sig = noted;
    if (sig != 0) {
        // Whatever happens from here on, a further signal of the kind ends the program at once.
        for (int s : kSignals) {
            struct sigaction old {};
            if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == on_termination) {
                std::signal(s, SIG_DFL);
            }
        }
        std::fflush(stdout);
        std::exit(128 + sig);
    }
}

int termination_wake_fd() {
    return wake_pipe[0];
}

void wait_or_end(unsigned ms) {
    end_if_terminated();
    pollfd p{wake_pipe[0], POLLIN, 0};
    // A negative descriptor is left out by poll(2): without the pipe this is a plain sleep.
    while (::poll(&p, 1, static_cast<int>(ms)) < 0 && errno == EINTR && noted == 0) {
    }
    end_if_terminated();
}

void reset_termination_signals_for_tests() {
    noted = 0;
    char drain[16];
    while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    for (int sig : kSignals) {
        std::signal(sig, SIG_DFL);
    }
}
