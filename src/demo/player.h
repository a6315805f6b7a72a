// The player: a loaded demo handed to the game reading by reading, and the watch on whether the
// game still reads what was recorded. A playback that goes out of step says so once on standard
// error, naming the frame, and runs on; the session ends it with status 3.
#pragma once

#include "demo/format.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Loads and checks the whole demo (demo/format.h's limits). False with the reason in `error`.
bool player_load(const char* path, std::string* error);
const Demo& player_demo();

// Called once when the game asks for a frame past the demo's end, or reads past the last whole
// frame of a cut recording. It may end the program; if it returns, the game gets no keys, no
// events and a clock that stands still.
void player_set_end(void (*on_end)());

// The next event of the current frame; false when the frame has none left.
bool player_next_event(DemoEvent* event);
// The key snapshot that closes the current frame: checks that every recorded reading of the
// frame was taken, then gives its keys and moves on. False when the demo is over.
bool player_keys(const uint16_t** keys, size_t* count);
uint32_t player_seed();
uint32_t player_clock();

// At the end of the program: did the game end where and as its demo did? `began` says whether
// the start-up got as far as the demo's start; `state` is demo_state_hash() now.
void player_check_finish(bool began, uint64_t state);
bool player_out_of_step();

void player_reset();
