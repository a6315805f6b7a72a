// The demo file's bytes and the scripts that make demos: what is written is what is read back,
// a recording cut off plays to its last whole frame, and every malformed file is refused with a
// reason.
#include "demo/format.h"
#include "demo_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Assembles a demo file in memory: the header fills the first kDemoHeaderSize bytes, then each
// call encodes one record into the scratch buffer item and appends as many bytes as the put
// function reported. The methods return *this, so records chain in the order they appear in the
// file.
struct Builder {
    Bytes bytes;
    // Scratch space for a single record, reused by every put call, so add must copy it out before
    // the next record is encoded.
    uint8_t item[kDemoMaxItem];

    // A default DemoHeader serves the tests that only care about the records after the header.
    explicit Builder(DemoHeader h = DemoHeader()) {
        bytes.resize(kDemoHeaderSize);
        put_demo_header(h, bytes.data());
    }
    // n is the record length the put function returned; only those bytes of item are meaningful.
    void add(size_t n) { bytes.insert(bytes.end(), item, item + n); }
    // A key snapshot closes a frame (frame 1 of recorded_demo ends with one at byte 48).
    // KeysOutOfOrder and KeyOutOfRange show that the keys must be ascending and in range, or the
    // file is refused as "bad key snapshot".
    Builder& keys(std::vector<uint16_t> k) {
        add(put_demo_keys(k.data(), k.size(), item));
        return *this;
    }
    // A one-byte record that also closes a frame; it repeats the previous snapshot, as frame 1 of
    // ReadsBackWhatWasWritten shows.
    Builder& same() {
        add(put_demo_same_keys(item));
        return *this;
    }
    // The modifier and unicode are fixed, not zero, so the read-back test can tell that every
    // field of the event survives the round trip.
    Builder& keydown(uint16_t sym) {
        DemoEvent e;
        e.tag = kTagKeyDown;
        e.sym = sym;
        e.mod = KMOD_LSHIFT;
        e.unicode = 'x';
        add(put_demo_event(e, item));
        return *this;
    }
    // A default-constructed DemoEvent is written as a quit: the read-back test finds kTagQuit, and
    // the cut table counts it as one byte.
    Builder& quit() {
        add(put_demo_event(DemoEvent{}, item));
        return *this;
    }
    // The record length depends on prev as well as value. In recorded_demo the clock run from 0 to
    // 1500 takes 4 bytes, while 1500 to 1516 and 1516 to 1517 take 3 bytes each. A count of 0 is
    // refused as "bad tick run" (EndlessRunInARecording).
    Builder& run(uint8_t tag, uint32_t prev, uint32_t value, uint32_t count) {
        add(put_demo_run(tag, prev, value, count, item));
        return *this;
    }
    // frames must equal the number of snapshots written before it, or the parser reports the
    // mismatch (WrongFrameCount).
    Builder& end(uint32_t frames, uint64_t state = 0) {
        add(put_demo_end(frames, state, item));
        return *this;
    }
};

// A three-frame session that uses every record kind. Its exact byte layout is listed above kCuts,
// and the bad and cut cases patch or truncate it at fixed offsets, so any change to it shifts
// those cases.
Bytes recorded_demo() {
    DemoHeader h;
    h.width = 1024;
    h.height = 768;
    h.cur_res = 3;
    h.flags = kDemoSettingsChecked | kDemoFinalStateChecked;
    h.settings = 0x1122334455667788ull;
    Builder b(h);
    // Frame 1 holds a clock run, a key down and a snapshot; frame 2 a seed run, two clock runs, a
    // quit and a same. Frame 3 is a wrapping seed run and a snapshot whose keys are listed in
    // ascending order. The last seed run comes after the last snapshot, so it falls in the tail.
    b.run(kTagClockRun, 0, 1500, 4)
        .keydown(SDLK_RETURN)
        .keys({SDLK_RETURN})
        .run(kTagSeedRun, 0, 0xfffffff0u, 1)
        .run(kTagClockRun, 1500, 1516, 2)
        .run(kTagClockRun, 1516, 1517, 30)
        .quit()
        .same()
        .run(kTagSeedRun, 0xfffffff0u, 5, 1) // the tick count wraps
        .keys({SDLK_SPACE, SDLK_UP, SDLK_LSHIFT})
        .run(kTagSeedRun, 5, 21, 1)
        .end(3, 0xabcdef);
    return b.bytes;
}

