// The demo file: what a recorded or scripted session holds, and how it is written and read back.
// The game records and plays demos through demo/demo.h; tools/demo/make_demo writes them from a
// script. Both share this code, so there is one definition of the bytes. docs/demo-format.md
// describes the same layout for a reader without the code.
//
// Layout, all numbers little-endian:
//
//   header, 32 bytes:
//     0  8  magic "KORVDEMO"
//     8  2  format version (kDemoVersion)
//    10  2  header size (32)
//    12  2  display width        14  2  display height
//    16  2  cur_res (signed)     18  2  flags (kDemo... below)
//    20  8  settings fingerprint (demo_settings_fingerprint; checked when kDemoSettingsChecked)
//    28  4  reserved, 0
//   items, each one tag byte and its fields:
//     'K' n:u16, then n held keys as u16 SDLKey codes, strictly ascending, each < SDLK_LAST.
//         The key snapshot of one frame; it closes that frame's record.
//     'S' the same held keys as the previous snapshot (none before the first); closes a frame.
//     'Q' an SDL_QUIT event.
//     'D' sym:u16 mod:u16 unicode:u16, an SDL_KEYDOWN event.
//     'T' delta:varint count:varint, a run of `count` equal GetTickCount readings.
//     'C' delta:varint count:varint, a run of `count` equal sprite clock readings.
//     'E' frames:u32 state:u64, the end marker: the number of key snapshots in the file and the
//         hash of the game's state at the end (kDemoFinalStateChecked). Nothing may follow it.
//
// A file without its end marker is a recording that was cut off (a kill, a crash, a full disk):
// the recorder writes each frame whole as it closes, so what is on disk up to the last key
// snapshot is good. Such a file plays to its last whole frame; anything after that snapshot (a
// frame that was never closed, an item cut in half) is left out, and there is no final state to
// compare. A header whose display is 0 x 0 is the recorder's provisional one: the recording
// ended during the start-up, before the game began, and holds nothing to play.
//
// A frame's record is everything up to and including its key snapshot: the events the game took
// from the queue and the tick counts it read since the previous snapshot. What comes after the
// last snapshot (the end of the last frame: its drawing reads ticks too) sits before 'E'.
// The two tick streams are run-length encoded separately; a run's delta is its value minus the
// value of the previous run of the same stream (0 before the first), as a 32-bit difference that
// wraps, zigzag-encoded into an unsigned LEB128 varint of at most 5 bytes. A run of count 0 stands
// for every further reading of its frame; scripted demos use it for their synthetic clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t kDemoVersion = 1;
constexpr size_t kDemoHeaderSize = 32;
constexpr size_t kDemoKeyLimit = 323;                  // SDLK_LAST of SDL 1.2
constexpr size_t kDemoMaxItem = 3 + 2 * kDemoKeyLimit; // the largest item: a full key snapshot
constexpr size_t kDemoMaxFileSize = size_t(64) << 20;

// What a playback may hold. The unpacked demo takes 28 bytes a frame plus 8 for each event
// and tick run (a real session makes one to three of those a frame), so a file of a few bytes a
// frame may unpack to many times its size. The frame count is capped, and so is the memory the
// items need on average over the frames: whatever a file claims, playback asks for at most
// kDemoMemoryPerFrame * (kDemoMaxFrames + 1) + kDemoMemorySlack bytes (about 97 MiB), and a
// real session for about 40 to 80 bytes a frame. The recorder stops adding frames at the cap.
constexpr uint32_t kDemoMaxFrames = uint32_t(1) << 20; // 4 h 51 min at 60 frames a second
constexpr size_t kDemoMemoryPerFrame = 96;
constexpr size_t kDemoMemorySlack = size_t(1) << 20;

// The display sizes a demo may ask for: from a size the game still draws its frame on (the
// tests play at 160 x 120) to the largest screens made (7680 x 4320). Anything else is refused
// before the display is opened.
constexpr uint16_t kDemoMinWidth = 64, kDemoMinHeight = 48;
constexpr uint16_t kDemoMaxWidth = 7680, kDemoMaxHeight = 4320;

enum DemoFlags : uint16_t {
    kDemoSyntheticTicks = 1,    // ticks are scripted: reading past a frame's runs is not an error
    kDemoSettingsChecked = 2,   // playback refuses other settings files than the recorded ones
    kDemoFinalStateChecked = 4, // playback compares the state it ends in with the recorded one
    kDemoKnownFlags = 7,
};

enum DemoTag : uint8_t {
    kTagKeys = 'K',
    kTagSameKeys = 'S',
    kTagQuit = 'Q',
    kTagKeyDown = 'D',
    kTagSeedRun = 'T',
    kTagClockRun = 'C',
    kTagEnd = 'E',
};

struct DemoHeader {
    uint16_t width = 800;
    uint16_t height = 600;
    int16_t cur_res = 2;
    uint16_t flags = 0;
    uint64_t settings = 0;
};

struct DemoEvent {
    uint8_t tag = kTagQuit; // kTagQuit or kTagKeyDown
    uint16_t sym = 0, mod = 0, unicode = 0;
};

struct DemoRun {
    uint32_t value = 0;
    uint32_t count = 0; // 0: every further reading of the frame
};

// One frame's record, as ranges into the demo's pools. The ranges of `keys` may be shared with
// the previous frame (a 'S' snapshot).
struct DemoFrame {
    uint32_t keys_begin = 0, keys_end = 0;
    uint32_t events_end = 0; // events arrive in one queue: this frame adds those up to here
    uint32_t seed_begin = 0, seed_end = 0;
    uint32_t clock_begin = 0, clock_end = 0;
};

// A whole demo, checked and unpacked. `frames` has one entry per key snapshot plus one more: the
// tail read after the last snapshot.
struct Demo {
    DemoHeader header;
    std::vector<uint16_t> keys;
    std::vector<DemoEvent> events;
    std::vector<DemoRun> seed_runs, clock_runs;
    std::vector<DemoFrame> frames;
    uint32_t frame_count = 0;
    uint64_t final_state = 0;
    bool complete = false; // the end marker is there (false: a recording cut off, see above)
};

// The bytes a demo's pools take once unpacked.
size_t demo_memory(size_t frames, size_t keys, size_t events, size_t runs);

// Encoders: each writes one piece into `out` (at least kDemoHeaderSize or kDemoMaxItem bytes)
// and returns the number of bytes written.
size_t put_demo_header(const DemoHeader& header, uint8_t* out);
size_t put_demo_keys(const uint16_t* keys, size_t count, uint8_t* out);
size_t put_demo_same_keys(uint8_t* out);
size_t put_demo_event(const DemoEvent& event, uint8_t* out);
// `tag` is kTagSeedRun or kTagClockRun; `previous` is the value of the stream's previous run.
size_t put_demo_run(uint8_t tag, uint32_t previous, uint32_t value, uint32_t count, uint8_t* out);
size_t put_demo_end(uint32_t frames, uint64_t final_state, uint8_t* out);

// Checks and unpacks a whole demo. On failure returns false with a one-line reason in `error`
// (e.g. "demo format 2, this build reads 1"). Checks and counts first, then unpacks into pools
// of exactly the size needed: nothing is asked for before the whole file has passed.
bool parse_demo(const uint8_t* data, size_t size, Demo* demo, std::string* error);

// Reads a file of at most kDemoMaxFileSize bytes and parses it.
bool load_demo(const char* path, Demo* demo, std::string* error);

// 64-bit FNV-1a, the hash used for frames, settings and states.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
inline uint64_t fnv1a(uint64_t hash, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ p[i]) * kFnvPrime;
    }
    return hash;
}
