// The real game, recording, ended by a termination signal in the menu, on the options screen and
// in flight, alone or together with a second one as a desktop session's end sends them: it ends
// with 128 + the signal's number, and what it recorded plays back to its end with status 0. And
// the game ended by a signal while it waits: for a demo that is a pipe without a writer, in a
// frame delay of days, and after a start-up that met a settings file of 10 GB.
//
// How long the game takes to end is not what is judged (a loaded machine may take long): a
// generous bound catches a game that does not end at all, and the status and the files say
// whether it ended as it should.
#include "demo/format.h"
#include "demo_script.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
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

// A game that has not ended this long after its signal hangs.
constexpr double kHang = 30.0;

// Waits for the game to end, at most kHang seconds after the signal; kills it if it does not.
// True when it ended by itself; `seconds` says how long it took.
bool wait_for_end(pid_t pid, int* status, double* seconds) {
    const double sent = now();
    while (now() - sent < kHang) {
        if (waitpid(pid, status, WNOHANG) == pid) {
            *seconds = now() - sent;
            return true;
        }
        usleep(5 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    *seconds = now() - sent;
    return false;
}

// Sends `sig`, and `second` in the same instant when it is not 0: the game is stopped while both
// are sent, so that both are pending when it goes on, as when a session manager sends them to a
// game that is not running on a core just then.
void send_signals(pid_t pid, int sig, int second) {
    if (second == 0) {
        kill(pid, sig);
        return;
    }
    int status = 0;
    kill(pid, SIGSTOP);
    waitpid(pid, &status, WUNTRACED);
    kill(pid, sig);
    kill(pid, second);
    kill(pid, SIGCONT);
}

struct Case {
    const char* name;
    const char* drive; // a script that takes the game where it is signalled, or "" for none
    uint32_t frames;   // frames recorded before the signal is sent
    int sig;
    int status;
    int second = 0; // a second signal sent together with the first, or 0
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
    // A desktop session's end: SIGTERM and SIGHUP together, which the kernel hands over in the
    // order of their numbers, SIGHUP first.
    {"MenuTermAndHup", "", 20, SIGTERM, 143, SIGHUP},
    {"FlightTermAndHup", kToFlight, 40, SIGTERM, 143, SIGHUP},
    {"OptionsScreenTermAndHup", kToOptions, 50, SIGTERM, 143, SIGHUP},
};

class SignalledRecording : public ::testing::TestWithParam<Case> {};

TEST_P(SignalledRecording, EndsWithItsStatusAndPlaysBack) {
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

    send_signals(pid, c.sig, c.second);
    double took = 0;
    if (!wait_for_end(pid, &status, &took)) {
        FAIL() << c.name << ": still running " << kHang << " s after the signal";
    }
    RecordProperty("seconds_to_end", std::to_string(took));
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

// -------------------------------------------------------------------------------------------
// Waits that hear the signal.

// Whether the process has `path` open (one of its descriptors names it).
bool has_open(pid_t pid, const std::string& path) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(fds.c_str());
    if (!d) {
        return false;
    }
    bool found = false;
    while (dirent* e = readdir(d)) {
        char target[4096];
        const std::string link = fds + "/" + e->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            found = found || path == target;
        }
    }
    closedir(d);
    return found;
}

TEST(SignalledWait, ADemoThatIsAPipeWithNoWriterEndsWithTheSignalsStatus) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    const std::string pipe = dir.path() + "/drive.kvd";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const pid_t pid = start_game(dir.path(), {"KORVESSA_PLAYDEMO=drive.kvd"});
    ASSERT_GT(pid, 0);
    // The game has opened the pipe: it is waiting for a writer that never comes.
    int status = 0;
    const double give_up = now() + 90;
    while (!has_open(pid, pipe) && now() < give_up) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            FAIL() << "the game ended before the signal: " << dir.read("err.txt");
        }
        usleep(10 * 1000);
    }
    ASSERT_TRUE(has_open(pid, pipe)) << "the game did not open the pipe in 90 s";

    send_signals(pid, SIGTERM, 0);
    double took = 0;
    ASSERT_TRUE(wait_for_end(pid, &status, &took)) << "still waiting for the pipe's writer";
    RecordProperty("seconds_to_end", std::to_string(took));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_EQ(dir.read("err.txt"), "");
}