TEST(DemoFormat, ReadsBackWhatWasWritten) {
    const Bytes bytes = recorded_demo();
    Demo d;
    std::string error;
    ASSERT_TRUE(parse_demo(bytes.data(), bytes.size(), &d, &error)) << error;
    EXPECT_EQ(d.header.width, 1024);
    EXPECT_EQ(d.header.height, 768);
    EXPECT_EQ(d.header.cur_res, 3);
    EXPECT_EQ(d.header.settings, 0x1122334455667788ull);
    EXPECT_EQ(d.frame_count, 3u);
    EXPECT_EQ(d.final_state, 0xabcdefu);
    ASSERT_EQ(d.frames.size(), 4u); // three frames and the tail

    // Each frame holds a half-open range into the shared pool d.keys; this copies that range out
    // for comparison.
    auto keys_of = [&](int f) {
        return std::vector<uint16_t>(d.keys.begin() + d.frames[f].keys_begin,
                                     d.keys.begin() + d.frames[f].keys_end);
    };
    EXPECT_EQ(keys_of(0), std::vector<uint16_t>{SDLK_RETURN});
    // The same record in frame 1 yields the keys of frame 0.
    EXPECT_EQ(keys_of(1), std::vector<uint16_t>{SDLK_RETURN});
    EXPECT_EQ(keys_of(2), (std::vector<uint16_t>{SDLK_SPACE, SDLK_UP, SDLK_LSHIFT}));

    ASSERT_EQ(d.events.size(), 2u);
    EXPECT_EQ(d.events[0].tag, kTagKeyDown);
    EXPECT_EQ(d.events[0].sym, SDLK_RETURN);
    EXPECT_EQ(d.events[0].mod, KMOD_LSHIFT);
    EXPECT_EQ(d.events[0].unicode, 'x');
    EXPECT_EQ(d.events[1].tag, kTagQuit);
    // events_end indexes the shared event pool cumulatively, so frame 0 owns event 0 and frame 1
    // owns event 1.
    EXPECT_EQ(d.frames[0].events_end, 1u);
    EXPECT_EQ(d.frames[1].events_end, 2u);

    ASSERT_EQ(d.seed_runs.size(), 3u);
    EXPECT_EQ(d.seed_runs[0].value, 0xfffffff0u);
    EXPECT_EQ(d.seed_runs[1].value, 5u);
    EXPECT_EQ(d.seed_runs[2].value, 21u);
    // The seed run written after the last snapshot belongs to the tail frame, index 3.
    EXPECT_EQ(d.frames[3].seed_begin, 2u);
    EXPECT_EQ(d.frames[3].seed_end, 3u);
    // Clock runs are spread the same way: run 0 goes to frame 0, and runs 1 and 2 go to frame 1.
    ASSERT_EQ(d.clock_runs.size(), 3u);
    EXPECT_EQ(d.clock_runs[2].value, 1517u);
    EXPECT_EQ(d.clock_runs[2].count, 30u);
    EXPECT_EQ(d.frames[0].clock_end, 1u);
    EXPECT_EQ(d.frames[1].clock_begin, 1u);
    EXPECT_EQ(d.frames[1].clock_end, 3u);
}

// name becomes the test name, and reason must appear as a substring of the parser's error.
struct BadCase {
    const char* name;
    Bytes bytes;
    const char* reason;
};

