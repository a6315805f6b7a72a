// The game binary with demos: a session recorded while a scripted demo drives it plays back to
// the same pictures, bad demos are refused before anything starts, the timedemo prints its line,
// and the committed demo still shows the frames its hash list says it does.
#include "demo/format.h"
#include "demo_script.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include <dirent.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using test_support::run_game_binary;
using test_support::RunResult;
using test_support::TempDir;

using test_support::have_game_data;
using test_support::lines_of;
using test_support::link_game_data;
using test_support::read_file;

namespace {

// The build says where the sources are: __FILE__ may be relative to where the compiler ran
// (a compiler cache rewrites it so), which is not where the tests run.
std::string source_dir() {
    return KORVESSA_SOURCE_DIR;
}

void make_demo(const TempDir& dir, const std::string& name, const std::string& script) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(compile_demo_script(script, &bytes, &error)) << error;
    dir.write(name, std::string(bytes.begin(), bytes.end()));
}

// Into the flight, every weapon, moving about: the same input the menu and the flight both read.
const char* kFlight = "frames 1 keys=RETURN\n"
                      "frames 30 keys=SPACE\n"
                      "frames 20 keys=LEFT,SPACE\n"
                      "event keydown 2\n"
                      "frames 10 keys=2\n"
                      "frames 15 keys=SPACE,UP,LSHIFT\n"
                      "frames 10 keys=3,SPACE\n"
                      "frames 10 keys=4,SPACE\n"
                      "frames 10 keys=RIGHT\n";
constexpr uint32_t kFlightFrames = 106;

