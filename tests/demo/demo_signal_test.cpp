// The real game, recording, ended by a termination signal in the menu, on the options screen and
// in flight: it ends within two seconds with 128 + the signal's number, and what it recorded
// plays back to its end with status 0.
#include "demo/format.h"
#include "demo_script.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using test_support::run_game_binary;
using test_support::RunResult;
using test_support::TempDir;

using test_support::have_game_data;
using test_support::link_game_data;

namespace {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The game as a child of its own, left running: the test decides when it ends.
pid_t start_game(const std::string& cwd, const std::vector<std::string>& env) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        int null = ::open("/dev/null", O_RDWR);
        int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        // As a terminal or a session manager would start it: the signals at their defaults,
        // none blocked, whatever the test runner has.
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            std::signal(sig, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const std::string& kv : env) {
            putenv(const_cast<char*>(kv.c_str()));
        }
        alarm(120); // a game that never ends still ends the test
        execl(KORVESSA_BINARY, KORVESSA_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The frames of the recording on disk so far: the recorder writes each one whole as it closes,
// so this is how far the game has got.
uint32_t frames_on_disk(const std::string& path) {
    Demo demo;
    std::string error;
    return load_demo(path.c_str(), &demo, &error) ? demo.frame_count : 0;
}

struct Case {
    const char* name;
    const char* drive; // a script that takes the game where it is signalled, or "" for none
    uint32_t frames;   // frames recorded before the signal is sent
    int sig;
    int status;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Into the flight at the first frame, then firing for as long as the test needs.
const char* const kToFlight = "frames 1 keys=RETURN\nframes 100000 keys=SPACE\n";
// Down twice to Options, Enter: the options screen, then nothing pressed.
const char* const kToOptions = "frames 1 keys=DOWN\nframes 12\nframes 1 keys=DOWN\nframes 12\n"
                               "frames 1 keys=RETURN\nframes 100000\n";

const Case kCases[] = {
    // The menu as a player leaves it: nothing pressed, the machine's own clock and keys.
    {"MenuTerm", "", 20, SIGTERM, 143},
    {"MenuInt", "", 20, SIGINT, 130},
    {"FlightTerm", kToFlight, 40, SIGTERM, 143},
    {"FlightInt", kToFlight, 40, SIGINT, 130},
    {"OptionsScreenHup", kToOptions, 50, SIGHUP, 129},
};

class SignalledRecording : public ::testing::TestWithParam<Case> {};

TEST_P(SignalledRecording, EndsWithinTwoSecondsAndPlaysBack) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    const Case& c = GetParam();
    TempDir dir(false);
    link_game_data(dir);
    std::vector<std::string> env = {"KORVESSA_RECORD=run.kvd"};
    if (*c.drive) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(compile_demo_script(c.drive, &bytes, &error)) << error;
        dir.write("drive.kvd", std::string(bytes.begin(), bytes.end()));
        env.push_back("KORVESSA_PLAYDEMO=drive.kvd");
    }
    const pid_t pid = start_game(dir.path(), env);
    ASSERT_GT(pid, 0);

    // Wait, generously (a loaded machine starts slowly), until the game is where it should be:
    // its recording holds the frames that take it there.
    const std::string recording = dir.path() + "/run.kvd";
    int status = 0;
    bool ended_early = false;
    const double give_up = now() + 90;
    while (frames_on_disk(recording) < c.frames && now() < give_up) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended_early = true;
            break;
        }
        usleep(20 * 1000);
    }
    if (ended_early) {
        FAIL() << "the game ended before the signal: " << dir.read("err.txt");
    }
    if (frames_on_disk(recording) < c.frames) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the game did not get to frame " << c.frames << " in 90 s";
    }

    // The signal; from here on two seconds.
    const double sent = now();
    ASSERT_EQ(kill(pid, c.sig), 0);
    bool ended = false;
    while (now() - sent < 2.0) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        usleep(5 * 1000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << c.name << ": still running 2 s after the signal";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(dir.read("err.txt"), "");

    // The recording is complete and plays back to its end.
    Demo recorded;
    std::string error;
    ASSERT_TRUE(load_demo(recording.c_str(), &recorded, &error)) << error;
    EXPECT_TRUE(recorded.complete);
    EXPECT_GE(recorded.frame_count, c.frames);
    RunResult play = run_game_binary(dir.path(), {}, "", 120, {"KORVESSA_PLAYDEMO=run.kvd"});
    EXPECT_EQ(play.exit_status, 0) << play.err;
    EXPECT_EQ(play.err, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRecording, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