// Lets gtest print a failing case by its name rather than dumping its byte vector.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Writes v little-endian into bytes 8 and 9, which the OtherVersion case shows are read as the
// format version.
Bytes with_version(uint16_t v) {
    Bytes b = recorded_demo();
    b[8] = static_cast<uint8_t>(v);
    b[9] = static_cast<uint8_t>(v >> 8);
    return b;
}

// cut(20) ends inside the header; HeaderOnly in kCuts shows the header is 32 bytes.
Bytes cut(size_t keep) {
    Bytes b = recorded_demo();
    b.resize(keep);
    return b;
}

Bytes patched(size_t at, uint8_t value) {
    Bytes b = recorded_demo();
    b[at] = value;
    return b;
}

// Bytes 16 and 17 hold the display mode little-endian. A negative mode goes through uint16_t, so
// -1 is written as two 0xff bytes.
Bytes with_mode(int16_t mode) {
    Bytes b = recorded_demo();
    b[16] = static_cast<uint8_t>(mode);
    b[17] = static_cast<uint8_t>(static_cast<uint16_t>(mode) >> 8);
    return b;
}

// Width goes into bytes 12 and 13 and height into 14 and 15, both little-endian.
Bytes with_display(uint16_t width, uint16_t height) {
    Bytes b = recorded_demo();
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    return b;
}

// A header, `count` one-byte items `tag`, then `frames` empty snapshots and the end marker.
Bytes many(uint8_t tag, size_t count, uint32_t frames) {
    Builder b;
    // Raw tag bytes, each a complete one-byte record (quit and same are one byte each in the cut
    // table).
    b.bytes.insert(b.bytes.end(), count, tag);
    for (uint32_t i = 0; i < frames; ++i) {
        b.same();
    }
    // Same-keys items are frames themselves, so the end marker must count them; otherwise only the
    // loop's frames count. For example, many(kTagSameKeys, kDemoMaxFrames + 1, 0) writes an end
    // marker of kDemoMaxFrames + 1.
    const uint32_t snapshots = tag == kTagSameKeys ? static_cast<uint32_t>(count) : frames;
    return b.end(snapshots).bytes;
}

std::vector<BadCase> bad_cases() {
    const Bytes good = recorded_demo();
    // A single zero byte past the end marker, which the parser reports as "1 bytes after the end
    // marker".
    Bytes trailing = good;
    trailing.push_back(0);
    // In WrongFrameCount, good.size() - 12 is the second byte of the 13-byte end marker, which the
    // expected message shows is read as the frame count. The size and mode cases sit on each side
    // of the accepted limits tested in kGoodHeaders.
    return {
        {"Empty", {}, "empty file, not a demo"},
        {"NotADemo", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, "not a demo"},
        {"ShorterThanTheMagic", Bytes{'K', 'O', 'R'}, "not a demo"},
        {"OtherVersion", with_version(2), "demo format 2, this build reads 1"},
        {"CutInTheHeader", cut(20), "demo cut short in its header"},
        {"UnknownRecord", patched(kDemoHeaderSize, 0x7a), "bad record 0x7a at byte 32"},
        {"BytesAfterTheEnd", trailing, "1 bytes after the end marker"},
        {"WrongFrameCount", patched(good.size() - 12, 4),
         "end marker counts 4 frames, the file holds 3"},
        {"UnknownFlags", patched(18, 0x80), "unknown flags"},
        {"BadDisplayMode", patched(16, 9), "bad demo header (display mode 9)"},
        {"DisplayMode6", patched(16, 6), "bad demo header (display mode 6)"},
        {"DisplayModeMinus1", with_mode(-1), "bad demo header (display mode -1)"},
        {"DisplayTooWide", with_display(7681, 768), "display size 7681x768 not supported"},
        {"DisplayTooHigh", with_display(1024, 4321), "display size 1024x4321 not supported"},
        {"DisplayTooNarrow", with_display(63, 768), "display size 63x768 not supported"},
        {"DisplayTooLow", with_display(1024, 47), "display size 1024x47 not supported"},
        {"DisplayHuge", with_display(65535, 65535), "display size 65535x65535 not supported"},
        {"EndedDuringTheStartUp", with_display(0, 0),
         "the recording ended during the start-up, before the game began"},
        {"MoreFramesThanADemoMayHold", many(kTagSameKeys, kDemoMaxFrames + 1, 0),
         "longer than a demo may be (more than 1048576 frames)"},
        // Two million quit events in one frame: 16 MiB for what a session never makes.
        {"MoreEventsThanASessionMakes", many(kTagQuit, 2000000, 1),
         "more events and tick runs than a session makes (2000000 of them in 1 frames)"},
        {"KeyOutOfRange", Builder().keys({400}).end(1).bytes, "bad key snapshot"},
        {"KeysOutOfOrder", Builder().keys({SDLK_UP, SDLK_SPACE}).end(1).bytes, "bad key snapshot"},
        {"EndlessRunInARecording", Builder().run(kTagSeedRun, 0, 7, 0).same().end(1).bytes,
         "bad tick run"},
    };
}

