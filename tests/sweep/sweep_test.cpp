// The fault sweep: every file of the generated data tree, in turn removed, cut to half its size
// or overwritten with as many random bytes, and the real game binary started headless on that
// tree, playing the committed demo from the title menu through its whole flight, back to the
// menu and out through Quit. Whatever a player did to one file, the game must end normally:
// status 0, no signal, nothing on standard error (no sanitizer report, no playback out of step),
// every frame of the demo shown, and what the game says about a missing file said once for each
// time the file is loaded.
//
// The committed demo is a scripted one: it pins no settings and no final state, so a damaged
// settings file changes the play but not the verdict. Its own end is the check: a game that
// stopped early or went another way through the menu ends out of step (status 3).
//
// Every case is a test of its own, so CTest runs them in parallel, each in a process of its own.
// The test command runs the default set ("Sweep/...", label `sweep`, see in_default_set); the
// rest ("SweepFull/...", label `sweep-full`) runs with scripts/sweep or `ctest -L sweep`. Each
// case's random bytes come from a generator seeded with the file's name, so a failure repeats.
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "demo/format.h"

#include <SDL.h>

using test_support::run_game_binary;
using test_support::RunResult;
using test_support::TempDir;

using test_support::lines_of;
using test_support::read_file;

namespace {

const std::string kGame = KORVESSA_GAME_DIR;

// The settings files in the working directory; everything else the game reads is below "data".
const char* const kSettingsFiles[] = {"Options.ini", "Framework.ini", "speed.ini",
                                      "Hud Collision.ini"};

// The build says where the sources are: __FILE__ may be relative to where the compiler ran.
std::string source_dir() {
    return KORVESSA_SOURCE_DIR;
}

std::string demo_path() {
    return source_dir() + "/demos/flight.kvd";
}

bool is_dir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.emplace_back(e->d_name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void collect(const std::string& relative, std::vector<std::string>& out) {
    for (const std::string& name : entries(kGame + "/" + relative)) {
        const std::string child = relative + "/" + name;
        if (is_dir(kGame + "/" + child)) {
            collect(child, out);
        } else {
            out.push_back(child);
        }
    }
}

// Every file the game may read: the settings files and the whole "data" tree, in a fixed order.
std::vector<std::string> tree_files() {
    std::vector<std::string> files;
    for (const char* name : kSettingsFiles) {
        if (is_file(kGame + "/" + name)) {
            files.emplace_back(name);
        }
    }
    collect("data", files);
    return files;
}

// ---------------------------------------------------------------------------------------------

enum class Damage { Removed, CutInHalf, RandomBytes };

struct Case {
    std::string file; // relative to the data tree's root
    Damage damage;
};

bool is_picture(const std::string& file) {
    return file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".bmp") == 0;
}

// The cases the test command runs. Every settings file, frame list, font file, sample and song
// removed and cut in half: each of those has a loader or a message of its own. The pictures (two
// thirds of the tree, all through the one picture loader) and the random bytes are sampled, one
// case in kSampleOneIn, by a fixed hash of the case: the same sample every run. Each case costs
// about a second of processor time, so this keeps the test command's share near 200 cases.
constexpr uint64_t kSampleOneIn = 4;

bool in_default_set(const std::string& file, Damage damage) {
    if (damage != Damage::RandomBytes && !is_picture(file)) {
        return true;
    }
    uint64_t h = fnv1a(kFnvOffset, "sweep", 5);
    h = fnv1a(h, file.data(), file.size());
    const int d = static_cast<int>(damage);
    return fnv1a(h, &d, sizeof d) % kSampleOneIn == 0;
}

std::vector<Case> cases(bool default_set) {
    std::vector<Case> out;
    for (const std::string& f : tree_files()) {
        for (Damage d : {Damage::Removed, Damage::CutInHalf, Damage::RandomBytes}) {
            if (in_default_set(f, d) == default_set) {
                out.push_back({f, d});
            }
        }
    }
    return out;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    static const char* const kDamage[] = {"Removed_", "CutInHalf_", "RandomBytes_"};
    std::string name = kDamage[static_cast<int>(info.param.damage)];
    for (char c : info.param.file) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

uint64_t seed_of(const std::string& file) {
    return fnv1a(kFnvOffset, file.data(), file.size());
}

std::string damaged_bytes(const Case& c) {
    const std::string whole = read_file(kGame + "/" + c.file);
    if (c.damage == Damage::CutInHalf) {
        return whole.substr(0, whole.size() / 2);
    }
    std::mt19937_64 random(seed_of(c.file));
    std::string bytes(whole.size(), '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// Mirrors the data tree into `to`: every entry a link to the original, except along the way to
// the damaged file, where the directories are real ones and the file itself is the damaged copy
// (or nothing). Only "data" and the settings files are linked at the top, so the files the game
// writes ("values.inf", "enemyload.txt") stay in the copy.
void mirror(const std::string& from, const std::string& to, const std::string& damaged,
            const Case& c, bool top) {
    const size_t slash = damaged.find('/');
    const std::string first = damaged.substr(0, slash);
    std::vector<std::string> names = entries(from);
    for (const std::string& name : names) {
        if (top && name != "data" &&
            std::none_of(std::begin(kSettingsFiles), std::end(kSettingsFiles),
                         [&](const char* s) { return name == s; })) {
            continue;
        }
        const std::string src = from + "/" + name, dst = to + "/" + name;
        if (name != first) {
            ASSERT_EQ(::symlink(src.c_str(), dst.c_str()), 0) << dst << ": " << strerror(errno);
        } else if (slash != std::string::npos) {
            ASSERT_EQ(::mkdir(dst.c_str(), 0755), 0) << dst;
            mirror(src, dst, damaged.substr(slash + 1), c, false);
        } else if (c.damage != Damage::Removed) {
            std::ofstream out(dst, std::ios::binary);
            const std::string bytes = damaged_bytes(c);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            ASSERT_TRUE(out.good()) << dst;
        }
    }
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool is_frame_list(const std::string& file) {
    return file.size() > 5 && file.compare(file.size() - 5, 5, "/info") == 0;
}

// How often the game loads the frame set of a list: once, but every enemy of a flight owns the
// three frame sets of the enemy type, so those are loaded once per enemy.
size_t loads_of(const std::string& frame_list) {
    return frame_list.rfind("data/enemy/", 0) == 0 ? 3 : 1;
}

// The frames a playback of the committed demo shows: its hash list holds one line per frame.
size_t demo_frames_shown() {
    return lines_of(read_file(source_dir() + "/demos/flight.hashes")).size();
}

class DamagedFile : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedFile, TheDemoPlaysThroughAndTheGameEndsNormally) {
    const Case& c = GetParam();
    ASSERT_TRUE(is_file(kGame + "/" + c.file))
        << c.file << " is not in the data tree at " << kGame << " (build game_data again)";
    const size_t expected_frames = demo_frames_shown();
    ASSERT_GT(expected_frames, 0u) << "demos/flight.hashes is missing";

    TempDir dir(false);
    mirror(kGame, dir.path(), c.file, c, true);
    if (HasFatalFailure()) {
        return;
    }
    // The sanitizer build's game reports leaks at its end like any other fault (the test
    // programs themselves turn leak detection off; the game they start does not).
    RunResult r =
        run_game_binary(dir.path(), {}, "", 90,
                        {"KORVESSA_TIMEDEMO=" + demo_path(), "ASAN_OPTIONS=detect_leaks=1",
                         "UBSAN_OPTIONS=print_stacktrace=1"});

    EXPECT_EQ(r.signal, 0) << "the game was killed by signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> out = lines_of(r.out);

    if (c.file == "Options.ini" && c.damage == Damage::Removed) {
        // The one file the game cannot start without: it says so and ends with status 0 before
        // anything opens; the demo says it never began.
        ASSERT_EQ(out.size(), 2u) << r.out;
        EXPECT_EQ(out[0], "Options.ini not found, aborting.");
        EXPECT_EQ(out[1].rfind("timedemo: 0 frames, 0.000 s,", 0), 0u) << out[1];
        EXPECT_EQ(r.err, "korvessa: " + demo_path() +
                             ": playback out of step: the game ended during its start-up, before "
                             "the demo began\n");
        EXPECT_FALSE(dir.exists("values.inf")) << "the game went on after its message";
        return;
    }
    // No sanitizer report, no playback out of step, nothing else either.
    EXPECT_EQ(r.err, "");

    // A frame set without its list says so, once for each time it is loaded, and the game goes
    // on.
    size_t at = 0;
    if (c.damage == Damage::Removed && is_frame_list(c.file)) {
        for (size_t i = 0; i < loads_of(c.file); ++i, at += 2) {
            ASSERT_GE(out.size(), at + 2) << r.out;
            EXPECT_TRUE(equal_ignoring_case(out[at], "ERROR opening file " + c.file)) << out[at];
            EXPECT_EQ(out[at + 1], "");
        }
    }
    ASSERT_EQ(out.size(), at + 1) << "standard output:\n" << r.out;
    const std::string& line = out[at];
    unsigned long frames = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "timedemo: %lu frames", &frames), 1) << line;
    EXPECT_EQ(frames, expected_frames) << line;
}

INSTANTIATE_TEST_SUITE_P(Sweep, DamagedFile, ::testing::ValuesIn(cases(true)), case_name);
INSTANTIATE_TEST_SUITE_P(SweepFull, DamagedFile, ::testing::ValuesIn(cases(false)), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DamagedFile);

// ---------------------------------------------------------------------------------------------
// What the sweep stands on.

TEST(SweepGround, TheTreeHoldsEverySettingsFileAndTheData) {
    if (!is_dir(kGame + "/data")) {
        GTEST_SKIP() << "no data tree at " << kGame << " (build game_data): nothing to sweep";
    }
    const std::vector<std::string> files = tree_files();
    for (const char* name : kSettingsFiles) {
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    }
    EXPECT_NE(std::find(files.begin(), files.end(), "data/enemy/kam/stats.ini"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "data/font/font.raw"), files.end());
    EXPECT_GT(files.size(), 100u);
}

// The committed demo flies long enough to mean something: at least 300 frames between its New
// game (Return in the title menu, the first key it holds) and its F2 back to the menu.
TEST(SweepGround, TheCommittedDemoFliesAtLeast300Frames) {
    Demo demo;
    std::string error;
    ASSERT_TRUE(load_demo(demo_path().c_str(), &demo, &error)) << error;
    auto holds = [&](uint32_t frame, uint16_t key) {
        const DemoFrame& f = demo.frames[frame];
        return std::find(demo.keys.begin() + f.keys_begin, demo.keys.begin() + f.keys_end, key) !=
               demo.keys.begin() + f.keys_end;
    };
    uint32_t enter = 0;
    while (enter < demo.frame_count && !holds(enter, SDLK_RETURN)) {
        ++enter;
    }
    uint32_t leave = enter + 1;
    while (leave < demo.frame_count && !holds(leave, SDLK_F2)) {
        ++leave;
    }
    ASSERT_LT(leave, demo.frame_count) << "no F2 after the New game";
    EXPECT_GE(leave - enter - 1, 300u);
    EXPECT_GE(demo_frames_shown(), static_cast<size_t>(leave - enter - 1));
}

} // namespace
