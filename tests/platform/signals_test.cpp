// Termination signals: the handler only notes the signal, and the places that act on it end the
// program with 128 + the signal's number, whatever wait they are in.
#include "platform/console.h"
#include "platform/input.h"
#include "platform/signals.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

struct Sig {
    const char* name;
    int number;
    int status;
};

void PrintTo(const Sig& s, std::ostream* os) {
    *os << s.name;
}

const Sig kSigs[] = {{"Term", SIGTERM, 143}, {"Int", SIGINT, 130}, {"Hup", SIGHUP, 129}};

class TerminationSignal : public ::testing::TestWithParam<Sig> {
  protected:
    void SetUp() override {
        reset_termination_signals_for_tests();
        install_termination_signals();
    }
    void TearDown() override { reset_termination_signals_for_tests(); }
};

TEST_P(TerminationSignal, IsOnlyNotedByTheHandler) {
    ASSERT_EQ(termination_signal(), 0);
    std::raise(GetParam().number);
    EXPECT_EQ(termination_signal(), GetParam().number);
}

TEST_P(TerminationSignal, EndsTheProgramWith128PlusItsNumber) {
    EXPECT_EXIT(
        {
            std::raise(GetParam().number);
            end_if_terminated();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(GetParam().status), "");
}

TEST_P(TerminationSignal, EndsTheProgramAtAFramesKeySnapshot) {
    EXPECT_EXIT(
        {
            input_key_state();
            std::raise(GetParam().number);
            input_key_state();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(GetParam().status), "");
}

void* raise_later(void* sig) {
    usleep(100 * 1000);
    kill(getpid(), *static_cast<int*>(sig));
    return nullptr;
}

TEST_P(TerminationSignal, EndsTheStartUpsWaitForAKey) {
    // Standard input stays open and silent: only the signal can end the wait. The signal comes
    // from another thread, as it may reach any thread of the game (the audio thread, say).
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0 || dup2(fds[0], STDIN_FILENO) < 0) {
                std::_Exit(2);
            }
            static int sig = GetParam().number;
            pthread_t t;
            pthread_create(&t, nullptr, raise_later, &sig);
            getche();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(GetParam().status), "");
}