class BadDemo : public ::testing::TestWithParam<BadCase> {};

// A refusal must return false, carry its reason and fit on one line, since the check below rejects
// any newline in the message.
TEST_P(BadDemo, IsRefusedWithItsReason) {
    const BadCase& c = GetParam();
    Demo d;
    std::string error;
    EXPECT_FALSE(parse_demo(c.bytes.data(), c.bytes.size(), &d, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, BadDemo, ::testing::ValuesIn(bad_cases()),
                         [](const ::testing::TestParamInfo<BadCase>& i) {
                             return std::string(i.param.name);
                         });

// The accepted extremes of the header's limits, beside the refused neighbours above: each of
// these plays, with its display as it was recorded.
struct GoodHeader {
    const char* name;
    uint16_t width, height;
    int16_t cur_res;
};

// Sets the display first, then overwrites the mode bytes 16 and 17 the same way with_mode does.
Bytes with_header(const GoodHeader& c) {
    Bytes b = with_display(c.width, c.height);
    b[16] = static_cast<uint8_t>(c.cur_res);
    b[17] = static_cast<uint8_t>(static_cast<uint16_t>(c.cur_res) >> 8);
    return b;
}

// The bounds 7680x4320 and 64x48, and the modes 0 and 5, each sit next to a refused case in
// bad_cases: 7681, 4321, 63, 47, 6 and -1.
const GoodHeader kGoodHeaders[] = {
    {"LargestDisplay", 7680, 4320, 3}, {"WidestDisplay", 7680, 768, 3},
    {"HighestDisplay", 1024, 4320, 3}, {"SmallestDisplay", 64, 48, 3},
    {"NarrowestDisplay", 64, 768, 3},  {"LowestDisplay", 1024, 48, 3},
    {"DisplayMode5", 1280, 1024, 5},   {"DisplayMode0", 320, 240, 0},
};

TEST(DemoFormat, TheAcceptedExtremesOfTheHeaderPlayAsRecorded) {
    // Only header bytes change, so each case must still read all three frames and the end marker.
    for (const GoodHeader& c : kGoodHeaders) {
        SCOPED_TRACE(c.name);
        const Bytes b = with_header(c);
        Demo d;
        std::string error;
        ASSERT_TRUE(parse_demo(b.data(), b.size(), &d, &error)) << error;
        EXPECT_EQ(d.header.width, c.width);
        EXPECT_EQ(d.header.height, c.height);
        EXPECT_EQ(d.header.cur_res, c.cur_res);
        EXPECT_EQ(d.frame_count, 3u);
        EXPECT_TRUE(d.complete);
    }
}

// A recording cut off anywhere: what it holds up to its last key snapshot plays, the rest is
// left out, and there is no final state to compare.
struct Cut {
    const char* name;
    size_t keep; // bytes kept of recorded_demo()
    // The whole frames expected to survive the cut; the three counts after it are the pool sizes
    // those frames use.
    uint32_t frames;
    size_t events, seed_runs, clock_runs;
};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << c.name;
}

// recorded_demo() item by item: clock run 4 bytes, key down 7, snapshot 5 (frame 1 ends at 48),
// seed run 3, clock runs 3 and 3, quit 1, same 1 (frame 2 ends at 59), seed run 3, snapshot 9
// (frame 3 ends at 71), seed run 3, end marker 13 (87 bytes in all).
const Cut kCuts[] = {
    {"HeaderOnly", 32, 0, 0, 0, 0},         {"InTheFirstRun", 34, 0, 0, 0, 0},
    {"InTheFirstSnapshot", 46, 0, 0, 0, 0}, {"AfterTheFirstFrame", 48, 1, 1, 0, 1},
    {"InTheSecondFrame", 55, 1, 1, 0, 1},   {"AfterTheSecondFrame", 59, 2, 2, 1, 3},
    {"InTheThirdSnapshot", 66, 2, 2, 1, 3}, {"BeforeTheEndMarker", 74, 3, 2, 2, 3},
    {"InTheEndMarker", 80, 3, 2, 2, 3},
};

class CutRecording : public ::testing::TestWithParam<Cut> {};

TEST_P(CutRecording, PlaysToItsLastWholeFrame) {
    const Cut& c = GetParam();
    const Bytes good = recorded_demo();
    // Guards the byte layout that every keep value in kCuts depends on.
    ASSERT_EQ(good.size(), 87u);
    Bytes b(good.begin(), good.begin() + static_cast<long>(c.keep));
    Demo d;
    std::string error;
    ASSERT_TRUE(parse_demo(b.data(), b.size(), &d, &error)) << error;
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(d.frame_count, c.frames);
    // frames always has one entry more than frame_count: the tail after the last whole frame.
    ASSERT_EQ(d.frames.size(), c.frames + 1u);
    EXPECT_EQ(d.events.size(), c.events);
    EXPECT_EQ(d.seed_runs.size(), c.seed_runs);
    EXPECT_EQ(d.clock_runs.size(), c.clock_runs);
    // No end marker was read, so there is no final state and it stays 0.
    EXPECT_EQ(d.final_state, 0u);
    // The tail after the last whole frame is empty: nothing of the frame that was cut is played.
    const DemoFrame& tail = d.frames.back();
    EXPECT_EQ(tail.seed_begin, tail.seed_end);
    EXPECT_EQ(tail.clock_begin, tail.clock_end);
    // events_end is cumulative, so a tail that adds no events ends at the kept count.
    EXPECT_EQ(tail.events_end, c.events);
    // A cut never touches the header, so its fields come through unchanged.
    EXPECT_EQ(d.header.width, 1024);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, CutRecording, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<Cut>& i) {
                             return std::string(i.param.name);
                         });

