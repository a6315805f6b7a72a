// The out-of-step watch of a playback, reading by reading: a frame whose game reads one clock
// reading fewer or more than were recorded, in any of its runs, is out of step and named; one that
// reads exactly as many is not.
#include "demo/format.h"
#include "demo/player.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TickRun {
    uint32_t value, count;
};

struct WatchCase {
    const char* name;
    std::vector<TickRun> clock; // the second frame's recorded clock runs
    std::vector<TickRun> seed;  // and its tick count runs
    int clock_reads, seed_reads;
    const char* complaint; // what standard error says, "" for a playback in step
};

// A frame read as recorded, then the case's frame, then one more frame.
std::string demo_of(const WatchCase& c) {
    std::vector<uint8_t> b(kDemoHeaderSize);
    DemoHeader h;
    h.width = 160;
    h.height = 120;
    put_demo_header(h, b.data());
    uint8_t item[kDemoMaxItem];
    auto add = [&](size_t n) { b.insert(b.end(), item, item + n); };
    uint32_t clock = 0, seed = 0;
    add(put_demo_run(kTagClockRun, clock, 5, 2, item));
    clock = 5;
    add(put_demo_same_keys(item));
    for (const TickRun& r : c.clock) {
        add(put_demo_run(kTagClockRun, clock, r.value, r.count, item));
        clock = r.value;
    }
    for (const TickRun& r : c.seed) {
        add(put_demo_run(kTagSeedRun, seed, r.value, r.count, item));
        seed = r.value;
    }
    const uint16_t up[] = {SDLK_UP};
    add(put_demo_keys(up, 1, item));
    add(put_demo_run(kTagClockRun, clock, 90, 1, item));
    add(put_demo_same_keys(item));
    add(put_demo_end(3, 0, item));
    return std::string(b.begin(), b.end());
}

// Plays the case's demo, the game reading as the case says, and checks what the watch says.
void watch(const WatchCase& c) {
    test_support::TempDir dir;
    dir.write("watch.kvd", demo_of(c));
    const std::string path = dir.path() + "/watch.kvd";
    std::string error;
    ASSERT_TRUE(player_load(path.c_str(), &error)) << error;
    const uint16_t* keys = nullptr;
    size_t count = 0;
    // Standard error is captured to the end: every check in between goes on past a failure.
    testing::internal::CaptureStderr();
    // The first frame, as recorded.
    EXPECT_EQ(player_clock(), 5u);
    EXPECT_EQ(player_clock(), 5u);
    EXPECT_TRUE(player_keys(&keys, &count));
    // The case's frame: the readings come in the recorded order as long as there are any.
    std::vector<uint32_t> recorded;
    for (const TickRun& r : c.clock) {
        recorded.insert(recorded.end(), r.count, r.value);
    }
    for (int i = 0; i < c.clock_reads; ++i) {
        const uint32_t got = player_clock();
        if (static_cast<size_t>(i) < recorded.size()) {
            EXPECT_EQ(got, recorded[static_cast<size_t>(i)]) << "reading " << i;
        }
    }
    for (int i = 0; i < c.seed_reads; ++i) {
        player_seed();
    }
    EXPECT_TRUE(player_keys(&keys, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(count == 1 ? keys[0] : 0, SDLK_UP);
    // The last frame, as recorded.
    EXPECT_EQ(player_clock(), 90u);
    EXPECT_TRUE(player_keys(&keys, &count));
    player_check_finish(true, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.complaint[0] == '\0') {
        EXPECT_EQ(err, "");
        EXPECT_FALSE(player_out_of_step());
    } else {
        EXPECT_EQ(err, "korvessa: " + path + ": playback out of step: " + c.complaint + "\n");
        EXPECT_TRUE(player_out_of_step());
    }
    player_reset();
}

const char* const kFewerClock =
    "the game read fewer sprite clock ticks in frame 2 than were recorded (at its key snapshot)";
const char* const kMoreClock =
    "the game read more sprite clock ticks in frame 2 than were recorded";
const char* const kFewerSeed =
    "the game read fewer tick counts in frame 2 than were recorded (at its key snapshot)";
const char* const kMoreSeed = "the game read more tick counts in frame 2 than were recorded";

const WatchCase kCases[] = {
    // One run of three readings.
    {"OneRunReadWhole", {{10, 3}}, {}, 3, 0, ""},
    {"OneRunOneFewer", {{10, 3}}, {}, 2, 0, kFewerClock},
    {"OneRunOneMore", {{10, 3}}, {}, 4, 0, kMoreClock},
    {"OneRunNoneRead", {{10, 3}}, {}, 0, 0, kFewerClock},
    {"ARunOfOneNotRead", {{10, 1}}, {}, 0, 0, kFewerClock},
    // Two runs: the last one read one short, stopped at their border, or read one too many.
    {"TwoRunsReadWhole", {{10, 2}, {11, 3}}, {}, 5, 0, ""},
    {"TwoRunsLastOneShort", {{10, 2}, {11, 3}}, {}, 4, 0, kFewerClock},
    {"TwoRunsLastOneReadOnce", {{10, 2}, {11, 3}}, {}, 3, 0, kFewerClock},
    {"TwoRunsFirstOnly", {{10, 2}, {11, 3}}, {}, 2, 0, kFewerClock},
    {"TwoRunsFirstOneShort", {{10, 2}, {11, 3}}, {}, 1, 0, kFewerClock},
    {"TwoRunsOneMore", {{10, 2}, {11, 3}}, {}, 6, 0, kMoreClock},
    // The tick counts are watched the same way.
    {"TickCountsReadWhole", {{10, 1}}, {{700, 1}, {716, 2}}, 1, 3, ""},
    {"TickCountsOneFewer", {{10, 1}}, {{700, 1}, {716, 2}}, 1, 2, kFewerSeed},
    {"TickCountsOneMore", {{10, 1}}, {{700, 1}, {716, 2}}, 1, 4, kMoreSeed},
};

TEST(OutOfStepWatch, NamesAFrameThatReadsOtherwiseThanRecorded) {
    for (const WatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        watch(c);
    }
}

} // namespace
