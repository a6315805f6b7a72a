#include "platform/signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may run on any thread (the audio thread takes a signal as readily as the game's),
// two of them at once: what it keeps is lock-free atomics, safe in a handler.
std::atomic<int> noted{0};
std::atomic<unsigned> seen{0};          // a bit for each signal number noted or taken in
std::atomic<long long> noted_at_ms{-1}; // when the first one came; -1 until it is written
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<long long>::is_always_lock_free,
              "the signal handler's state is lock-free");
// The handler also writes a byte here, so a wait in poll(2) wakes whichever thread it is on.
int wake_pipe[2] = {-1, -1};

long long monotonic_ms() {
    timespec ts{}; // clock_gettime is async-signal-safe
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void die_of(int sig) {
    // The signal is blocked while its handler runs: it strikes, with its default action, the
    // moment the handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void on_termination(int sig) {
    const long long now = monotonic_ms();
    const unsigned bit = 1u << sig;
    const unsigned before = seen.fetch_or(bit);
    int first = 0;
    if (noted.compare_exchange_strong(first, sig)) {
        noted_at_ms.store(now);
        if (wake_pipe[1] >= 0) {
            const int saved = errno;
            const char byte = 1;
            [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);
            errno = saved;
        }
        return;
    }
    // A further signal. The same one again, or any after the grace: the game is stuck somewhere
    // it does not act on signals and must still end.
    const long long at = noted_at_ms.load();
    if ((before & bit) != 0 || (at >= 0 && now - at >= kTerminationGraceMs)) {
        die_of(sig);
        return;
    }
    // A different one within the grace: a session's end. SIGTERM is what ends it.
    if (sig == SIGTERM && first == SIGHUP) {
        noted.compare_exchange_strong(first, SIGTERM);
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
    // One handler at a time on a thread: two signals at once are taken one after the other.
    for (int sig : kSignals) {
        sigaddset(&sa.sa_mask, sig);
    }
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
    return noted.load();
}

void end_if_terminated() {
    const int sig = noted.load();
    if (sig != 0) {
        // The handlers stay: a further signal while the exit handlers run (a session's SIGHUP
        // after its SIGTERM) is taken in as before, and a stuck exit still has its way out.
        std::fflush(stdout);
        std::exit(128 + sig);
    }
}

int termination_wake_fd() {
    return wake_pipe[0];
}

bool sleep_unless_terminated(uint32_t ms) {
    if (noted.load() != 0) {
        return false;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // A negative descriptor is left out by poll(2): without the pipe this is a plain sleep.
    pollfd p{wake_pipe[0], POLLIN, 0};
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_sec -= 1;
            left.tv_nsec += 1000000000L;
        }
        if (left.tv_sec < 0) {
            return true;
        }
        const int r = ::ppoll(&p, 1, &left, nullptr);
        if (noted.load() != 0) {
            return false;
        }
        if (r == 0) {
            return true; // the whole time
        }
        // Interrupted by another signal, or woken by a byte already drained (tests): sleep on
        // for what is left.
        if (r > 0) {
            p.fd = -1;
        }
    }
}

void reset_termination_signals_for_tests() {
    for (int sig : kSignals) {
        std::signal(sig, SIG_DFL);
    }
    noted.store(0);
    seen.store(0);
    noted_at_ms.store(-1);
    char drain[16];
    while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
}