TEST(DemoFormat, TheWholeFileIsComplete) {
    const Bytes good = recorded_demo();
    Demo d;
    std::string error;
    ASSERT_TRUE(parse_demo(good.data(), good.size(), &d, &error)) << error;
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.final_state, 0xabcdefu);
}

TEST(DemoFormat, EveryPrefixAndNoiseStaysInBoundsAndNeverGainsFrames) {
    // Every prefix of a good demo: refused only while the header is incomplete, then a cut
    // recording whose frames never go down as bytes are added. Then a run of noise after a good
    // header: refused, never read out of bounds (the sanitizer build would say).
    const Bytes good = recorded_demo();
    uint32_t frames = 0;
    for (size_t keep = 0; keep < good.size(); ++keep) {
        Bytes b(good.begin(), good.begin() + static_cast<long>(keep));
        Demo d;
        std::string error;
        const bool ok = parse_demo(b.data(), b.size(), &d, &error);
        // Parsing succeeds exactly when the whole header is present; any prefix shorter than
        // kDemoHeaderSize is refused.
        EXPECT_EQ(ok, keep >= kDemoHeaderSize) << keep << ": " << error;
        if (ok) {
            // Adding bytes may complete another frame but must never lose one; the count is also
            // capped at the file's 3 frames.
            EXPECT_GE(d.frame_count, frames) << keep;
            EXPECT_LE(d.frame_count, 3u) << keep;
            frames = d.frame_count;
        }
    }
    EXPECT_EQ(frames, 3u);
    // A good header followed by 4000 pseudo-random bytes. The generator has a fixed seed, so every
    // run feeds the parser the same bytes.
    Bytes noise(good.begin(), good.begin() + kDemoHeaderSize);
    uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        // Keeps bits 16 to 23 of the state, not its low byte.
        noise.push_back(static_cast<uint8_t>(state >> 16));
    }
    Demo d;
    std::string error;
    EXPECT_FALSE(parse_demo(noise.data(), noise.size(), &d, &error));
}

