// Termination signals: the handler only notes the signal, and the places that act on it end the
// program with 128 + the signal's number, whatever wait they are in.
#include "platform/console.h"
#include "platform/input.h"
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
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
            // Far longer than the test's time-out: only the signal ends this.
            wait_or_end(3600 * 1000);
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(GetParam().status), "");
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

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, ::testing::ValuesIn(kSigs),
                         [](const ::testing::TestParamInfo<Sig>& i) {
                             return std::string(i.param.name);
                         });

TEST(TerminationSignalNone, LetsTheProgramGoOn) {
    reset_termination_signals_for_tests();
    install_termination_signals();
    end_if_terminated();
    wait_or_end(1);
    SUCCEED();
    reset_termination_signals_for_tests();
}

} // namespace