TEST(SignalledWait, AFrameDelayOfDaysEndsWithTheSignalsStatusAndTheRecordingPlays) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    // The delay is capped at about 24.8 days: the first flight frame waits that long.
    ASSERT_EQ(unlink((dir.path() + "/Options.ini").c_str()), 0);
    dir.write("Options.ini", "Frame delay: 99999999999\nBushwhacker reload frames: 30\n"
                             "Hydra reload frames: 40\nSonica reload frames: 120\n");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(compile_demo_script(kToFlight, &bytes, &error)) << error;
    dir.write("drive.kvd", std::string(bytes.begin(), bytes.end()));
    const pid_t pid =
        start_game(dir.path(), {"KORVESSA_RECORD=run.kvd", "KORVESSA_PLAYDEMO=drive.kvd"});
    ASSERT_GT(pid, 0);

    // The recording grows to the first flight frame's key snapshot, which comes just before
    // that frame's pause, and no further: the menu's frame that starts the flight, then that one.
    const std::string recording = dir.path() + "/run.kvd";
    constexpr uint32_t kToThePause = 2;
    int status = 0;
    const double give_up = now() + 90;
    while (frames_on_disk(recording) < kToThePause && now() < give_up) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            FAIL() << "the game ended before the signal: " << dir.read("err.txt");
        }
        usleep(20 * 1000);
    }
    if (frames_on_disk(recording) < kToThePause) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the game did not get to the flight in 90 s";
    }

    send_signals(pid, SIGTERM, 0);
    double took = 0;
    ASSERT_TRUE(wait_for_end(pid, &status, &took)) << "still in the frame delay";
    RecordProperty("seconds_to_end", std::to_string(took));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_EQ(dir.read("err.txt"), "");

    // The recording is complete and plays back (as a timedemo: without the delay).
    Demo recorded;
    ASSERT_TRUE(load_demo(recording.c_str(), &recorded, &error)) << error;
    EXPECT_TRUE(recorded.complete);
    EXPECT_EQ(recorded.frame_count, kToThePause) << "the pause ended without the signal";
    RunResult play = run_game_binary(dir.path(), {}, "", 120, {"KORVESSA_TIMEDEMO=run.kvd"});
    EXPECT_EQ(play.exit_status, 0) << play.err;
    EXPECT_EQ(play.err, "");
}

struct HugeFile {
    const char* name;
    const char* line; // the one line on standard error
};

void PrintTo(const HugeFile& h, std::ostream* os) {
    *os << h.name;
}

const HugeFile kHugeFiles[] = {
    {"Options.ini", "korvessa: Options.ini: larger than 4096 bytes; the frame delay and the reload "
                    "times stay 0\n"},
    {"Framework.ini", "korvessa: Framework.ini: larger than 4096 bytes; the HUD's positions stay "
                      "at the top left corner\n"},
    {"speed.ini", "korvessa: speed.ini: larger than 4096 bytes; the ship's steps stay 0: the "
                  "plain arrow keys do not move it\n"},
    {"Hud Collision.ini", "korvessa: Hud Collision.ini: larger than 16384 bytes; the cockpit "
                          "frame holds the ship back nowhere\n"},
    {"Gamepad.ini", "korvessa: Gamepad.ini: larger than 16384 bytes; the pad keeps its default "
                    "mapping\n"},
};

class HugeSettingsFile : public ::testing::TestWithParam<HugeFile> {};

TEST_P(HugeSettingsFile, IsLeftUnreadWithOneLineAndTheSignalEndsTheGame) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    const std::string path = dir.path() + "/" + GetParam().name;
    unlink(path.c_str());
    // 10 GB that take no room: a file read one character at a time would take minutes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 10LL * 1000 * 1000 * 1000), 0);
    ::close(fd);

    const pid_t pid = start_game(dir.path(), {"KORVESSA_RECORD=run.kvd"});
    ASSERT_GT(pid, 0);
    // Past the start-up: the menu runs.
    const std::string recording = dir.path() + "/run.kvd";
    int status = 0;
    const double give_up = now() + 90;
    while (frames_on_disk(recording) < 10 && now() < give_up) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            FAIL() << "the game ended before the signal: " << dir.read("err.txt");
        }
        usleep(20 * 1000);
    }
    if (frames_on_disk(recording) < 10) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the game did not get to the menu in 90 s: " << dir.read("err.txt");
    }

    send_signals(pid, SIGTERM, 0);
    double took = 0;
    ASSERT_TRUE(wait_for_end(pid, &status, &took));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_EQ(dir.read("err.txt"), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Files, HugeSettingsFile, ::testing::ValuesIn(kHugeFiles),
                         [](const ::testing::TestParamInfo<HugeFile>& i) {
                             std::string n;
                             for (const char* c = i.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     n += *c;
                                 }
                             }
                             return n;
                         });

} // namespace