TEST(DemoFormat, UnpacksIntoPoolsOfExactlyTheSizeNeeded) {
    // A long session of few bytes a frame: the pools are asked for once, at their final size,
    // not grown by doubling (which would ask for up to twice as much).
    Builder b;
    // Each frame is a seed run followed by a same record, so the file grows by only a few bytes
    // per frame.
    const uint32_t kFrames = 100000;
    for (uint32_t i = 0; i < kFrames; ++i) {
        b.run(kTagSeedRun, i, i + 1, 1).same();
    }
    // The quit comes after the last snapshot, so it belongs to the tail, and the event pool must
    // hold exactly one.
    b.quit().end(kFrames);
    Demo d;
    std::string error;
    ASSERT_TRUE(parse_demo(b.bytes.data(), b.bytes.size(), &d, &error)) << error;
    EXPECT_EQ(d.frames.size(), kFrames + 1u);
    EXPECT_EQ(d.frames.capacity(), d.frames.size());
    EXPECT_EQ(d.seed_runs.capacity(), d.seed_runs.size());
    EXPECT_EQ(d.events.capacity(), 1u);
    // Even with exact sizes, the memory counted by demo_memory must fit within the per-frame
    // budget for every frame.
    EXPECT_LE(demo_memory(d.frames.size(), d.keys.size(), d.events.size(),
                          d.seed_runs.size() + d.clock_runs.size()),
              kDemoMemoryPerFrame * d.frames.size());
}

TEST(DemoFormat, TheLargestDemoStaysWithinItsStatedMemory) {
    // The limits together: the most a file may make playback ask for, about 97 MiB.
    const size_t most = kDemoMemoryPerFrame * (size_t(kDemoMaxFrames) + 1) + kDemoMemorySlack;
    EXPECT_LT(most, size_t(100) << 20);
    // A frame-only file at the frame limit fits it.
    const Bytes b = many(kTagSameKeys, kDemoMaxFrames, 0);
    Demo d;
    std::string error;
    ASSERT_TRUE(parse_demo(b.data(), b.size(), &d, &error)) << error;
    EXPECT_EQ(d.frame_count, kDemoMaxFrames);
    // Measured by capacity rather than size, so memory reserved but not used counts against the
    // limit too.
    EXPECT_LE(demo_memory(d.frames.capacity(), d.keys.capacity(), d.events.capacity(),
                          d.seed_runs.capacity() + d.clock_runs.capacity()),
              most);
}

// ---------------------------------------------------------------------------------------------

struct KeyName {
    const char* name;
    int code;
};

void PrintTo(const KeyName& c, std::ostream* os) {
    *os << c.name;
}