struct RoundTrip {
    const char* name;
    const char* size; // script line, or ""
    const char* ending;
    int width, height;
    uint32_t frames;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class RecordThenPlay : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RecordThenPlay, ShowsTheSameFrames) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR << " (build game_data)";
    }
    const RoundTrip& c = GetParam();
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "drive.kvd", std::string(c.size) + kFlight + c.ending);

    // The recorded run: the scripted demo is its player.
    RunResult rec = run_game_binary(dir.path(), {}, "", 60,
                                    {"KORVESSA_PLAYDEMO=drive.kvd", "KORVESSA_RECORD=run.kvd",
                                     "KORVESSA_FRAME_HASHES=recorded.txt"});
    ASSERT_EQ(rec.exit_status, 0) << rec.err;
    EXPECT_EQ(rec.err, "");
    Demo recorded;
    std::string error;
    ASSERT_TRUE(load_demo((dir.path() + "/run.kvd").c_str(), &recorded, &error)) << error;
    EXPECT_EQ(recorded.header.width, c.width);
    EXPECT_EQ(recorded.header.height, c.height);
    EXPECT_EQ(recorded.frame_count, c.frames);
    EXPECT_EQ(recorded.header.flags, kDemoSettingsChecked | kDemoFinalStateChecked);

    // The playback, with no size on the command line: the demo brings its own.
    RunResult play = run_game_binary(
        dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=run.kvd", "KORVESSA_FRAME_HASHES=played.txt"});
    ASSERT_EQ(play.exit_status, 0) << play.err;
    EXPECT_EQ(play.err, "");
    const std::vector<std::string> first = lines_of(dir.read("recorded.txt"));
    const std::vector<std::string> second = lines_of(dir.read("played.txt"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(second, first);
    for (const std::string& h : first) {
        EXPECT_TRUE(std::regex_match(h, std::regex("[0-9a-f]{16}"))) << h;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, RecordThenPlay,
    ::testing::Values(RoundTrip{"DemoRunsOut", "", "", 800, 600, kFlightFrames},
                      RoundTrip{"EndedByEscape", "", "event keydown ESCAPE\nframes 1\n", 800, 600,
                                kFlightFrames + 1},
                      RoundTrip{"EndedByTheCloseButton", "", "quit\nframes 1\n", 800, 600,
                                kFlightFrames + 1},
                      RoundTrip{"At1024x768", "size 1024 768\n", "", 1024, 768, kFlightFrames},
                      RoundTrip{"At1024x768EndedByEscape", "size 1024 768\n",
                                "event keydown ESCAPE\nframes 1\n", 1024, 768, kFlightFrames + 1}),
    [](const ::testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------

std::string good_demo_bytes() {
    std::vector<uint8_t> bytes;
    std::string error;
    compile_demo_script("frames 3 keys=SPACE\nframes 2 keys=LEFT\n", &bytes, &error);
    return std::string(bytes.begin(), bytes.end());
}

struct BadFile {
    const char* name;
    bool present;
    std::string bytes;
    const char* message; // after "korvessa: bad.kvd: "
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

std::vector<BadFile> bad_files() {
    const std::string good = good_demo_bytes();
    std::string other_version = good;
    other_version[8] = 2;
    std::string garbage_after_header = good.substr(0, kDemoHeaderSize) + "\x7f\x01\x02\x03";
    auto with_display = [&](uint16_t width, uint16_t height) {
        std::string b = good;
        b[12] = static_cast<char>(width);
        b[13] = static_cast<char>(width >> 8);
        b[14] = static_cast<char>(height);
        b[15] = static_cast<char>(height >> 8);
        return b;
    };
    // One key snapshot more than a demo may hold, a byte each.
    std::string too_long = good.substr(0, kDemoHeaderSize) + std::string(kDemoMaxFrames + 1, 'S');
    // A frame of a million quit events: a few megabytes of file, 8 MiB of playback.
    std::string too_many_events = good.substr(0, kDemoHeaderSize) + std::string(1000000, 'Q') + "S";
    return {
        {"Missing", false, "", "cannot open: No such file or directory"},
        {"Empty", true, "", "empty file, not a demo"},
        {"WrongMagic", true, "KORVDEMX" + good.substr(8), "not a demo (no KORVDEMO header)"},
        {"OtherVersion", true, other_version, "demo format 2, this build reads 1"},
        {"CutInTheHeader", true, good.substr(0, 20), "demo cut short in its header"},
        // Before anything starts: SDL would be asked for a display it refuses.
        {"DisplayHuge", true, with_display(65535, 65535),
         "display size 65535x65535 not supported (64x48 to 7680x4320)"},
        {"DisplayTiny", true, with_display(1, 1),
         "display size 1x1 not supported (64x48 to 7680x4320)"},
        {"EndedDuringTheStartUp", true, with_display(0, 0),
         "the recording ended during the start-up, before the game began: nothing to play"},
        {"LongerThanADemoMayBe", true, too_long,
         "longer than a demo may be (more than 1048576 frames)"},
        {"MoreEventsThanASessionMakes", true, too_many_events,
         "more events and tick runs than a session makes (1000000 of them in 1 frames)"},
        {"Garbage", true, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "not a demo (no KORVDEMO header)"},
        {"GarbageAfterTheHeader", true, garbage_after_header,
         "bad record 0x7f at byte 32 (frame 1)"},
    };
}

class BadDemoFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadDemoFile, EndsWithOneLineAndStatus2BeforeAnythingStarts) {
    const BadFile& c = GetParam();
    // No settings, no data: the demo is refused before the start-up would need them.
    TempDir dir(false);
    if (c.present) {
        dir.write("bad.kvd", c.bytes);
    }
    for (const char* var : {"KORVESSA_PLAYDEMO=bad.kvd", "KORVESSA_TIMEDEMO=bad.kvd"}) {
        RunResult r = run_game_binary(dir.path(), {}, "", 20, {var});
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, 2) << var;
        EXPECT_EQ(r.err, std::string("korvessa: bad.kvd: ") + c.message + "\n") << var;
        EXPECT_EQ(r.out, "") << var;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadDemoFile, ::testing::ValuesIn(bad_files()),
                         [](const ::testing::TestParamInfo<BadFile>& i) {
                             return std::string(i.param.name);
                         });

TEST(DemoBinary, AFileLargerThanADemoMayBeIsRefusedUnread) {
    // A sparse file: its size says enough, nothing of it needs reading.
    TempDir dir(false);
    dir.write("big.kvd", good_demo_bytes());
    ASSERT_EQ(
        ::truncate((dir.path() + "/big.kvd").c_str(), static_cast<off_t>(kDemoMaxFileSize) + 1), 0);
    RunResult r = run_game_binary(dir.path(), {}, "", 20, {"KORVESSA_PLAYDEMO=big.kvd"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "korvessa: big.kvd: larger than a demo may be (67108864 bytes at most)\n");
}

TEST(DemoBinary, ADirectoryIsRefused) {
    TempDir dir(false);
    dir.write("d.kvd/x", "");
    RunResult r = run_game_binary(dir.path(), {}, "", 20, {"KORVESSA_PLAYDEMO=d.kvd"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("korvessa: d.kvd: ", 0), 0u) << r.err;
}

// A recording cut off anywhere (a kill, a crash, a full disk) plays to its last whole frame: the
// frames it shows are the first ones of the whole run, and it ends with status 0.
TEST(DemoBinary, ACutRecordingPlaysToItsLastWholeFrame) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "drive.kvd", kFlight);
    RunResult rec = run_game_binary(dir.path(), {}, "", 60,
                                    {"KORVESSA_PLAYDEMO=drive.kvd", "KORVESSA_RECORD=run.kvd",
                                     "KORVESSA_FRAME_HASHES=whole.txt"});
    ASSERT_EQ(rec.exit_status, 0) << rec.err;
    const std::string whole = dir.read("run.kvd");
    const std::vector<std::string> all = lines_of(dir.read("whole.txt"));
    ASSERT_GT(all.size(), 100u);
    size_t previous = 0;
    for (size_t keep : {kDemoHeaderSize + 3, whole.size() / 4, whole.size() / 2 + 1,
                        whole.size() - 14, whole.size() - 5}) {
        dir.write("cut.kvd", whole.substr(0, keep));
        RunResult play = run_game_binary(
            dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=cut.kvd", "KORVESSA_FRAME_HASHES=cut.txt"});
        EXPECT_EQ(play.exit_status, 0) << keep << ": " << play.err;
        EXPECT_EQ(play.err, "") << keep;
        const std::vector<std::string> shown = lines_of(dir.read("cut.txt"));
        ASSERT_LE(shown.size(), all.size()) << keep;
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), all.begin())) << keep;
        EXPECT_GE(shown.size(), previous) << keep;
        previous = shown.size();
    }
    // Cut only in its end marker, the run is whole but for its last frame's drawing.
    EXPECT_GE(previous + 1, all.size());
}

// A write error while recording (here: a full device) is said once and ends with status 2, and
// the game is not stopped by it.
TEST(DemoBinary, AWriteErrorWhileRecordingEndsWithStatus2) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "drive.kvd", "frames 3\n");
    RunResult r = run_game_binary(dir.path(), {}, "", 60,
                                  {"KORVESSA_PLAYDEMO=drive.kvd", "KORVESSA_RECORD=/dev/full"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "korvessa: /dev/full: cannot write the demo: No space left on device\n");
}

// Frame hashes and pictures that cannot be written end the run with status 2 and one line, as a
// recording does; so does a pipe with no reader, at once instead of waiting for one.
struct WriteError {
    const char* name;
    const char* env;     // what to write where
    const char* to_full; // a file name in the working directory made a link to /dev/full, or ""
    const char* fifo;    // a pipe made in the working directory, or ""
    const char* err;     // the one line, or its beginning when it ends with SDL's own words
    bool whole_line;
};

void PrintTo(const WriteError& w, std::ostream* os) {
    *os << w.name;
}

const WriteError kWriteErrors[] = {
    {"HashesOnAFullDisk", "KORVESSA_FRAME_HASHES=/dev/full", "", "",
     "korvessa: /dev/full: cannot write the frame hashes: No space left on device\n", true},
    {"APictureOnAFullDisk", "KORVESSA_FRAME_SHOTS=5,2", "frame-2.bmp", "",
     "korvessa: frame-2.bmp: cannot write the frame's picture: ", false},
    {"HashesIntoAPipeWithNoReader", "KORVESSA_FRAME_HASHES=h.pipe", "", "h.pipe",
     "korvessa: h.pipe: cannot write: No such device or address\n", true},
    {"ARecordingIntoAPipeWithNoReader", "KORVESSA_RECORD=r.pipe", "", "r.pipe",
     "korvessa: r.pipe: cannot write: No such device or address\n", true},
};

class DemoWriteError : public ::testing::TestWithParam<WriteError> {};

TEST_P(DemoWriteError, EndsWithStatus2AndOneLine) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    const WriteError& w = GetParam();
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "d.kvd", "frames 1 keys=RETURN\nframes 6 keys=SPACE\n");
    if (*w.to_full) {
        ASSERT_EQ(symlink("/dev/full", (dir.path() + "/" + w.to_full).c_str()), 0);
    }
    if (*w.fifo) {
        ASSERT_EQ(mkfifo((dir.path() + "/" + w.fifo).c_str(), 0644), 0);
    }
    RunResult r = run_game_binary(dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=d.kvd", w.env});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 2);
    if (w.whole_line) {
        EXPECT_EQ(r.err, w.err);
    } else {
        EXPECT_EQ(r.err.rfind(w.err, 0), 0u) << r.err;
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    }
    if (*w.to_full) {
        // The frames that could be written still are.
        EXPECT_EQ(dir.read("frame-5.bmp").compare(0, 2, "BM"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DemoWriteError, ::testing::ValuesIn(kWriteErrors),
                         [](const ::testing::TestParamInfo<WriteError>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Out of step: a recording altered after the fact, played back by the real game, ends with
// status 3 and one line that says how.

// A parsed demo written out again with the format's own encoders, as the recorder writes it (a
// snapshot that repeats the previous one is a 'S').
std::string encode(const Demo& d) {
    std::vector<uint16_t> last;
    std::string out;
    uint8_t item[kDemoMaxItem];
    auto add = [&](size_t n) { out.append(reinterpret_cast<const char*>(item), n); };
    add(put_demo_header(d.header, item));
    uint32_t event = 0, seed = 0, clock = 0;
    for (size_t f = 0; f < d.frames.size(); ++f) {
        const DemoFrame& fr = d.frames[f];
        for (; event < fr.events_end; ++event) {
            add(put_demo_event(d.events[event], item));
        }
        for (uint32_t r = fr.seed_begin; r < fr.seed_end; ++r) {
            add(put_demo_run(kTagSeedRun, seed, d.seed_runs[r].value, d.seed_runs[r].count, item));
            seed = d.seed_runs[r].value;
        }
        for (uint32_t r = fr.clock_begin; r < fr.clock_end; ++r) {
            add(put_demo_run(kTagClockRun, clock, d.clock_runs[r].value, d.clock_runs[r].count,
                             item));
            clock = d.clock_runs[r].value;
        }
        if (f < d.frame_count) {
            const std::vector<uint16_t> keys(d.keys.begin() + fr.keys_begin,
                                             d.keys.begin() + fr.keys_end);
            add(keys == last ? put_demo_same_keys(item)
                             : put_demo_keys(keys.data(), keys.size(), item));
            last = keys;
        }
    }
    add(put_demo_end(d.frame_count, d.final_state, item));
    return out;
}

struct Alteration {
    const char* name;
    void (*alter)(Demo& d);
    std::string (*expected)(const Demo& original);
};

void PrintTo(const Alteration& a, std::ostream* os) {
    *os << a.name;
}

const Alteration kAlterations[] = {
    // The demo holds one tick count fewer than the game reads: the seed of the last frame's
    // drawing is gone.
    {"FewerTickCountsThanTheGameReads",
     [](Demo& d) {
         d.seed_runs.pop_back();
         --d.frames.back().seed_end;
     },
     [](const Demo& d) {
         return "the game read more tick counts in frame " + std::to_string(d.frame_count + 1) +
                " than were recorded";
     }},
    // And one more than it reads.
    {"MoreTickCountsThanTheGameReads",
     [](Demo& d) {
         d.seed_runs.push_back({d.seed_runs.back().value, 1});
         ++d.frames.back().seed_end;
     },
     [](const Demo& d) {
         return "the game read fewer tick counts in frame " + std::to_string(d.frame_count + 1) +
                " than were recorded (at the end)";
     }},
    // Five frames with nothing held after the one where Escape ended the game.
    {"TheGameEndsBeforeItsDemo",
     [](Demo& d) {
         const DemoFrame tail = d.frames.back();
         d.frames.pop_back();
         for (int i = 0; i < 5; ++i) {
             DemoFrame f = tail;
             f.keys_begin = f.keys_end = 0;
             if (i > 0) {
                 f.seed_begin = f.seed_end;
                 f.clock_begin = f.clock_end;
             }
             d.frames.push_back(f);
         }
         DemoFrame empty = tail;
         empty.seed_begin = tail.seed_end;
         empty.clock_begin = tail.clock_end;
         d.frames.push_back(empty);
         d.frame_count += 5;
     },
     [](const Demo& d) {
         return "the game ended in frame " + std::to_string(d.frame_count + 1) +
                ", the demo goes on to frame " + std::to_string(d.frame_count + 5);
     }},
    {"AnotherFinalState", [](Demo& d) { d.final_state ^= 1; },
     [](const Demo&) {
         return std::string("the game ended in another state than it was recorded in");
     }},
};

class OutOfStep : public ::testing::TestWithParam<Alteration> {};

TEST_P(OutOfStep, EndsWithStatus3AndOneLineThatSaysHow) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    const Alteration& a = GetParam();
    TempDir dir(false);
    link_game_data(dir);
    // Into the flight and out by Escape: the last frame draws, and reads the seed for it.
    make_demo(dir, "drive.kvd",
              "frames 1 keys=RETURN\nframes 20 keys=SPACE\nevent keydown ESCAPE\nframes 1\n");
    RunResult rec = run_game_binary(dir.path(), {}, "", 60,
                                    {"KORVESSA_PLAYDEMO=drive.kvd", "KORVESSA_RECORD=run.kvd"});
    ASSERT_EQ(rec.exit_status, 0) << rec.err;
    Demo d;
    std::string error;
    ASSERT_TRUE(load_demo((dir.path() + "/run.kvd").c_str(), &d, &error)) << error;
    ASSERT_TRUE(d.complete);
    ASSERT_GT(d.frames.back().seed_end, d.frames.back().seed_begin) << "no seed in the tail";
    // Unaltered, the encoding is the recording itself, and it plays with status 0.
    ASSERT_EQ(encode(d), dir.read("run.kvd"));
    const Demo original = d;
    a.alter(d);
    dir.write("altered.kvd", encode(d));

    RunResult play = run_game_binary(dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=altered.kvd"});
    EXPECT_EQ(play.exit_status, 3);
    EXPECT_EQ(play.err,
              "korvessa: altered.kvd: playback out of step: " + a.expected(original) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Alterations, OutOfStep, ::testing::ValuesIn(kAlterations),
                         [](const ::testing::TestParamInfo<Alteration>& i) {
                             return std::string(i.param.name);
                         });

TEST(DemoBinary, PlayAndTimedemoTogetherAreRefused) {
    TempDir dir(false);
    dir.write("a.kvd", good_demo_bytes());
    RunResult r = run_game_binary(dir.path(), {}, "", 20,
                                  {"KORVESSA_PLAYDEMO=a.kvd", "KORVESSA_TIMEDEMO=a.kvd"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "korvessa: KORVESSA_PLAYDEMO and KORVESSA_TIMEDEMO are both set; set one "
                     "of them\n");
}

TEST(DemoBinary, ARecordingThatCannotBeWrittenIsRefused) {
    TempDir dir(false);
    RunResult r = run_game_binary(dir.path(), {}, "", 20, {"KORVESSA_RECORD=no/dir/run.kvd"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "korvessa: no/dir/run.kvd: cannot write: No such file or directory\n");
}

TEST(DemoBinary, TimedemoPrintsOneLineAndEndsWithStatus0) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "t.kvd", kFlight);
    RunResult r = run_game_binary(dir.path(), {}, "", 60, {"KORVESSA_TIMEDEMO=t.kvd"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::regex line("timedemo: [0-9]+ frames, [0-9.]+ s, [0-9.]+ fps, frame work median "
                          "[0-9.]+ ms, 99th percentile [0-9.]+ ms");
    const std::vector<std::string> out = lines_of(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(std::regex_match(out.back(), line)) << out.back();
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [](const std::string& l) { return l.rfind("timedemo:", 0) == 0; }),
              1);
}

// The start-up ends the process by itself before the demo begins: its own status stands, and
// neither a frame nor a second of the demo is claimed.
TEST(DemoBinary, ATimedemoWithoutOptionsIniSaysItNeverBegan) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    ASSERT_EQ(unlink((dir.path() + "/Options.ini").c_str()), 0);
    make_demo(dir, "t.kvd", kFlight);
    RunResult r = run_game_binary(dir.path(), {}, "", 60, {"KORVESSA_TIMEDEMO=t.kvd"});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "Options.ini not found, aborting.\n"
                     "timedemo: 0 frames, 0.000 s, 0.0 fps, frame work median 0.000 ms, 99th "
                     "percentile 0.000 ms\n");
    EXPECT_EQ(r.err, "korvessa: t.kvd: playback out of step: the game ended during its start-up, "
                     "before the demo began\n");
}

TEST(DemoBinary, SavesTheFramesAskedForAsPictures) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "d.kvd", "frames 1 keys=RETURN\nframes 6 keys=SPACE\n");
    RunResult r = run_game_binary(dir.path(), {}, "", 60,
                                  {"KORVESSA_PLAYDEMO=d.kvd", "KORVESSA_FRAME_SHOTS=5,2"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(dir.exists("frame-2.bmp"));
    EXPECT_TRUE(dir.exists("frame-5.bmp"));
    EXPECT_FALSE(dir.exists("frame-1.bmp"));
    EXPECT_EQ(dir.read("frame-2.bmp").compare(0, 2, "BM"), 0);

    RunResult bad = run_game_binary(dir.path(), {}, "", 20,
                                    {"KORVESSA_PLAYDEMO=d.kvd", "KORVESSA_FRAME_SHOTS=2,x"});
    EXPECT_EQ(bad.exit_status, 2);
    EXPECT_EQ(bad.err, "korvessa: KORVESSA_FRAME_SHOTS: expected frame numbers from 1, as "
                       "N,N,... (at most 64)\n");
}

// The start-up benchmark's way out: the process ends, status 0, the moment the frame asked for
// is on the display, whatever would have come next (here a demo that goes on into the flight).
TEST(DemoBinary, EndsAtOnceAfterTheFrameAskedFor) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    make_demo(dir, "d.kvd", kFlight);
    for (const char* n : {"1", "3"}) {
        RunResult r = run_game_binary(dir.path(), {}, "", 60,
                                      {"KORVESSA_PLAYDEMO=d.kvd", "KORVESSA_FRAME_HASHES=h.txt",
                                       std::string("KORVESSA_EXIT_AFTER_FRAME=") + n});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Every frame shown is in the hash list, and no other.
        EXPECT_EQ(lines_of(dir.read("h.txt")).size(), static_cast<size_t>(std::atoi(n))) << n;
    }
    // Without a demo too: the first menu frame of a real start.
    RunResult bare = run_game_binary(dir.path(), {}, "", 60, {"KORVESSA_EXIT_AFTER_FRAME=1"});
    EXPECT_EQ(bare.exit_status, 0) << bare.err;
}

struct BadExitAfter {
    const char* name;
    std::vector<std::string> env;
    const char* err;
};

void PrintTo(const BadExitAfter& c, std::ostream* os) {
    *os << c.name;
}

class ExitAfterRefused : public ::testing::TestWithParam<BadExitAfter> {};

TEST_P(ExitAfterRefused, WithOneLineAndStatus2) {
    TempDir dir(false);
    RunResult r = run_game_binary(dir.path(), {}, "", 20, GetParam().env);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, GetParam().err);
}

const char* const kNotAFrame =
    "korvessa: KORVESSA_EXIT_AFTER_FRAME: expected a frame number from 1\n";

INSTANTIATE_TEST_SUITE_P(
    Values, ExitAfterRefused,
    ::testing::Values(BadExitAfter{"Zero", {"KORVESSA_EXIT_AFTER_FRAME=0"}, kNotAFrame},
                      BadExitAfter{"Negative", {"KORVESSA_EXIT_AFTER_FRAME=-2"}, kNotAFrame},
                      BadExitAfter{"NotANumber", {"KORVESSA_EXIT_AFTER_FRAME=1x"}, kNotAFrame},
                      BadExitAfter{"BeyondLong",
                                   {"KORVESSA_EXIT_AFTER_FRAME=99999999999999999999999"},
                                   kNotAFrame},
                      BadExitAfter{"WithARecording",
                                   {"KORVESSA_EXIT_AFTER_FRAME=1", "KORVESSA_RECORD=r.kvd"},
                                   "korvessa: KORVESSA_EXIT_AFTER_FRAME would leave the recording "
                                   "incomplete; set one of them\n"}),
    [](const ::testing::TestParamInfo<BadExitAfter>& i) { return std::string(i.param.name); });

TEST(DemoBinary, APlaybackOnOtherSettingsIsRefused) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir recorded(false);
    link_game_data(recorded);
    make_demo(recorded, "drive.kvd", "frames 1 keys=RETURN\nframes 5 keys=SPACE\n");
    RunResult rec = run_game_binary(recorded.path(), {}, "", 60,
                                    {"KORVESSA_PLAYDEMO=drive.kvd", "KORVESSA_RECORD=run.kvd"});
    ASSERT_EQ(rec.exit_status, 0) << rec.err;

    TempDir other(false);
    link_game_data(other);
    ASSERT_EQ(unlink((other.path() + "/speed.ini").c_str()), 0);
    other.write("speed.ini", read_file(std::string(KORVESSA_GAME_DIR) + "/speed.ini") + "\n9\n");
    other.write("run.kvd", recorded.read("run.kvd"));
    RunResult play = run_game_binary(other.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=run.kvd"});
    EXPECT_EQ(play.exit_status, 2);
    EXPECT_EQ(play.err, "korvessa: run.kvd: recorded with other settings (speed.ini, "
                        "Framework.ini, Hud Collision.ini, stats.ini or the reloads in "
                        "Options.ini differ)\n");
}

// A timedemo refused at its start says why in its one line and prints no timedemo line: it ran
// no time to tell of.
struct TimedemoRefusal {
    const char* name;
    bool other_speed_ini; // the settings differ from the recorded ones
    int cur_res;          // the display mode written into the recording's header, or -1
    const char* err;
};

void PrintTo(const TimedemoRefusal& t, std::ostream* os) {
    *os << t.name;
}

const TimedemoRefusal kTimedemoRefusals[] = {
    {"OtherSettings", true, -1,
     "korvessa: run.kvd: recorded with other settings (speed.ini, Framework.ini, Hud "
     "Collision.ini, stats.ini or the reloads in Options.ini differ)\n"},
    {"AnotherDisplayMode", false, 3,
     "korvessa: run.kvd: recorded in display mode 3, this start is in 2\n"},
};

class RefusedTimedemo : public ::testing::TestWithParam<TimedemoRefusal> {};

TEST_P(RefusedTimedemo, PrintsItsOneLineAndNoTimedemoLine) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    const TimedemoRefusal& t = GetParam();
    TempDir recorded(false);
    link_game_data(recorded);
    make_demo(recorded, "drive.kvd", "frames 1 keys=RETURN\nframes 5 keys=SPACE\n");
    RunResult rec = run_game_binary(recorded.path(), {}, "", 60,
                                    {"KORVESSA_PLAYDEMO=drive.kvd", "KORVESSA_RECORD=run.kvd"});
    ASSERT_EQ(rec.exit_status, 0) << rec.err;

    TempDir other(false);
    link_game_data(other);
    if (t.other_speed_ini) {
        ASSERT_EQ(unlink((other.path() + "/speed.ini").c_str()), 0);
        other.write("speed.ini",
                    read_file(std::string(KORVESSA_GAME_DIR) + "/speed.ini") + "\n9\n");
    }
    std::string bytes = recorded.read("run.kvd");
    ASSERT_GT(bytes.size(), 18u);
    if (t.cur_res >= 0) {
        bytes[16] = static_cast<char>(t.cur_res); // the header's cur_res, little-endian
        bytes[17] = 0;
    }
    other.write("run.kvd", bytes);
    RunResult r = run_game_binary(other.path(), {}, "", 60, {"KORVESSA_TIMEDEMO=run.kvd"});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, t.err);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Starts, RefusedTimedemo, ::testing::ValuesIn(kTimedemoRefusals),
                         [](const ::testing::TestParamInfo<TimedemoRefusal>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// The committed demo: made from its script, and showing the frames of its hash list. Both are
// regenerated on purpose with scripts/demo-hashes (docs/demo-format.md).

TEST(CommittedDemo, IsWhatItsScriptMakes) {
    const std::string script = read_file(source_dir() + "/demos/flight.txt");
    ASSERT_FALSE(script.empty()) << "demos/flight.txt is missing";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(compile_demo_script(script, &bytes, &error)) << error;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) ==
                read_file(source_dir() + "/demos/flight.kvd"))
        << "demos/flight.kvd is not what demos/flight.txt makes: run scripts/demo-hashes";
}

TEST(CommittedDemo, ShowsTheFramesOfItsHashList) {
    const std::string expected_text = read_file(source_dir() + "/demos/flight.hashes");
    if (expected_text.empty()) {
        GTEST_SKIP() << "no demos/flight.hashes yet: make it with scripts/demo-hashes";
    }
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR;
    }
    TempDir dir(false);
    link_game_data(dir);
    dir.write("flight.kvd", read_file(source_dir() + "/demos/flight.kvd"));
    RunResult r =
        run_game_binary(dir.path(), {}, "", 120,
                        {"KORVESSA_PLAYDEMO=flight.kvd", "KORVESSA_FRAME_HASHES=hashes.txt"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = lines_of(expected_text);
    const std::vector<std::string> shown = lines_of(dir.read("hashes.txt"));
    size_t first_difference = 0;
    while (first_difference < expected.size() && first_difference < shown.size() &&
           expected[first_difference] == shown[first_difference]) {
        ++first_difference;
    }
    EXPECT_TRUE(first_difference == expected.size() && shown.size() == expected.size())
        << "the committed demo shows other frames from frame " << first_difference + 1 << " on ("
        << shown.size() << " frames shown, " << expected.size()
        << " listed); if the change is meant, run scripts/demo-hashes";
}

} // namespace
