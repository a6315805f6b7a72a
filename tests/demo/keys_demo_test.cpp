// A session played on keys of the player's own ("Keys.ini"), recorded by the real game: into the
// flight with K, flying with Q and Tab, firing with A, the Hydra on Z, a song on F6, the
// Bushwhacker on its own key 3, back to the menu with M, S down to Quit and K to take it. The
// recording holds the game's keys, so the game binary plays it back without the file, frame for
// frame, and with the file too: a playback is never translated again.
#include "demo/demo.h"
#include "demo/format.h"
#include "app/startup.h"
#include "platform/joystick.h"
#include "recording_child.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using test_support::have_game_data;
using test_support::lines_of;
using test_support::link_game_data;
using test_support::run_game_binary;
using test_support::RunResult;
using test_support::TempDir;

namespace {

const char* const kKeysIni = "# the keys of this session\n"
                             "Take     k\n"
                             "Fire     a\n"
                             "Left     q\n"
                             "Right    Tab\n"
                             "Boost    RightShift\n"
                             "Hydra    z\n"
                             "Song2    F6\n"
                             "Menu     m\n"
                             "Down     s\n";

// The keyboard keys held in frame n (the n-th key snapshot of the session).
std::vector<SDLKey> keyboard_in_frame(int n) {
    if (n >= 3 && n <= 4) {
        return {SDLK_k}; // New game
    }
    if (n >= 10 && n <= 30) {
        return {SDLK_a, SDLK_TAB};
    }
    if (n >= 31 && n <= 50) {
        return {SDLK_a, SDLK_q, SDLK_RSHIFT};
    }
    if (n >= 51 && n <= 53) {
        return {SDLK_z};
    }
    if (n >= 54 && n <= 70) {
        return {SDLK_a};
    }
    if (n >= 71 && n <= 72) {
        return {SDLK_F6};
    }
    if (n >= 73 && n <= 75) {
        return {SDLK_3}; // a key the file leaves alone
    }
    if (n >= 76 && n <= 90) {
        return {SDLK_a};
    }
    if (n == 91) {
        return {SDLK_m};
    }
    if (n >= 100 && n <= 130) {
        return {SDLK_s}; // three steps down, ten frames apart
    }
    if (n == 135) {
        return {SDLK_k}; // Quit
    }
    return {};
}

// SDL's keyboard as its driver keeps it, once per frame of input: the held keys in SDL's own key
// array, and a key event in SDL's queue for every key that went down or up. The pad's reading is
// the hook: the game takes it once per frame, as it takes the keyboard. There is no pad.
int reads = 0;
std::set<SDLKey> down_before;
bool scripted_keyboard(PadState* s) {
    const std::vector<SDLKey> now = keyboard_in_frame(reads++);
    Uint8* keys = SDL_GetKeyState(nullptr);
    std::set<SDLKey> down;
    for (SDLKey k : now) {
        down.insert(k);
    }
    for (int k = 0; k < SDLK_LAST; ++k) {
        const bool was = down_before.count(static_cast<SDLKey>(k)) != 0;
        const bool is = down.count(static_cast<SDLKey>(k)) != 0;
        keys[k] = is;
        if (was != is) {
            SDL_Event e{};
            e.type = is ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.type = e.type;
            e.key.state = is ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = static_cast<SDLKey>(k);
            SDL_PushEvent(&e);
        }
    }
    down_before = down;
    s->present = false;
    return false;
}
const PadSource kScriptedKeyboard = {scripted_keyboard};

TEST(KeysDemo, RecordedOnOwnKeysPlaysBackWithoutTheFile) {
    if (!have_game_data()) {
        GTEST_SKIP() << "no data tree at " << KORVESSA_GAME_DIR << " (build game_data)";
    }
    TempDir dir(false);
    link_game_data(dir);
    dir.write("Keys.ini", kKeysIni);
    ASSERT_EQ(record_in_child(dir.path(), &kScriptedKeyboard), 0);

    Demo demo;
    std::string error;
    ASSERT_TRUE(load_demo((dir.path() + "/run.kvd").c_str(), &demo, &error)) << error;
    // Every frame until K took Quit, and no more: the file's keys drove the menu too.
    ASSERT_EQ(demo.frame_count, 136u);

    // The game's keys are in the key snapshots, frame by frame, and none of the keyboard's own.
    EXPECT_EQ(keys_of(demo, 3), std::vector<uint16_t>{SDLK_RETURN});
    EXPECT_EQ(keys_of(demo, 20), (std::vector<uint16_t>{SDLK_SPACE, SDLK_RIGHT}));
    EXPECT_EQ(keys_of(demo, 40), (std::vector<uint16_t>{SDLK_SPACE, SDLK_LEFT, SDLK_LSHIFT}));
    EXPECT_EQ(keys_of(demo, 52), std::vector<uint16_t>{SDLK_2});
    EXPECT_EQ(keys_of(demo, 71), std::vector<uint16_t>{SDLK_KP2});
    EXPECT_EQ(keys_of(demo, 74), std::vector<uint16_t>{SDLK_3});
    EXPECT_EQ(keys_of(demo, 91), std::vector<uint16_t>{SDLK_F2});
    EXPECT_EQ(keys_of(demo, 105), std::vector<uint16_t>{SDLK_DOWN});
    EXPECT_EQ(keys_of(demo, 135), std::vector<uint16_t>{SDLK_RETURN});
    const std::vector<uint16_t> own = {SDLK_k, SDLK_a,  SDLK_q, SDLK_TAB, SDLK_RSHIFT,
                                       SDLK_z, SDLK_F6, SDLK_m, SDLK_s};
    for (uint16_t k : demo.keys) {
        EXPECT_EQ(std::find(own.begin(), own.end(), k), own.end()) << "keyboard key " << k;
    }
    // And in the key events, in their order.
    std::vector<uint16_t> downs;
    for (const DemoEvent& e : demo.events) {
        if (e.tag == kTagKeyDown) {
            downs.push_back(e.sym);
        }
    }
    // (The last K's event would come in the frame after the one that took Quit.)
    const std::vector<uint16_t> order = {SDLK_RETURN, SDLK_SPACE, SDLK_LEFT, SDLK_2,
                                         SDLK_KP2,    SDLK_3,     SDLK_F2,   SDLK_DOWN};
    auto at = downs.begin();
    for (uint16_t sym : order) {
        at = std::find(at, downs.end(), sym);
        ASSERT_NE(at, downs.end()) << "no key-down " << sym << " where expected";
    }
    for (uint16_t sym : downs) {
        EXPECT_EQ(std::find(own.begin(), own.end(), sym), own.end()) << "key-down " << sym;
    }

    const std::vector<std::string> recorded = lines_of(dir.read("recorded.txt"));
    EXPECT_GE(recorded.size(), 130u);

    // The binary, with the file, plays the recording as it was: the file is not applied to it,
    // and not part of the start it checks.
    RunResult with = run_game_binary(
        dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=run.kvd", "KORVESSA_FRAME_HASHES=with.txt"});
    EXPECT_EQ(with.exit_status, 0) << with.err;
    EXPECT_EQ(with.err, "");
    EXPECT_EQ(lines_of(dir.read("with.txt")), recorded);

    // And without it, the same frames to the same end.
    ASSERT_EQ(::unlink((dir.path() + "/Keys.ini").c_str()), 0);
    RunResult without = run_game_binary(
        dir.path(), {}, "", 60, {"KORVESSA_PLAYDEMO=run.kvd", "KORVESSA_FRAME_HASHES=without.txt"});
    EXPECT_EQ(without.exit_status, 0) << without.err;
    EXPECT_EQ(without.err, "");
    EXPECT_EQ(lines_of(dir.read("without.txt")), recorded);
}

} // namespace