class KeyNames : public ::testing::TestWithParam<KeyName> {};

TEST_P(KeyNames, NameTheKeysOfSdl) {
    EXPECT_EQ(demo_key_code(GetParam().name), GetParam().code);
}

// Names match regardless of case ("return", "Escape"), and decimal numbers are taken as codes: 300
// is accepted, 323 is not. Unknown names and the empty string give -1.
INSTANTIATE_TEST_SUITE_P(
    Script, KeyNames,
    ::testing::Values(KeyName{"SPACE", SDLK_SPACE}, KeyName{"return", SDLK_RETURN},
                      KeyName{"Escape", SDLK_ESCAPE}, KeyName{"LSHIFT", SDLK_LSHIFT},
                      KeyName{"F2", SDLK_F2}, KeyName{"F12", SDLK_F12}, KeyName{"KP1", SDLK_KP1},
                      KeyName{"KP_MINUS", SDLK_KP_MINUS}, KeyName{"d", SDLK_d},
                      KeyName{"4", SDLK_4}, KeyName{"300", 300}, KeyName{"323", -1},
                      KeyName{"F16", -1}, KeyName{"SPCE", -1}, KeyName{"", -1}),
    [](const ::testing::TestParamInfo<KeyName>& i) {
        // Names as written, made into test names: "return" -> "Return", "" -> "Empty".
        std::string n = i.param.name;
        if (n.empty()) {
            return std::string("Empty");
        }
        // Any character that is not a letter or digit becomes '_'; "KP_MINUS" already fits.
        for (char& c : n) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
        // A name starting with a digit gets a "Key" prefix: "4" becomes "Key4" and "300" becomes
        // "Key300".
        return (std::isdigit(static_cast<unsigned char>(n[0])) ? "Key" : "") + n;
    });

TEST(DemoScript, CompilesFramesKeysEventsAndAScriptedClock) {
    const std::string script = "# menu, then fly\n"
                               "size 1024 768\n"
                               "tick 20\n"
                               "frames 1 keys=RETURN\n"
                               "frames 2 keys=space,LEFT   # fire while turning\n"
                               "event keydown ESCAPE\n"
                               "quit\n"
                               "frames 1\n";
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(compile_demo_script(script, &bytes, &error)) << error;
    Demo d;
    ASSERT_TRUE(parse_demo(bytes.data(), bytes.size(), &d, &error)) << error;
    EXPECT_EQ(d.header.width, 1024);
    EXPECT_EQ(d.header.cur_res, 3);
    // A scripted demo sets only kDemoSyntheticTicks, so neither the settings nor the final state
    // is checked.
    EXPECT_EQ(d.header.flags, kDemoSyntheticTicks);
    // frames 1, frames 2 and frames 1 add up to 4 frames.
    EXPECT_EQ(d.frame_count, 4u);
    // The snapshot lists SPACE first even though the script wrote "space,LEFT", consistent with
    // keys being stored in ascending order.
    EXPECT_EQ(d.keys[d.frames[1].keys_begin], SDLK_SPACE);
    EXPECT_EQ(d.frames[2].keys_end - d.frames[2].keys_begin, 2u);
    // A frames line without keys= gives an empty snapshot.
    EXPECT_EQ(d.frames[3].keys_end, d.frames[3].keys_begin);
    // Both events are taken by the fourth frame.
    EXPECT_EQ(d.frames[2].events_end, 0u);
    EXPECT_EQ(d.frames[3].events_end, 2u);
    EXPECT_EQ(d.events[0].sym, SDLK_ESCAPE);
    EXPECT_EQ(d.events[1].tag, kTagQuit);
    // One standing value per frame and clock, a tick apart; the tail has its own.
    ASSERT_EQ(d.seed_runs.size(), 5u);
    for (uint32_t f = 0; f < 5; ++f) {
        EXPECT_EQ(d.frames[f].seed_end - d.frames[f].seed_begin, 1u);
        // tick 20 spaces the values 20 apart, and a count of 0 marks a standing value. Frame 2,
        // for example, gets seed 1000040 and clock 1040. EndlessRunInARecording shows a zero count
        // is refused in a Builder-made file.
        EXPECT_EQ(d.seed_runs[f].value, 1000000u + 20u * f);
        EXPECT_EQ(d.seed_runs[f].count, 0u);
        EXPECT_EQ(d.clock_runs[f].value, 1000u + 20u * f);
    }
}

