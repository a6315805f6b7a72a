// A session played with a pad alone, recorded by the real game: into the flight with A, flying,
// firing and choosing weapons with the stick, the hat and the buttons, the pad pulled out and put
// back, Start back to the menu, the stick down to Quit and A to take it. The recording holds only
// keys, so the game binary plays it back without any pad, frame for frame.
#include "demo/demo.h"
#include "demo/format.h"
#include "app/startup.h"
#include "platform/joystick.h"
#include "recording_child.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using test_support::run_game_binary;
using test_support::RunResult;
using test_support::TempDir;

using test_support::have_game_data;
using test_support::lines_of;
using test_support::link_game_data;

namespace {

constexpr Uint32 kA = 1u << 0, kB = 1u << 1, kY = 1u << 3, kStart = 1u << 7;

// The pad in its n-th reading: the game reads it once a frame, so n is also the number of the
// frame's key snapshot in the recording.
int reads = 0;
bool scripted_pad(PadState* s) {
    const int n = reads++;
    s->present = true;
    if (n >= 3 && n <= 5) {
        s->buttons = kA; // Enter in the menu: New game; then held on into the flight
    } else if (n >= 9 && n <= 38) {
        s->axes[0] = 32767; // right, pushed fully: the boost
        s->buttons = kA;
    } else if (n >= 39 && n <= 58) {
        s->axes[0] = -20000; // up and to the left
        s->axes[1] = -20000;
        s->buttons = kA;
    } else if (n >= 59 && n <= 63) {
        s->buttons = kY; // the Hydra
    } else if (n >= 64 && n <= 83) {
        s->hat = SDL_HAT_DOWN;
        s->buttons = kA;
    } else if (n >= 84 && n <= 90) {
        // Pulled out with the trigger held.
        s->buttons = kA;
        s->axes[0] = 32767;
        s->present = false;
    } else if (n == 91) {
        // Put back at rest: a pad just come counts a control only once it was seen at rest.
    } else if (n >= 92 && n <= 100) {
        s->buttons = kB; // the Bushwhacker
    } else if (n >= 101 && n <= 110) {
        s->buttons = kA;
    } else if (n >= 111 && n <= 113) {
        s->buttons = kStart; // F2: back to the menu, and still held there
    } else if (n >= 119 && n <= 160) {
        s->axes[1] = 32767; // down the menu to Quit
    } else if (n >= 166) {
        s->buttons = kA; // Quit
    }
    return s->present;
}
const PadSource kScriptedPad = {scripted_pad};

TEST(PadDemo, RecordedThroughThePadPlaysBackWithoutOne) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR << " (build game_data)";
    }
    TempDir dir(false);
    link_game_data(dir);
    ASSERT_EQ(record_in_child(dir.path(), &kScriptedPad), 0);

    Demo demo;
    std::string error;
    ASSERT_TRUE(load_demo((dir.path() + "/run.kvd").c_str(), &demo, &error)) << error;
    // Every frame until A took Quit, and no more.
    ASSERT_EQ(demo.frame_count, 167u);

    // What the pad held is in the key snapshots, frame by frame.
    EXPECT_EQ(keys_of(demo, 3), std::vector<uint16_t>{SDLK_RETURN});
    EXPECT_TRUE(keys_of(demo, 4).empty()) << "A, held from the menu into the flight, fired";
    EXPECT_EQ(keys_of(demo, 20), (std::vector<uint16_t>{SDLK_SPACE, SDLK_RIGHT, SDLK_LSHIFT}));
    EXPECT_EQ(keys_of(demo, 45), (std::vector<uint16_t>{SDLK_SPACE, SDLK_UP, SDLK_LEFT}));
    EXPECT_EQ(keys_of(demo, 60), std::vector<uint16_t>{SDLK_2});
    EXPECT_EQ(keys_of(demo, 70), (std::vector<uint16_t>{SDLK_SPACE, SDLK_DOWN}));
    for (size_t f = 84; f <= 90; ++f) {
        EXPECT_TRUE(keys_of(demo, f).empty()) << "frame " << f << ": the pad was pulled out";
    }
    EXPECT_EQ(keys_of(demo, 95), std::vector<uint16_t>{SDLK_3});
    EXPECT_EQ(keys_of(demo, 111), std::vector<uint16_t>{SDLK_F2});
    EXPECT_TRUE(keys_of(demo, 112).empty()) << "Start, held into the menu, was Enter there";
    EXPECT_EQ(keys_of(demo, 130), std::vector<uint16_t>{SDLK_DOWN});
    EXPECT_EQ(keys_of(demo, 166), std::vector<uint16_t>{SDLK_RETURN});
    // And its key events in the queue: A in the menu, then Y, B and Start in flight, in order.
    std::vector<uint16_t> downs;
    for (const DemoEvent& e : demo.events) {
        if (e.tag == kTagKeyDown) {
            downs.push_back(e.sym);
        }
    }
    const std::vector<uint16_t> order = {SDLK_RETURN, SDLK_2, SDLK_3, SDLK_F2, SDLK_RETURN};
    auto at = downs.begin();
    for (uint16_t sym : order) {
        at = std::find(at, downs.end(), sym);
        ASSERT_NE(at, downs.end()) << "no key-down " << sym << " where expected";
    }

    // The binary, with no pad at all, shows the same frames and ends as the recording did.
    RunResult play = run_game_binary(
        dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=run.kvd", "KORVESSA_FRAME_HASHES=played.txt"});
    EXPECT_EQ(play.exit_status, 0) << play.err;
    EXPECT_EQ(play.err, "");
    const std::vector<std::string> recorded = lines_of(dir.read("recorded.txt"));
    const std::vector<std::string> played = lines_of(dir.read("played.txt"));
    EXPECT_GE(recorded.size(), 160u);
    EXPECT_EQ(played, recorded);
}

} // namespace