TEST_P(TerminationSignal, EndsAWaitEarly) {
    EXPECT_EXIT(
        {
            static int sig = GetParam().number;
            pthread_t t;
            pthread_create(&t, nullptr, raise_later, &sig);
            // Far longer than the test's time-out: only the signal ends this, and the frame's next
            // key snapshot acts on it.
            wait_ms(3600 * 1000);
            end_if_terminated();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(GetParam().status), "");
}

TEST_P(TerminationSignal, EndsAWaitThatBeginsAfterIt) {
    EXPECT_EXIT(
        {
            std::raise(GetParam().number);
            wait_ms(3600 * 1000);
            std::_Exit(termination_signal() == GetParam().number ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_P(TerminationSignal, ASecondOneWhileTheFirstWaitsEndsAtOnce) {
    EXPECT_EXIT(
        {
            std::raise(GetParam().number);
            std::raise(GetParam().number);
            std::_Exit(1);
        },
        ::testing::KilledBySignal(GetParam().number), "");
}

TEST_P(TerminationSignal, StaysIgnoredWhenIgnoredFromTheStart) {
    reset_termination_signals_for_tests();
    std::signal(GetParam().number, SIG_IGN);
    install_termination_signals();
    std::raise(GetParam().number);
    EXPECT_EQ(termination_signal(), 0);
    std::signal(GetParam().number, SIG_DFL);
}

TEST_P(TerminationSignal, TheSameOneWhileTheExitHandlersRunEndsAtOnce) {
    // A stuck exit (a driver that hangs while SDL shuts down) still has its way out.
    EXPECT_EXIT(
        {
            static int sig = GetParam().number;
            std::atexit([] { std::raise(sig); });
            std::raise(sig);
            end_if_terminated();
            std::_Exit(1);
        },
        ::testing::KilledBySignal(GetParam().number), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, ::testing::ValuesIn(kSigs),
                         [](const ::testing::TestParamInfo<Sig>& i) {
                             return std::string(i.param.name);
                         });

// Two different signals close together, as a desktop session's end sends them.
struct Pair {
    const char* name;
    int first, second;
    bool together; // both pending at once, the kernel choosing the order (the lower number first)
    int status;
};

void PrintTo(const Pair& p, std::ostream* os) {
    *os << p.name;
}

const Pair kPairs[] = {
    {"TermThenHup", SIGTERM, SIGHUP, false, 143},
    {"HupThenTerm", SIGHUP, SIGTERM, false, 143},
    {"TermAndHupTogether", SIGTERM, SIGHUP, true, 143},
    {"IntThenHup", SIGINT, SIGHUP, false, 130},
    {"HupThenInt", SIGHUP, SIGINT, false, 129},
    {"IntThenTerm", SIGINT, SIGTERM, false, 130},
    {"TermThenInt", SIGTERM, SIGINT, false, 143},
    {"IntAndTermTogether", SIGINT, SIGTERM, true, 130},
};

class TwoSignals : public ::testing::TestWithParam<Pair> {
  protected:
    void SetUp() override {
        reset_termination_signals_for_tests();
        install_termination_signals();
    }
    void TearDown() override { reset_termination_signals_for_tests(); }
};

void raise_pair(const Pair& p) {
    sigset_t both, old;
    sigemptyset(&both);
    sigaddset(&both, p.first);
    sigaddset(&both, p.second);
    if (p.together) {
        pthread_sigmask(SIG_BLOCK, &both, &old);
    }
    std::raise(p.first);
    std::raise(p.second);
    if (p.together) {
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
}

TEST_P(TwoSignals, WithinTheGraceEndAsTheOneThatCounts) {
    EXPECT_EXIT(
        {
            raise_pair(GetParam());
            end_if_terminated();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(GetParam().status), "");
}

TEST_P(TwoSignals, TheSecondWhileTheExitHandlersRunIsTakenIn) {
    // A session's SIGHUP that comes while the game is already on its way out after SIGTERM.
    EXPECT_EXIT(
        {
            static int second = GetParam().second;
            std::atexit([] { std::raise(second); });
            std::raise(GetParam().first);
            end_if_terminated();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(128 + GetParam().first), "");
}

// At least the grace and a little more: a busy machine only makes it longer.
void sleep_past_the_grace() {
    timespec t{kTerminationGraceMs / 1000, (kTerminationGraceMs % 1000 + 200) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

TEST_P(TwoSignals, AfterTheGraceTheSecondEndsAtOnce) {
    EXPECT_EXIT(
        {
            std::raise(GetParam().first);
            sleep_past_the_grace();
            std::raise(GetParam().second);
            end_if_terminated();
            std::_Exit(1);
        },
        ::testing::KilledBySignal(GetParam().second), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TwoSignals, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& i) {
                             return std::string(i.param.name);
                         });

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

volatile std::sig_atomic_t other_signals = 0;

void* interrupt_later(void* target) {
    usleep(20 * 1000);
    pthread_kill(*static_cast<pthread_t*>(target), SIGUSR1);
    return nullptr;
}

TEST(TerminationSignalNone, LeavesAPauseItsWholeLengthThoughAnotherSignalComes) {
    // The frame delay keeps its length: another signal (no SA_RESTART) interrupting the wait
    // does not cut it short. A slow machine can only make the pause longer than asked.
    reset_termination_signals_for_tests();
    install_termination_signals();
    struct sigaction sa {};
    sa.sa_handler = [](int) { other_signals = other_signals + 1; };
    sigemptyset(&sa.sa_mask);
    struct sigaction old {};
    sigaction(SIGUSR1, &sa, &old);
    other_signals = 0;
    pthread_t self = pthread_self();
    pthread_t t;
    pthread_create(&t, nullptr, interrupt_later, &self);
    const double start = monotonic_seconds();
    wait_ms(120);
    const double waited = monotonic_seconds() - start;
    pthread_join(t, nullptr);
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(other_signals, 1);
    EXPECT_GE(waited, 0.120);
    EXPECT_EQ(termination_signal(), 0);
    reset_termination_signals_for_tests();
}

TEST(TerminationSignalNone, LetsTheProgramGoOn) {
    reset_termination_signals_for_tests();
    install_termination_signals();
    end_if_terminated();
    wait_ms(1);
    end_if_terminated();
    SUCCEED();
    reset_termination_signals_for_tests();
}

} // namespace