// The script's sizes at the ends of the game's display modes and of a demo's display: each
// compiles to the display mode the game picks for its width, and plays.
TEST(DemoScript, TheExtremeSizesGiveTheirDisplayModes) {
    // The width picks the mode: 320 gives 0 and 1280 gives 5, while 7680 and 64 fall back to 2.
    const struct {
        const char* size;
        uint16_t width, height;
        int16_t mode;
    } cases[] = {{"size 320 240", 320, 240, 0},
                 {"size 1280 1024", 1280, 1024, 5},
                 {"size 7680 4320", 7680, 4320, 2},
                 {"size 64 48", 64, 48, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes bytes;
        std::string error;
        ASSERT_TRUE(compile_demo_script(std::string(c.size) + "\nframes 1\n", &bytes, &error))
            << error;
        Demo d;
        ASSERT_TRUE(parse_demo(bytes.data(), bytes.size(), &d, &error)) << error;
        EXPECT_EQ(d.header.width, c.width);
        EXPECT_EQ(d.header.height, c.height);
        EXPECT_EQ(d.header.cur_res, c.mode);
    }
}

TEST(DemoScript, AnUnknownWidthKeepsTheDefaultDisplayMode) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(compile_demo_script("size 1000 700\nframes 1\n", &bytes, &error)) << error;
    Demo d;
    ASSERT_TRUE(parse_demo(bytes.data(), bytes.size(), &d, &error)) << error;
    // 1000 matches no mode's width, so the default mode 2 is kept while the width stays as
    // written.
    EXPECT_EQ(d.header.cur_res, 2);
    EXPECT_EQ(d.header.width, 1000);
}

struct ScriptError {
    const char* name;
    const char* script;
    const char* error;
};

void PrintTo(const ScriptError& c, std::ostream* os) {
    *os << c.name;
}

class ScriptErrors : public ::testing::TestWithParam<ScriptError> {};

// The whole message is compared, including the line number counted from 1.
TEST_P(ScriptErrors, NameTheLineAndTheFault) {
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(compile_demo_script(GetParam().script, &bytes, &error));
    EXPECT_EQ(error, GetParam().error);
}

// ZeroFrames shares NoCount's message: a count of 0 is treated as if no count were given.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptErrors,
    ::testing::Values(
        ScriptError{"UnknownCommand", "frames 1\nfly 3\n", "line 2: unknown command 'fly'"},
        ScriptError{"UnknownKey", "frames 2 keys=SPACE,WARP\n", "line 1: unknown key 'WARP'"},
        ScriptError{"NoCount", "frames\n",
                    "line 1: frames takes a count and, optionally, keys=NAME,NAME"},
        ScriptError{"ZeroFrames", "frames 0\n",
                    "line 1: frames takes a count and, optionally, keys=NAME,NAME"},
        ScriptError{"KeysWithoutKeysWord", "frames 2 SPACE\n",
                    "line 1: expected keys=NAME,NAME after the count"},
        ScriptError{"SizeAfterFrames", "frames 1\nsize 640 480\n",
                    "line 2: size must come before the first frame"},
        ScriptError{"BadEvent", "event keyup SPACE\n",
                    "line 1: expected \"event keydown KEY\", \"event quit\" or \"quit\""}),
    [](const ::testing::TestParamInfo<ScriptError>& i) { return std::string(i.param.name); });

} // namespace
