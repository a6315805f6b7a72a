// Drives the menu frame by frame in tests: a scripted source of events and held keys, a look at
// every finished frame, and a small data tree for the menu's pictures, font, sound and songs.
#pragma once

#include "support/support.h"

#include <SDL.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace menu_test {

// What the player does in one menu frame: the events that arrive, and the keys held when the
// menu takes its key snapshot.
struct FrameInput {
    std::vector<SDL_Event> events;
    std::vector<SDLKey> held;
};

// The input of frame `frame` (0 is the first frame of the visit).
using Script = std::function<FrameInput(int frame)>;
// Called with every finished frame, just before it is shown.
using Observer = std::function<void(int frame)>;

FrameInput hold(std::initializer_list<SDLKey> keys);
SDL_Event key_down(SDLKey key);
SDL_Event quit_event();
// Escape pressed: its event and the key held.
FrameInput escape();

// Runs one visit of `Menu` under `script` and returns how many frames it showed. A script that
// keeps the menu running past `limit` frames fails the test; the menu is then ended with Escape.
int run_menu(const Script& script, const Observer& observer = {}, int limit = 2000);

// Events of the script that the menu has not taken yet.
int events_waiting();

// The menu's pictures, with sizes that tell them apart (see menu_harness.cpp), the two ship sets,
// an opaque white font with glyphs 7 pixels wide, "gun1.wav" and the six songs. The stars have no
// pictures, so they never cover what a test looks at.
void write_menu_tree(const test_support::TempDir& dir);
// The whole start-up, as the game runs it without arguments.
void start_game();

// Widths and heights of the test tree's pictures.
constexpr int kFontAdvance = 7;
constexpr int kMusicLabelW = 100, kMusicLabelH = 20;
constexpr int kSoundLabelW = 120, kSoundLabelH = 31;
// The colours of the pictures: the title menu's are grey, the options screen's are not.
constexpr Uint32 kGrey = 0x404040;
constexpr Uint32 kHeaderColour = 0x8000FF, kBackColour = 0x00C0C0;

// The colour of the screen at (px, py), as 0xRRGGBB.
Uint32 screen_rgb(int px, int py);

// The titles of the songs that are playing, in index order: each song of the test tree is titled
// with its file's name.
std::vector<std::string> playing_songs();

// Channels of the sound library that are sounding.
int playing_channels();

} // namespace menu_test
